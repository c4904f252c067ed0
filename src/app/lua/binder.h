// The one template binder between C++ and Lua 5.4. A bound class becomes a global table of its
// own name: calling it constructs an object, its static members are read with a dot, and its
// objects are userdata whose methods take a colon and whose properties read and write as fields.
//
// Values cross like this: numbers as numbers (an integer parameter takes only an integral number
// that fits), text and bytes as strings, std::optional and null pointers as nil, a vector as a
// sequence, a bound class as its userdata, and a std::function as a Lua function. A Lua function
// handed to C++ does nothing once its state is closed, and pushing it back gives the same
// function.
//
// A bound function that meets arguments no overload takes, a destroyed object or a C++ exception
// raises a Lua error naming the call ("ByteBuffer:ReadInt: ..."), which pcall catches. The Lua
// library is built as C++, so a Lua error unwinds C++ frames with their destructors.
//
// A Lua API call that can raise, or run a metamethod that raises, aborts the process when no
// protected call is below it. So whatever C++ does to a state from outside a Lua call (calling a
// callback or a table's method, reading a field, writing into a script's table) runs inside
// Protected, and bound functions read their arguments without running metamethods: a strict
// table, a raising __tostring or a destroyed object is an error of the call, never an abort.
//
// Lua runs on the main thread only; nothing here locks.
#pragma once

#include <any>
#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <lauxlib.h>
#include <lua.h>

#include "base/bytes.h"
#include "base/error.h"
#include "base/json.h"
#include "engine/object.h"

namespace Pexa::App::Lua {

// ---------------------------------------------------------------------------------------------
// Classes and boxes

// What the binder knows of a bound C++ class. One per class and process; the Lua side of it is
// made again in each state.
struct ClassInfo {
  struct Derived {
    const ClassInfo* info;
    void* (*down)(void*);  // a pointer of this class to one of the derived class, or null
  };

  std::string name;
  const ClassInfo* base = nullptr;
  void* (*up)(void*) = nullptr;  // a pointer of this class to one of its base
  std::vector<Derived> derived;
};

template <class T>
ClassInfo& InfoOf() {
  static ClassInfo info;
  return info;
}

template <class T>
bool IsBound() {
  return !InfoOf<T>().name.empty();
}

// The payload of every object userdata. Scene objects and components are held weakly, since the
// scene owns them; anything else is shared with C++.
struct Box {
  const ClassInfo* info = nullptr;
  void* object = nullptr;
  std::shared_ptr<void> owner;
  std::weak_ptr<const Engine::Object> scene_owner;
  bool in_scene = false;

  // The object, or null once it is destroyed.
  void* Get() const {
    if (!in_scene) return object;
    const std::shared_ptr<const Engine::Object> held = scene_owner.lock();
    return held && held->IsAlive() ? object : nullptr;
  }
};

// The box at a stack slot, or null when the value there is no bound object.
Box* BoxAt(lua_State* L, int index);

// The object of class T in a box, walking from the box's class up to T; null when the box holds
// no T. Throws StateError for a destroyed object.
template <class T>
T* Unbox(const Box& box) {
  void* object = box.Get();
  if (!object) throw StateError("the {} is destroyed", box.info->name);
  for (const ClassInfo* info = box.info; info; info = info->base) {
    if (info == &InfoOf<T>()) return static_cast<T*>(object);
    if (!info->up) break;
    object = info->up(object);
  }
  return nullptr;
}

// Finds the most derived bound class of an object of class T.
template <class T>
std::pair<const ClassInfo*, void*> MostDerived(T* object) {
  const ClassInfo* info = &InfoOf<std::remove_const_t<T>>();
  void* pointer = const_cast<std::remove_const_t<T>*>(object);
  for (bool moved = true; moved;) {
    moved = false;
    for (const ClassInfo::Derived& derived : info->derived) {
      if (void* down = derived.down(pointer)) {
        info = derived.info;
        pointer = down;
        moved = true;
        break;
      }
    }
  }
  return {info, pointer};
}

void PushBox(lua_State* L, Box box);

// A shared pointer that does not own: for the process-wide objects that scripts reach.
template <class T>
std::shared_ptr<T> Unowned(T& object) {
  return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

// ---------------------------------------------------------------------------------------------
// The state's lifetime, seen from callbacks

// Lives as long as its state; callbacks hold it weakly.
struct StateToken {
  lua_State* main = nullptr;
  std::thread::id thread;
  // Told of every error that a script raises and no script catches; see ProtectedCall.
  std::function<void(const std::string&)> on_uncaught_error;
};

// The token of a state that a LuaState opened. Throws StateError for any other.
const std::shared_ptr<StateToken>& TokenOf(lua_State* L);

// A reference to a Lua value in the registry. Released with its last copy, while the state lives.
class Reference {
 public:
  Reference() = default;
  // Takes the value at the top of the stack and pops it.
  explicit Reference(lua_State* L);

  // The state, or null when it is closed. Throws StateError off the main thread.
  lua_State* State() const;
  // Pushes the value; needs State() to be set.
  void Push(lua_State* L) const;
  bool operator==(const Reference& other) const { return slot_ == other.slot_; }

 private:
  struct Slot;
  std::shared_ptr<Slot> slot_;
};

// A Lua table at a stack slot, valid for the current call. Scripts pass one where a table
// stands for an interface or a record. Its operations run the table's metamethods protected: a
// metamethod's error reaches the caller as Error with Lua's message.
class Table {
 public:
  Table(lua_State* L, int index) : L_(L), index_(lua_absindex(L, index)) {}

  lua_State* State() const { return L_; }
  int Index() const { return index_; }

  // Sets t[key] to the value at the top of the stack, which it pops, also when it fails.
  void SetField(std::string_view key) const;
  // The table in t[key], or a new empty one stored there; it stays on the stack.
  Table GetOrAddTable(std::string_view key) const;

 private:
  lua_State* L_;
  int index_;
};

// Restores the stack's height when its scope ends normally. While an error unwinds it leaves the
// stack alone: the value of a Lua error is on top, and the protected call that catches the error
// restores the stack itself.
class StackGuard {
 public:
  explicit StackGuard(lua_State* L)
      : L_(L), top_(lua_gettop(L)), unwinding_(std::uncaught_exceptions()) {}
  ~StackGuard() {
    if (std::uncaught_exceptions() == unwinding_) lua_settop(L_, top_);
  }
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;

 private:
  lua_State* L_;
  int top_;
  int unwinding_;
};

// ---------------------------------------------------------------------------------------------
// Protected calls

namespace Detail {

// A callable without arguments, borrowed for one call.
struct BodyRef {
  void* body;
  void (*run)(void*);
};

template <class Body>
BodyRef MakeBodyRef(Body& body) {
  return {&body, [](void* held) { (*static_cast<Body*>(held))(); }};
}

void RunProtected(lua_State* L, int arguments, int results, BodyRef body);

}  // namespace Detail

// Runs `body` inside a protected call of the state, where every Lua API call may raise and every
// metamethod may fail. The `arguments` values at the top of the stack move into the call, where
// `body` finds them at 1 to `arguments` on a stack of its own; when it returns, its top `results`
// values take their place. A Lua error becomes Error with Lua's message, and when no Lua function
// is running below the call, so that no script can catch it, the state's on_uncaught_error hears
// of it first. An exception that `body` throws reaches the caller as it is. Either way the
// arguments are gone and the stack is as it was below them. Throws StateError when the stack is
// full. Returns what `body` returns.
template <class Body>
auto Protected(lua_State* L, int arguments, int results, Body&& body) {
  using Result = std::decay_t<std::invoke_result_t<Body&>>;
  if constexpr (std::is_void_v<Result>) {
    Detail::RunProtected(L, arguments, results, Detail::MakeBodyRef(body));
  } else {
    std::optional<Result> result;
    auto keep = [&] { result.emplace(body()); };
    Detail::RunProtected(L, arguments, results, Detail::MakeBodyRef(keep));
    return std::move(*result);
  }
}

template <class Body>
auto Protected(lua_State* L, Body&& body) {
  return Protected(L, 0, 0, std::forward<Body>(body));
}

// Calls the function below `arguments` values on the stack, leaving `results` values; Protected
// around lua_call.
void ProtectedCall(lua_State* L, int arguments, int results);

// Pushes the function compiled from a chunk of source text, never bytecode. Throws Error with
// Lua's message, which names the chunk, when it does not compile.
void LoadSource(lua_State* L, std::string_view source, std::string_view chunk_name);

// "number", "ByteBuffer", ... for error messages.
std::string TypeNameAt(lua_State* L, int index);

// The value's text as tostring gives it; never raises: when its __tostring fails, a note of its
// type in brackets.
std::string TextAt(lua_State* L, int index);

// ---------------------------------------------------------------------------------------------
// Conversions

template <class T>
struct Stack;

template <class T>
using Plain = std::remove_cvref_t<T>;

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool>;

template <Integer T>
struct Stack<T> {
  static bool Is(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TNUMBER) return false;
    int is_integer = 0;
    const lua_Integer value = lua_tointegerx(L, index, &is_integer);
    if (!is_integer) return false;
    if constexpr (std::is_unsigned_v<T>) {
      return value >= 0 && static_cast<uint64_t>(value) <= std::numeric_limits<T>::max();
    } else {
      return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
    }
  }
  static T Get(lua_State* L, int index) { return static_cast<T>(lua_tointeger(L, index)); }
  static void Push(lua_State* L, T value) { lua_pushinteger(L, static_cast<lua_Integer>(value)); }
};

template <std::floating_point T>
struct Stack<T> {
  static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER; }
  static T Get(lua_State* L, int index) { return static_cast<T>(lua_tonumber(L, index)); }
  static void Push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
};

template <>
struct Stack<bool> {
  static bool Is(lua_State* L, int index) { return lua_isboolean(L, index); }
  static bool Get(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
  static void Push(lua_State* L, bool value) { lua_pushboolean(L, value ? 1 : 0); }
};

template <>
struct Stack<std::string_view> {
  static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING; }
  static std::string_view Get(lua_State* L, int index) {
    size_t size = 0;
    const char* text = lua_tolstring(L, index, &size);
    return {text, size};
  }
  static void Push(lua_State* L, std::string_view value) {
    lua_pushlstring(L, value.data(), value.size());
  }
};

template <>
struct Stack<std::string> : Stack<std::string_view> {
  static std::string Get(lua_State* L, int index) {
    return std::string(Stack<std::string_view>::Get(L, index));
  }
};

template <>
struct Stack<const char*> : Stack<std::string_view> {};

// Bytes are strings.
template <>
struct Stack<ByteView> {
  static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING; }
  static ByteView Get(lua_State* L, int index) {
    return AsBytes(Stack<std::string_view>::Get(L, index));
  }
  static void Push(lua_State* L, ByteView value) {
    Stack<std::string_view>::Push(L, AsText(value));
  }
};

template <>
struct Stack<Bytes> : Stack<ByteView> {
  static Bytes Get(lua_State* L, int index) {
    const ByteView view = Stack<ByteView>::Get(L, index);
    return Bytes(view.begin(), view.end());
  }
};

template <class T>
struct Stack<std::optional<T>> {
  static bool Is(lua_State* L, int index) {
    return lua_isnoneornil(L, index) || Stack<T>::Is(L, index);
  }
  static std::optional<T> Get(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return std::nullopt;
    return Stack<T>::Get(L, index);
  }
  static void Push(lua_State* L, const std::optional<T>& value) {
    if (value) {
      Stack<T>::Push(L, *value);
    } else {
      lua_pushnil(L);
    }
  }
};

// A sequence is read raw, as JSON's arrays are: its metamethods never run, so a proxy or strict
// table reads as the items it holds itself.
template <class T>
struct Stack<std::vector<T>> {
  static bool Is(lua_State* L, int index) {
    if (!lua_istable(L, index)) return false;
    index = lua_absindex(L, index);
    const auto count = static_cast<lua_Integer>(lua_rawlen(L, index));
    for (lua_Integer i = 1; i <= count; ++i) {
      lua_rawgeti(L, index, i);
      const bool is = Stack<T>::Is(L, -1);
      lua_pop(L, 1);
      if (!is) return false;
    }
    return true;
  }
  static std::vector<T> Get(lua_State* L, int index) {
    index = lua_absindex(L, index);
    std::vector<T> items;
    const auto count = static_cast<lua_Integer>(lua_rawlen(L, index));
    for (lua_Integer i = 1; i <= count; ++i) {
      lua_rawgeti(L, index, i);
      items.push_back(Stack<T>::Get(L, -1));
      lua_pop(L, 1);
    }
    return items;
  }
  static void Push(lua_State* L, const std::vector<T>& items) {
    lua_createtable(L, static_cast<int>(items.size()), 0);
    for (size_t i = 0; i < items.size(); ++i) {
      Stack<T>::Push(L, items[i]);
      lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
  }
};

// Any Lua value, as scripts pass untyped arguments: nil is empty, booleans, integers, numbers and
// strings are bool, int64_t, double and std::string, and anything else is held as a Reference.
// Pushing gives those back, and also int32_t and float; any other content pushes nil.
template <>
struct Stack<std::any> {
  static bool Is(lua_State*, int) { return true; }
  static std::any Get(lua_State* L, int index);
  static void Push(lua_State* L, const std::any& value);
};

// An enumeration as its number.
template <class T>
  requires std::is_enum_v<T>
struct Stack<T> {
  using Number = std::underlying_type_t<T>;
  static bool Is(lua_State* L, int index) { return Stack<Number>::Is(L, index); }
  static T Get(lua_State* L, int index) { return static_cast<T>(Stack<Number>::Get(L, index)); }
  static void Push(lua_State* L, T value) { Stack<Number>::Push(L, static_cast<Number>(value)); }
};

// JSON as the Lua value of the same shape: a table with keys 1 to n is an array, any other
// table an object, nil null. A table that contains itself, or nests past 128 levels, is an
// error.
template <>
struct Stack<Json> {
  static bool Is(lua_State* L, int index) { return lua_type(L, index) != LUA_TFUNCTION; }
  static Json Get(lua_State* L, int index);
  static void Push(lua_State* L, const Json& value);
};

template <>
struct Stack<Table> {
  static bool Is(lua_State* L, int index) { return lua_istable(L, index); }
  static Table Get(lua_State* L, int index) { return Table(L, index); }
};

// A bound class, by reference.
template <class T>
  requires std::is_class_v<T>
struct Stack<T> {
  static bool Is(lua_State* L, int index) {
    const Box* box = BoxAt(L, index);
    if (!box) return false;
    for (const ClassInfo* info = box->info; info; info = info->base) {
      if (info == &InfoOf<T>()) return true;
    }
    return false;
  }
  static T& Get(lua_State* L, int index) { return *Unbox<T>(*BoxAt(L, index)); }
  // Scene objects and components are held weakly; anything else is copied.
  static void Push(lua_State* L, const T& value) {
    if constexpr (std::derived_from<T, Engine::Object>) {
      auto [info, object] = MostDerived(&value);
      PushBox(L, Box{.info = info,
                     .object = object,
                     .scene_owner = value.weak_from_this(),
                     .in_scene = true});
    } else {
      static_assert(std::is_copy_constructible_v<T>, "push a std::shared_ptr instead");
      Stack<std::shared_ptr<T>>::Push(L, std::make_shared<T>(value));
    }
  }
};

template <class T>
struct Stack<T*> {
  static bool Is(lua_State* L, int index) {
    return lua_isnoneornil(L, index) || Stack<Plain<T>>::Is(L, index);
  }
  // A destroyed scene object or component passed where a pointer belongs is null.
  static T* Get(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return nullptr;
    if constexpr (std::derived_from<Plain<T>, Engine::Object>) {
      if (!BoxAt(L, index)->Get()) return nullptr;
    }
    return &Stack<Plain<T>>::Get(L, index);
  }
  static void Push(lua_State* L, T* value) {
    if (value) {
      Stack<Plain<T>>::Push(L, *value);
    } else {
      lua_pushnil(L);
    }
  }
};

template <class T>
struct Stack<std::shared_ptr<T>> {
  static bool Is(lua_State* L, int index) {
    return lua_isnoneornil(L, index) || Stack<Plain<T>>::Is(L, index);
  }
  static std::shared_ptr<T> Get(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return nullptr;
    const Box& box = *BoxAt(L, index);
    return std::shared_ptr<T>(box.owner, Unbox<Plain<T>>(box));
  }
  static void Push(lua_State* L, const std::shared_ptr<T>& value) {
    if (!value) {
      lua_pushnil(L);
      return;
    }
    auto [info, object] = MostDerived(value.get());
    PushBox(L, Box{.info = info, .object = object, .owner = value});
  }
};

// A Lua function that C++ holds as a std::function. Once its state is closed it does nothing and
// gives a default result.
template <class Result, class... Args>
class Function {
 public:
  explicit Function(Reference function) : function_(std::move(function)) {}

  Result operator()(Args... args) const {
    lua_State* L = function_.State();
    if (!L) return Result();
    return Protected(L, [&]() -> Result {
      function_.Push(L);
      (Stack<Plain<Args>>::Push(L, args), ...);
      constexpr int results = std::is_void_v<Result> ? 0 : 1;
      lua_call(L, static_cast<int>(sizeof...(Args)), results);
      if constexpr (!std::is_void_v<Result>) {
        if (!Stack<Plain<Result>>::Is(L, -1)) {
          throw CastError("a Lua callback returned a {} where a value of another kind belongs",
                          TypeNameAt(L, -1));
        }
        return Stack<Plain<Result>>::Get(L, -1);
      }
    });
  }

  const Reference& Lua() const { return function_; }

 private:
  Reference function_;
};

// A Lua table that stands for a C++ interface, held beyond the current call. Call runs the
// table's function of that name as a method and skips one that the table lacks; what the script
// raises, also from the table's __index, reaches the caller as an Error with Lua's message. Once
// the state is closed, calls do nothing.
class InterfaceTable {
 public:
  explicit InterfaceTable(const Table& table);

  template <class... Args>
  void Call(const char* name, const Args&... args) const {
    lua_State* L = table_.State();
    if (!L) return;
    Protected(L, [&] {
      table_.Push(L);
      if (lua_getfield(L, 1, name) == LUA_TNIL) return;
      lua_insert(L, 1);  // the table is the method's first argument
      (Stack<Plain<Args>>::Push(L, args), ...);
      lua_call(L, static_cast<int>(sizeof...(Args)) + 1, 0);
    });
  }

  // The table's field of that name; T() when the state is closed. Throws CastError when the field
  // holds a value of another kind.
  template <class T>
  T Field(const char* name) const {
    lua_State* L = table_.State();
    if (!L) return T();
    return Protected(L, [&] {
      table_.Push(L);
      lua_getfield(L, 1, name);
      if (!Stack<T>::Is(L, -1)) {
        throw CastError("the script's field {} holds a {}", name, TypeNameAt(L, -1));
      }
      return Stack<T>::Get(L, -1);
    });
  }

 private:
  Reference table_;
};

// Pushes a C++ callable as a Lua function.
template <class Callable>
void PushCallable(lua_State* L, std::string name, Callable callable);

template <class Result, class... Args>
struct Stack<std::function<Result(Args...)>> {
  using Callback = std::function<Result(Args...)>;

  static bool Is(lua_State* L, int index) {
    return lua_isnoneornil(L, index) || lua_isfunction(L, index);
  }
  static Callback Get(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return nullptr;
    lua_pushvalue(L, index);
    return Function<Result, Args...>(Reference(L));
  }
  static void Push(lua_State* L, const Callback& callback) {
    if (!callback) {
      lua_pushnil(L);
    } else if (const auto* lua = callback.template target<Function<Result, Args...>>();
               lua && lua->Lua().State() == TokenOf(L)->main) {
      lua->Lua().Push(L);
    } else {
      PushCallable(L, "callback", callback);
    }
  }
};

// ---------------------------------------------------------------------------------------------
// Calls

template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class R, class... A>
struct Signature<R (*)(A...)> {
  using Result = R;
  using Arguments = std::tuple<A...>;
};
template <class R, class... A>
struct Signature<R(A...)> : Signature<R (*)(A...)> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const> : Signature<R (*)(A...)> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...)> : Signature<R (*)(A...)> {};

// A member function as a callable that takes the object first.
template <class C, class R, class... A>
auto Callable(R (C::*method)(A...)) {
  return [method](C& self, A... args) -> R { return (self.*method)(std::forward<A>(args)...); };
}
template <class C, class R, class... A>
auto Callable(R (C::*method)(A...) const) {
  return
      [method](const C& self, A... args) -> R { return (self.*method)(std::forward<A>(args)...); };
}
template <class F>
  requires(!std::is_member_function_pointer_v<F>)
F Callable(F function) {
  return function;
}

// One overload: whether the arguments on the stack fit it, and the call.
struct Overload {
  int arity = 0;
  std::function<bool(lua_State*)> fits;
  std::function<int(lua_State*)> call;
};

template <class F>
Overload MakeOverload(F function) {
  using Sig = Signature<F>;
  using Arguments = typename Sig::Arguments;
  constexpr size_t count = std::tuple_size_v<Arguments>;
  return Overload{
      .arity = static_cast<int>(count),
      .fits =
          [](lua_State* L) {
            if (lua_gettop(L) > static_cast<int>(count)) return false;
            return [L]<size_t... I>(std::index_sequence<I...>) {
              return (Stack<Plain<std::tuple_element_t<I, Arguments>>>::Is(L, I + 1) && ...);
            }(std::make_index_sequence<count>());
          },
      .call =
          [function](lua_State* L) {
            return [&]<size_t... I>(std::index_sequence<I...>) {
              using Result = typename Sig::Result;
              if constexpr (std::is_void_v<Result>) {
                function(Stack<Plain<std::tuple_element_t<I, Arguments>>>::Get(L, I + 1)...);
                return 0;
              } else {
                decltype(auto) result =
                    function(Stack<Plain<std::tuple_element_t<I, Arguments>>>::Get(L, I + 1)...);
                Stack<Plain<Result>>::Push(L, result);
                return 1;
              }
            }(std::make_index_sequence<count>());
          },
  };
}

// Pushes a Lua function that calls the first overload that takes its arguments; `name` is what
// its errors say, such as "ByteBuffer:ReadInt".
void PushOverloads(lua_State* L, std::string name, std::vector<Overload> overloads);

template <class Callable>
void PushCallable(lua_State* L, std::string name, Callable callable) {
  PushOverloads(L, std::move(name), {MakeOverload(std::move(callable))});
}

template <class... F>
std::vector<Overload> Overloads(F... functions) {
  return {MakeOverload(Callable(std::move(functions)))...};
}

// ---------------------------------------------------------------------------------------------
// Registration

// Makes the Lua side of a class: its metatable and its global table. Internal to Class.
void OpenClass(lua_State* L, const ClassInfo& info);
// Adds a function to one of the class's member lists: "methods", "getters", "setters",
// "statics", "static_getters" or "static_setters".
void AddMember(lua_State* L, const ClassInfo& info, std::string_view list, std::string_view name,
               std::vector<Overload> overloads);

// Declares a bound class in a state: Class<ErlConnect, Connect>(L, "ErlConnect").Method(...).
// A class is bound after its base.
template <class T, class Base = void>
class Class {
 public:
  Class(lua_State* L, std::string name) : L_(L) {
    ClassInfo& info = InfoOf<T>();
    if (info.name.empty()) {
      info.name = std::move(name);
      if constexpr (!std::is_void_v<Base>) {
        static_assert(std::derived_from<T, Base>);
        info.base = &InfoOf<Base>();
        info.up = [](void* object) -> void* { return static_cast<Base*>(static_cast<T*>(object)); };
        if constexpr (std::is_polymorphic_v<Base>) {
          InfoOf<Base>().derived.push_back({&info, [](void* object) -> void* {
                                              return dynamic_cast<T*>(static_cast<Base*>(object));
                                            }});
        }
      }
    }
    OpenClass(L, info);
  }

  // Calling the class's table: each function returns a T or a std::shared_ptr<T>.
  template <class... F>
  Class& Constructor(F... functions) {
    return Add("constructor", "", functions...);
  }
  template <class... F>
  Class& Method(std::string_view name, F... functions) {
    return Add("methods", name, functions...);
  }
  template <class... F>
  Class& Static(std::string_view name, F... functions) {
    return Add("statics", name, functions...);
  }
  // A field of the objects; the setter is optional.
  template <class Getter>
  Class& Property(std::string_view name, Getter getter) {
    return Add("getters", name, getter);
  }
  template <class Getter, class Setter>
  Class& Property(std::string_view name, Getter getter, Setter setter) {
    Add("getters", name, getter);
    return Add("setters", name, setter);
  }
  // A field of the objects that scripts can only write.
  template <class Setter>
  Class& WriteOnly(std::string_view name, Setter setter) {
    return Add("setters", name, setter);
  }
  // A field of the class table.
  template <class Getter>
  Class& StaticProperty(std::string_view name, Getter getter) {
    return Add("static_getters", name, getter);
  }
  template <class Getter, class Setter>
  Class& StaticProperty(std::string_view name, Getter getter, Setter setter) {
    Add("static_getters", name, getter);
    return Add("static_setters", name, setter);
  }
  template <class Setter>
  Class& StaticWriteOnly(std::string_view name, Setter setter) {
    return Add("static_setters", name, setter);
  }
  // A data member, read and written as a field.
  template <class M>
  Class& Field(std::string_view name, M T::* member) {
    return Property(
        name, [member](const T& self) -> M { return self.*member; },
        [member](T& self, M value) { self.*member = std::move(value); });
  }

 private:
  template <class... F>
  Class& Add(std::string_view list, std::string_view name, F... functions) {
    AddMember(L_, InfoOf<T>(), list, name, Overloads(functions...));
    return *this;
  }

  lua_State* L_;
};

}  // namespace Pexa::App::Lua
