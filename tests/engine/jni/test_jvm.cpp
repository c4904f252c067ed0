/*
 * Starts the Java VM inside the test process, in the initialiser of a function static, and sets
 * the sanitizer defaults that let the two live together.
 */
#include "engine/jni/test_jvm.h"

#include <string>

#include <jni.h>

#include "base/error.h"

// The VM handles its own faults and keeps memory that it never frees.
extern "C" const char* __asan_default_options() {
  return "handle_segv=0:allow_user_segv_handler=1";
}
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\n";
}

namespace Pexa::Testing {

std::string EngineJar() { return PEXA_ENGINE_JAR; }

JavaVM_* StartJvm(const std::vector<std::string>& jars) {
  // A throw leaves the static unset, so the next call would run this again, with that call's jars.
  static JavaVM* vm = [&] {
    std::string class_path = "-Djava.class.path=" + EngineJar();
    for (const std::string& jar : jars) class_path += ":" + jar;
    std::string options[] = {class_path, "-Xcheck:jni", "-Xmx64m", "-Xss2m"};
    JavaVMOption vm_options[std::size(options)];
    for (size_t i = 0; i < std::size(options); ++i) {
      // The option holds a bare pointer into options, so those strings must stay in place until
      // JNI_CreateJavaVM has returned.
      vm_options[i] = {options[i].data(), nullptr};
    }
    JavaVMInitArgs args{.version = JNI_VERSION_1_8,
                        .nOptions = static_cast<jint>(std::size(options)),
                        .options = vm_options,
                        .ignoreUnrecognized = JNI_FALSE};
    JavaVM* made = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
      throw StateError("the Java VM did not start");
    }
    return made;
  }();
  return vm;
}

}  // namespace Pexa::Testing
