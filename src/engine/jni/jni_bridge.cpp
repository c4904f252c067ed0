/*
 * Calls Java methods and reads Java fields by name, using JNI together with Java's own reflection.
 * An operation gets this thread's JNIEnv, opens a local frame, resolves the class, looks the
 * member up in a cache or by reflection, converts the arguments and makes the typed JNI call.
 * Pending Java exceptions are cleared and rethrown as JavaError. The shared State holds the VM,
 * the references and ids made once by Prepare, and the caches, whose mutex lets several threads
 * use one bridge. Messages from Java arrive the other way, through a native method that Prepare
 * registers.
 */
#include "engine/jni/jni_bridge.h"

#include <exception>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <jni.h>

#include "base/text.h"
#include "engine/runtime.h"

namespace Pexa::Engine {
namespace {

// What a value is on the Java side.
enum class Kind { Void, Boolean, Byte, Char, Short, Int, Long, Float, Double, String, Object };

// Expects names as Class.getName gives them. Whatever the table lacks is an Object, including
// boxed types such as "java.lang.Integer" and arrays such as "[I".
Kind KindOfClassName(std::string_view name) {
  constexpr std::pair<std::string_view, Kind> kNames[] = {
      {"void", Kind::Void},     {"boolean", Kind::Boolean},
      {"byte", Kind::Byte},     {"char", Kind::Char},
      {"short", Kind::Short},   {"int", Kind::Int},
      {"long", Kind::Long},     {"float", Kind::Float},
      {"double", Kind::Double}, {"java.lang.String", Kind::String}};
  for (const auto& [known, kind] : kNames) {
    if (name == known) return kind;
  }
  return Kind::Object;
}

// Void counts as primitive here, which does not matter to Accepts, as no parameter has that type.
bool IsPrimitive(Kind kind) { return kind != Kind::String && kind != Kind::Object; }

// The standard header declares AttachCurrentThread with void**, Android's with JNIEnv**.
template <class Vm>
jint Attach(Vm* vm, JNIEnv** env, JavaVMAttachArgs* args) {
  if constexpr (requires { vm->AttachCurrentThread(env, args); }) {
    return vm->AttachCurrentThread(env, args);
  } else {
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), args);
  }
}

// Detaches the thread when it ends, if the bridge attached it.
struct Attachment {
  Attachment() = default;
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;
  ~Attachment() {
    if (vm) vm->DetachCurrentThread();
  }

  JavaVM* vm = nullptr;
};
// Its vm stays null on a thread that Java made or that other code attached, so such a thread is
// not detached behind its owner's back.
thread_local Attachment attachment;

// A JNIEnv belongs to one thread, so it is asked for on every operation and not stored in State.
JNIEnv* EnvFor(JavaVM* vm) {
  JNIEnv* env = nullptr;
  const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (status == JNI_OK) return env;
  if (status != JNI_EDETACHED) throw JavaError("the Java VM cannot be used (status {})", status);
  JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("pexa-native"), nullptr};
  if (Attach(vm, &env, &args) != JNI_OK) throw JavaError("this thread cannot join the Java VM");
  // Noted only after the attach has succeeded; from here on the thread's end detaches it.
  attachment.vm = vm;
  return env;
}

// Every local reference made while one exists is released when it ends.
class LocalFrame {
 public:
  // The capacity is what Java guarantees, not a limit. A failed push leaves an OutOfMemoryError
  // pending, which has to be cleared before other JNI calls. As the constructor then throws, the
  // destructor does not run and no frame of somebody else's is popped.
  explicit LocalFrame(JNIEnv* env, jint capacity = 16) : env_(env) {
    if (env_->PushLocalFrame(capacity) != 0) {
      env_->ExceptionClear();
      throw JavaError("Java has no room for more local references");
    }
  }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  // Allowed even while a Java exception is pending, so the frame can unwind on any path. A local
  // reference made inside must not be returned past this point; make it global first, as Keep and
  // Wrap do.
  ~LocalFrame() { env_->PopLocalFrame(nullptr); }

 private:
  JNIEnv* env_;
};

// Copies UTF-16 units, since JNI's own UTF functions use a modified UTF-8 that writes characters
// beyond U+FFFF differently. The length counts units, so such a character counts as two. The text
// must not be null.
std::string TextOf(JNIEnv* env, jstring text) {
  const jsize length = env->GetStringLength(text);
  std::u16string units(static_cast<size_t>(length), u'\0');
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
  return ToUtf8(units);
}

// The text of a pending exception, which is cleared; empty when there is none.
std::string TakeException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return {};
  const jthrowable thrown = env->ExceptionOccurred();
  // Comes before the calls below, because JNI permits hardly any call while an exception is
  // pending.
  env->ExceptionClear();
  const LocalFrame frame(env);
  const jclass type = env->GetObjectClass(thrown);
  const jmethodID to_string = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
  const auto text =
      static_cast<jstring>(to_string ? env->CallObjectMethod(thrown, to_string) : nullptr);
  // toString is Java code as well, and may itself throw or return null. The fixed text is not
  // empty, so Check still sees that something was thrown.
  if (env->ExceptionCheck() || !text) {
    env->ExceptionClear();
    return "a Java exception";
  }
  return TextOf(env, text);
}

// Turns a pending exception into a JavaError.
void Check(JNIEnv* env, std::string_view what) {
  // Belongs after each JNI call that can throw and before its result is used: the result means
  // nothing while an exception is pending.
  if (std::string thrown = TakeException(env); !thrown.empty()) {
    throw JavaError("{}: {}", what, thrown);
  }
}

jstring NewJavaString(JNIEnv* env, std::string_view text) {
  const std::u16string units = ToUtf16(text);
  // A jsize is a signed 32-bit number. A count above 2147483647 would turn negative in the cast
  // below.
  if (units.size() > static_cast<size_t>(std::numeric_limits<jsize>::max())) {
    throw JavaError("a text of {} units is too long for Java", units.size());
  }
  const jstring made = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                      static_cast<jsize>(units.size()));
  Check(env, "making a Java string");
  return made;
}

void ThrowInJava(JNIEnv* env, const char* class_name, const char* message) {
  // ThrowNew only marks the exception as pending; Java sees it once the native method returns, so
  // callers must return without further JNI work. If the class is not found, the error from
  // FindClass is left pending in its place.
  if (const jclass type = env->FindClass(class_name)) env->ThrowNew(type, message);
}

// The native side of PexaMessages.sendMessage. No C++ exception may leave it.
void JNICALL SendMessageFromJava(JNIEnv* env, jclass /*type*/, jstring object, jstring method,
                                 jstring argument) {
  // TextOf would hand a null string to JNI, which does not check for it.
  if (!object || !method || !argument) {
    ThrowInJava(env, "java/lang/NullPointerException", "sendMessage takes no null text");
    return;
  }
  try {
    // Runs on whichever thread Java called from.
    SendMessage(TextOf(env, object), TextOf(env, method), TextOf(env, argument));
  } catch (const std::exception& error) {
    ThrowInJava(env, "java/lang/IllegalStateException", error.what());
  }
}

// A member once it has been found.
struct Member {
  // FindMethod fills method and FindField fills field; the other stays null. These are ids and not
  // references, so a Member can be copied out of the local frame in which it was found.
  jmethodID method = nullptr;
  jfieldID field = nullptr;
  Kind kind = Kind::Void;  // of the result or the field
};

}  // namespace

struct JniBridge::State {
  explicit State(JavaVM* machine) : vm(machine) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // May run on a thread that Java does not know yet, which EnvFor then attaches. After a failed
  // Prepare, messages can still be null, while globals holds whatever had been made by then, and
  // that is released here.
  ~State() {
    try {
      JNIEnv* env = EnvFor(vm);
      if (messages) env->UnregisterNatives(messages);
      for (const jobject global : globals) env->DeleteGlobalRef(global);
    } catch (const std::exception&) {
      // The VM is gone already; so are the references.
    }
  }

  JNIEnv* Env() const { return EnvFor(vm); }

  // Makes a reference that outlives the local frame and works on every thread. It does not lock:
  // the caller holds the mutex, or is Prepare, which runs before other threads can use the bridge.
  template <class T>
  T Keep(JNIEnv* env, T local) {
    const auto global = static_cast<T>(env->NewGlobalRef(local));
    if (!global) throw JavaError("Java has no room for more global references");
    globals.push_back(global);
    return global;
  }

  // FindClass wants slashes, as in "java/lang/Class", unlike the dotted names that ClassNamed
  // takes. It serves for Java's own classes, which every loader can find.
  jclass System(JNIEnv* env, const char* name) {
    const jclass type = env->FindClass(name);
    Check(env, name);
    return Keep(env, type);
  }

  // The signature is in JNI's notation: "(I)Z" takes an int and returns a boolean. A method that
  // does not exist leaves an error pending, which Check turns into a JavaError.
  jmethodID MethodOf(JNIEnv* env, jclass type, const char* name, const char* signature,
                     bool is_static = false) {
    const jmethodID id = is_static ? env->GetStaticMethodID(type, name, signature)
                                   : env->GetMethodID(type, name, signature);
    Check(env, name);
    return id;
  }

  // Must run on a thread whose class loader sees the app's classes. The order matters: ClassNamed,
  // used at the end, needs class_type, for_name and loader to be set. The mutex must not be held
  // here, because ClassNamed takes it.
  void Prepare(JNIEnv* env, std::string_view messages_class) {
    const LocalFrame frame(env);
    class_type = System(env, "java/lang/Class");
    string_type = System(env, "java/lang/String");
    const jclass thread_type = System(env, "java/lang/Thread");
    const jclass loader_type = System(env, "java/lang/ClassLoader");
    const jclass method_type = System(env, "java/lang/reflect/Method");
    const jclass field_type = System(env, "java/lang/reflect/Field");
    modifier_type = System(env, "java/lang/reflect/Modifier");

    for_name = MethodOf(env, class_type, "forName",
                        "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;", true);
    // getMethods, like getField below, lists public members only, inherited ones included.
    get_methods = MethodOf(env, class_type, "getMethods", "()[Ljava/lang/reflect/Method;");
    get_field =
        MethodOf(env, class_type, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    class_name = MethodOf(env, class_type, "getName", "()Ljava/lang/String;");
    method_name = MethodOf(env, method_type, "getName", "()Ljava/lang/String;");
    method_parameters = MethodOf(env, method_type, "getParameterTypes", "()[Ljava/lang/Class;");
    method_result = MethodOf(env, method_type, "getReturnType", "()Ljava/lang/Class;");
    method_modifiers = MethodOf(env, method_type, "getModifiers", "()I");
    field_kind = MethodOf(env, field_type, "getType", "()Ljava/lang/Class;");
    field_modifiers = MethodOf(env, field_type, "getModifiers", "()I");
    is_static = MethodOf(env, modifier_type, "isStatic", "(I)Z", true);

    // The loader of this thread sees the app's classes; threads that Pexa attaches would see
    // only the system's.
    const jobject thread = env->CallStaticObjectMethod(
        thread_type, MethodOf(env, thread_type, "currentThread", "()Ljava/lang/Thread;", true));
    Check(env, "finding the current thread");
    jobject found = env->CallObjectMethod(
        thread, MethodOf(env, thread_type, "getContextClassLoader", "()Ljava/lang/ClassLoader;"));
    Check(env, "finding the class loader");
    // A thread may have no context class loader; null is a regular answer and not an error.
    if (!found) {
      found = env->CallStaticObjectMethod(
          loader_type,
          MethodOf(env, loader_type, "getSystemClassLoader", "()Ljava/lang/ClassLoader;", true));
      Check(env, "finding the system's class loader");
    }
    loader = Keep(env, found);

    // ClassNamed has put this reference into globals already, so it needs no Keep of its own.
    messages = ClassNamed(env, messages_class);
    // Name and signature must match the native method declared in Java, or registering fails. The
    // casts are there because the standard header declares these members as plain char*.
    const JNINativeMethod natives[] = {
        {const_cast<char*>("sendMessage"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&SendMessageFromJava)}};
    env->RegisterNatives(messages, natives, 1);
    Check(env, "registering the native side of the messages");
  }

  // The result is dotted for classes, "int" for the primitive type and "[I" for an array of int,
  // as KindOfClassName expects. The local reference to the name is left to the caller's frame.
  std::string NameOfClass(JNIEnv* env, jclass type) const {
    const auto name = static_cast<jstring>(env->CallObjectMethod(type, class_name));
    Check(env, "reading a class's name");
    return TextOf(env, name);
  }

  // Serves methods and fields alike: modifiers is the getModifiers of whichever class the member
  // object has.
  bool IsStatic(JNIEnv* env, jobject member, jmethodID modifiers) const {
    const jint flags = env->CallIntMethod(member, modifiers);
    Check(env, "reading a member's modifiers");
    const jboolean result = env->CallStaticBooleanMethod(modifier_type, is_static, flags);
    Check(env, "reading a member's modifiers");
    return result != JNI_FALSE;
  }

  // The class of a dotted name, kept for the bridge's life.
  jclass ClassNamed(JNIEnv* env, std::string_view name) {
    const std::string key(name);
    {
      const std::scoped_lock lock(mutex);
      if (const auto found = classes.find(key); found != classes.end()) return found->second;
    }
    // The lock is not held from here on. JNI_TRUE makes forName run the class's static
    // initialiser, and Java code that came back to this bridge would wait for the mutex for ever.
    const LocalFrame frame(env);
    const auto type = static_cast<jclass>(env->CallStaticObjectMethod(
        class_type, for_name, NewJavaString(env, name), JNI_TRUE, loader));
    Check(env, fmt::format("finding the class {}", name));
    // Another thread may have entered the same class in the meantime. Its entry then stays, and no
    // second global reference is made.
    const std::scoped_lock lock(mutex);
    const auto [entry, added] = classes.try_emplace(key, nullptr);
    if (added) entry->second = Keep(env, type);
    return entry->second;
  }

  // Numbers must match exactly: an int32_t fits int, but not long, short or java.lang.Integer. A
  // text fits any parameter that a String can be assigned to, such as CharSequence or Object. A
  // std::monostate fits nothing, so a call with one is refused.
  bool Accepts(JNIEnv* env, jclass parameter, const JavaValue& argument) const {
    const Kind kind = KindOfClassName(NameOfClass(env, parameter));
    return std::visit(
        [&]<class T>(const T& value) {
          if constexpr (std::is_same_v<T, bool>) return kind == Kind::Boolean;
          if constexpr (std::is_same_v<T, int32_t>) return kind == Kind::Int;
          if constexpr (std::is_same_v<T, int64_t>) return kind == Kind::Long;
          if constexpr (std::is_same_v<T, float>) return kind == Kind::Float;
          if constexpr (std::is_same_v<T, double>) return kind == Kind::Double;
          // A null text is still a String: it goes only where a String may.
          if constexpr (std::is_same_v<T, JavaString>) {
            return env->IsAssignableFrom(string_type, parameter) != JNI_FALSE;
          }
          if constexpr (std::is_same_v<T, JavaObject>) {
            // A null fits every class, String included, but no primitive type.
            if (!value) return !IsPrimitive(kind);
            return env->IsInstanceOf(static_cast<jobject>(value.get()), parameter) != JNI_FALSE;
          }
          return false;
        },
        argument);
  }

  // The public method of that name whose parameters take these arguments.
  Member FindMethod(JNIEnv* env, jclass type, std::string_view name, const JavaArguments& arguments,
                    bool want_static) {
    // Takes the first method that fits, in the order in which Java lists them; it does not look
    // for a closer match among overloads.
    const LocalFrame frame(env);
    const auto methods = static_cast<jobjectArray>(env->CallObjectMethod(type, get_methods));
    Check(env, "listing a class's methods");
    const jsize count = env->GetArrayLength(methods);
    for (jsize i = 0; i < count; ++i) {
      // One frame per method, released by each continue too, so a class with hundreds of methods
      // does not pile up local references.
      const LocalFrame inner(env);
      const jobject method = env->GetObjectArrayElement(methods, i);
      const auto method_text = static_cast<jstring>(env->CallObjectMethod(method, method_name));
      Check(env, "reading a method's name");
      if (TextOf(env, method_text) != name ||
          IsStatic(env, method, method_modifiers) != want_static) {
        continue;
      }
      const auto parameters =
          static_cast<jobjectArray>(env->CallObjectMethod(method, method_parameters));
      Check(env, "reading a method's parameters");
      // Comes before the loop below, which reads one parameter per argument and relies on equal
      // counts.
      if (static_cast<size_t>(env->GetArrayLength(parameters)) != arguments.size()) continue;
      bool fits = true;
      for (size_t p = 0; p < arguments.size() && fits; ++p) {
        const auto parameter =
            static_cast<jclass>(env->GetObjectArrayElement(parameters, static_cast<jsize>(p)));
        fits = Accepts(env, parameter, arguments[p]);
        env->DeleteLocalRef(parameter);
      }
      if (!fits) continue;
      const auto result = static_cast<jclass>(env->CallObjectMethod(method, method_result));
      Check(env, "reading a method's result");
      // Both parts are worked out before the frames end, and neither is a local reference.
      return {.method = env->FromReflectedMethod(method),
              .kind = KindOfClassName(NameOfClass(env, result))};
    }
    throw JavaError("{} has no public {}method {} that takes these arguments",
                    NameOfClass(env, type), want_static ? "static " : "", name);
  }

  Member FindField(JNIEnv* env, jclass type, std::string_view name, bool want_static) {
    const LocalFrame frame(env);
    const jobject field = env->CallObjectMethod(type, get_field, NewJavaString(env, name));
    Check(env, fmt::format("finding the field {}", name));
    // JNI has separate functions for static and instance fields, and an id of one sort must not be
    // used with the other.
    if (IsStatic(env, field, field_modifiers) != want_static) {
      throw JavaError("the field {} is {}static", name, want_static ? "not " : "");
    }
    const auto field_type = static_cast<jclass>(env->CallObjectMethod(field, field_kind));
    Check(env, "reading a field's type");
    return {.field = env->FromReflectedField(field),
            .kind = KindOfClassName(NameOfClass(env, field_type))};
  }

  // A member found once per class, name and kinds of arguments.
  template <class Find>
  Member Cached(std::string key, Find find) {
    {
      const std::scoped_lock lock(mutex);
      if (const auto found = members.find(key); found != members.end()) return found->second;
    }
    // Runs without the lock, as it calls into Java. Two threads may search for the same member at
    // once; both find the same, and the first entry stays. When nothing is found, find throws and
    // nothing is stored, so the next call searches again.
    const Member member = find();
    const std::scoped_lock lock(mutex);
    members.try_emplace(std::move(key), member);
    return member;
  }

  // The kinds of the arguments, with the class of each object; a null text or object has a key of
  // its own, since it may have found a method that a value does not fit.
  std::string ArgumentKey(JNIEnv* env, const JavaArguments& arguments) const {
    // The letter is the argument's place in JavaValue: bool is b, int32_t is c, JavaString is g
    // and JavaObject is h. The arguments 5 and "x" give "c,g,", a null text gives "gnull,", and a
    // java.io.File gives "hjava.io.File,". The actual values stay out, so calls that differ only
    // in them share one entry.
    std::string key;
    for (const JavaValue& argument : arguments) {
      key += static_cast<char>('a' + argument.index());
      if (const auto* text = std::get_if<JavaString>(&argument); text && !*text) key += "null";
      if (const auto* object = std::get_if<JavaObject>(&argument)) {
        if (*object) {
          const LocalFrame frame(env);
          key += NameOfClass(env, env->GetObjectClass(static_cast<jobject>(object->get())));
        } else {
          key += "null";
        }
      }
      key += ',';
    }
    return key;
  }

  // Turns a local reference, which dies with its frame, into one that lives as long as the last
  // copy of the JavaObject.
  JavaObject Wrap(JNIEnv* env, jobject local) const {
    if (!local) return nullptr;
    const jobject global = env->NewGlobalRef(local);
    if (!global) throw JavaError("Java has no room for more global references");
    // The last copy may go on any thread, so the JNIEnv is looked up at that time. The VM is
    // captured instead of this, which lets the object outlive the bridge.
    return JavaObject(global, [machine = vm](void* reference) {
      try {
        EnvFor(machine)->DeleteGlobalRef(static_cast<jobject>(reference));
      } catch (const std::exception&) {
        // The VM is gone, and the reference with it.
      }
    });
  }

  // The kind comes from the declared type. A method declared to return Object gives a JavaObject
  // even if it returns a String at run time, while a null String gives an empty JavaString.
  JavaValue FromObject(JNIEnv* env, jobject local, Kind kind) const {
    if (kind == Kind::String) {
      if (!local) return JavaString();
      return JavaString(TextOf(env, static_cast<jstring>(local)));
    }
    return Wrap(env, local);
  }

  // The strings made here are local references, so the caller's frame must stay open until the
  // call is over. The arguments must have passed Accepts, since nothing is converted to another
  // number type here.
  std::vector<jvalue> ToJava(JNIEnv* env, const JavaArguments& arguments) const {
    std::vector<jvalue> values(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) {
      jvalue& value = values[i];
      std::visit(
          [&]<class T>(const T& argument) {
            if constexpr (std::is_same_v<T, bool>) value.z = argument ? JNI_TRUE : JNI_FALSE;
            if constexpr (std::is_same_v<T, int32_t>) value.i = argument;
            if constexpr (std::is_same_v<T, int64_t>) value.j = argument;
            if constexpr (std::is_same_v<T, float>) value.f = argument;
            if constexpr (std::is_same_v<T, double>) value.d = argument;
            if constexpr (std::is_same_v<T, JavaString>) {
              value.l = argument ? NewJavaString(env, *argument) : nullptr;
            }
            if constexpr (std::is_same_v<T, JavaObject>) {
              value.l = static_cast<jobject>(argument.get());
            }
          },
          arguments[i]);
    }
    return values;
  }

  // Calls a found method on an object, or on the class when the object is null.
  JavaValue Invoke(JNIEnv* env, jobject target, jclass type, const Member& member,
                   const jvalue* arguments) const {
    const jmethodID id = member.method;
    // The two function pointers are the instance and the static form of the same JNI call. They
    // differ only in taking an object or a class first, so one switch serves both.
    const auto call = [&](auto on_object, auto on_class) {
      return target ? (env->*on_object)(target, id, arguments)
                    : (env->*on_class)(type, id, arguments);
    };
    JavaValue result;
    switch (member.kind) {
      case Kind::Void:
        call(&JNIEnv::CallVoidMethodA, &JNIEnv::CallStaticVoidMethodA);
        break;
      case Kind::Boolean:
        result = call(&JNIEnv::CallBooleanMethodA, &JNIEnv::CallStaticBooleanMethodA) != JNI_FALSE;
        break;
      case Kind::Byte:
        // Byte, Char and Short have no type of their own in JavaValue and widen to int32_t, so a
        // caller asks for them with JavaAs<int32_t>. A Java 'A' arrives as 65.
        result = int32_t{call(&JNIEnv::CallByteMethodA, &JNIEnv::CallStaticByteMethodA)};
        break;
      case Kind::Char:
        result = int32_t{call(&JNIEnv::CallCharMethodA, &JNIEnv::CallStaticCharMethodA)};
        break;
      case Kind::Short:
        result = int32_t{call(&JNIEnv::CallShortMethodA, &JNIEnv::CallStaticShortMethodA)};
        break;
      case Kind::Int:
        result = int32_t{call(&JNIEnv::CallIntMethodA, &JNIEnv::CallStaticIntMethodA)};
        break;
      case Kind::Long:
        result = int64_t{call(&JNIEnv::CallLongMethodA, &JNIEnv::CallStaticLongMethodA)};
        break;
      case Kind::Float:
        result = float{call(&JNIEnv::CallFloatMethodA, &JNIEnv::CallStaticFloatMethodA)};
        break;
      case Kind::Double:
        result = double{call(&JNIEnv::CallDoubleMethodA, &JNIEnv::CallStaticDoubleMethodA)};
        break;
      case Kind::String:
      case Kind::Object: {
        const jobject object = call(&JNIEnv::CallObjectMethodA, &JNIEnv::CallStaticObjectMethodA);
        // Checked before FromObject, which makes further JNI calls.
        Check(env, "calling Java");
        return FromObject(env, object, member.kind);
      }
    }
    // If Java threw, the value taken above is meaningless, and this throw discards it.
    Check(env, "calling Java");
    return result;
  }

  // Works like Invoke, but without a Check, as reading a field by a valid id throws no Java
  // exception.
  JavaValue Read(JNIEnv* env, jobject target, jclass type, const Member& member) const {
    const jfieldID id = member.field;
    const auto get = [&](auto on_object, auto on_class) {
      return target ? (env->*on_object)(target, id) : (env->*on_class)(type, id);
    };
    JavaValue result;
    switch (member.kind) {
      case Kind::Boolean:
        result = get(&JNIEnv::GetBooleanField, &JNIEnv::GetStaticBooleanField) != JNI_FALSE;
        break;
      case Kind::Byte:
        result = int32_t{get(&JNIEnv::GetByteField, &JNIEnv::GetStaticByteField)};
        break;
      case Kind::Char:
        result = int32_t{get(&JNIEnv::GetCharField, &JNIEnv::GetStaticCharField)};
        break;
      case Kind::Short:
        result = int32_t{get(&JNIEnv::GetShortField, &JNIEnv::GetStaticShortField)};
        break;
      case Kind::Int:
        result = int32_t{get(&JNIEnv::GetIntField, &JNIEnv::GetStaticIntField)};
        break;
      case Kind::Long:
        result = int64_t{get(&JNIEnv::GetLongField, &JNIEnv::GetStaticLongField)};
        break;
      case Kind::Float:
        result = float{get(&JNIEnv::GetFloatField, &JNIEnv::GetStaticFloatField)};
        break;
      case Kind::Double:
        result = double{get(&JNIEnv::GetDoubleField, &JNIEnv::GetStaticDoubleField)};
        break;
      // No field is of type void; the case is listed so that the switch covers every Kind.
      case Kind::Void:
      case Kind::String:
      case Kind::Object:
        return FromObject(env, get(&JNIEnv::GetObjectField, &JNIEnv::GetStaticObjectField),
                          member.kind);
    }
    return result;
  }

  // From here to messages, everything is set by the end of Prepare and only read afterwards, so it
  // needs no lock. The classes and the loader are global references listed in globals; the ids
  // need no release.
  JavaVM* const vm;
  jclass class_type = nullptr;
  jclass string_type = nullptr;
  jclass modifier_type = nullptr;
  jmethodID for_name = nullptr;
  jmethodID get_methods = nullptr;
  jmethodID get_field = nullptr;
  jmethodID class_name = nullptr;
  jmethodID method_name = nullptr;
  jmethodID method_parameters = nullptr;
  jmethodID method_result = nullptr;
  jmethodID method_modifiers = nullptr;
  jmethodID field_kind = nullptr;
  jmethodID field_modifiers = nullptr;
  jmethodID is_static = nullptr;
  jobject loader = nullptr;
  jclass messages = nullptr;

  // Not recursive, and not held while Java code runs.
  std::mutex mutex;
  std::vector<jobject> globals;                     // guarded by mutex once prepared
  std::unordered_map<std::string, jclass> classes;  // guarded by mutex
  std::unordered_map<std::string, Member> members;  // guarded by mutex
};

JniBridge::JniBridge(JavaVM_* vm) : state_(std::make_shared<State>(vm)) {
  if (!vm) throw JavaError("there is no Java VM");
  state_->Prepare(state_->Env(), kMessagesClass);
}

JniBridge::~JniBridge() = default;

JavaValue JniBridge::Call(const JavaObject& object, std::string_view method,
                          const JavaArguments& arguments) {
  if (!object) throw JavaError("{} was called on a null Java object", method);
  State& state = *state_;
  JNIEnv* env = state.Env();
  const LocalFrame frame(env);
  const auto target = static_cast<jobject>(object.get());
  // This is the object's class at run time, not the one a caller may have in mind, so methods of a
  // subclass are found as well. The cache key starts with its name for the same reason.
  const jclass type = env->GetObjectClass(target);
  const Member member =
      state.Cached(fmt::format("{}.{}({})", state.NameOfClass(env, type), method,
                               state.ArgumentKey(env, arguments)),
                   [&] { return state.FindMethod(env, type, method, arguments, false); });
  // Made inside the frame opened above, which keeps the strings alive until Invoke returns.
  const std::vector<jvalue> values = state.ToJava(env, arguments);
  return state.Invoke(env, target, type, member, values.data());
}

JavaValue JniBridge::CallStatic(std::string_view class_name, std::string_view method,
                                const JavaArguments& arguments) {
  State& state = *state_;
  JNIEnv* env = state.Env();
  const LocalFrame frame(env);
  const jclass type = state.ClassNamed(env, class_name);
  // The "::" keeps static members apart from instance members, which use a ".", so both may have
  // the same name in one class.
  const Member member =
      state.Cached(fmt::format("{}::{}({})", class_name, method, state.ArgumentKey(env, arguments)),
                   [&] { return state.FindMethod(env, type, method, arguments, true); });
  const std::vector<jvalue> values = state.ToJava(env, arguments);
  // The null target makes Invoke choose the static form of the call.
  return state.Invoke(env, nullptr, type, member, values.data());
}

JavaValue JniBridge::GetField(const JavaObject& object, std::string_view field) {
  if (!object) throw JavaError("the field {} was read from a null Java object", field);
  State& state = *state_;
  JNIEnv* env = state.Env();
  const LocalFrame frame(env);
  const auto target = static_cast<jobject>(object.get());
  const jclass type = env->GetObjectClass(target);
  // A field's key has no parentheses, so it cannot be mistaken for a method of the same name.
  const Member member = state.Cached(fmt::format("{}.{}", state.NameOfClass(env, type), field),
                                     [&] { return state.FindField(env, type, field, false); });
  return state.Read(env, target, type, member);
}

JavaValue JniBridge::GetStaticField(std::string_view class_name, std::string_view field) {
  State& state = *state_;
  JNIEnv* env = state.Env();
  const LocalFrame frame(env);
  const jclass type = state.ClassNamed(env, class_name);
  const Member member = state.Cached(fmt::format("{}::{}", class_name, field),
                                     [&] { return state.FindField(env, type, field, true); });
  return state.Read(env, nullptr, type, member);
}

// Asking for the JNIEnv is what attaches the thread; on one that is attached already it changes
// nothing.
void JniBridge::AttachThread() { state_->Env(); }

}  // namespace Pexa::Engine
