#include "app/lua/binder.h"

#include <new>

#include <fmt/format.h>

namespace Pexa::App::Lua {

namespace {

constexpr const char* kTokenKey = "pexa.token";
constexpr const char* kOverloadsKey = "pexa.overloads";
constexpr const char* kLists[] = {"methods", "getters",        "setters",
                                  "statics", "static_getters", "static_setters"};

std::string MetatableName(const ClassInfo& info) { return "pexa:" + info.name; }

struct OverloadSet {
  std::string name;
  std::vector<Overload> overloads;
};

std::string ArgumentTypes(lua_State* L) {
  std::string types;
  for (int i = 1; i <= lua_gettop(L); ++i) {
    if (i > 1) types += ", ";
    types += TypeNameAt(L, i);
  }
  return types;
}

int Dispatch(lua_State* L) {
  const auto& set = *static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
  std::string message;
  try {
    for (const Overload& overload : set.overloads) {
      if (overload.fits(L)) return overload.call(L);
    }
    message = fmt::format("{}: no form takes ({})", set.name, ArgumentTypes(L));
  } catch (const std::exception& error) {
    message = fmt::format("{}: {}", set.name, error.what());
  }
  return luaL_error(L, "%s", message.c_str());
}

int CollectOverloads(lua_State* L) {
  static_cast<OverloadSet*>(lua_touserdata(L, 1))->~OverloadSet();
  return 0;
}

int CollectBox(lua_State* L) {
  auto* box = static_cast<Box*>(lua_touserdata(L, 1));
  box->~Box();
  new (box) Box();
  return 0;
}

// The class name kept in a metatable.
std::string_view ClassName(lua_State* L, int metatable) {
  lua_getfield(L, metatable, "__name");
  std::string_view name = Stack<std::string_view>::Get(L, -1);
  lua_pop(L, 1);
  return name.substr(name.find(':') + 1);
}

// Looks `key` up in the lists of a metatable and its bases; leaves the value found, or nothing.
bool Lookup(lua_State* L, int metatable, int key, std::initializer_list<const char*> lists,
            const char** found_in) {
  lua_pushvalue(L, metatable);
  while (lua_istable(L, -1)) {
    for (const char* list : lists) {
      lua_getfield(L, -1, list);
      lua_pushvalue(L, key);
      lua_rawget(L, -2);
      if (!lua_isnil(L, -1)) {
        lua_replace(L, -3);
        lua_pop(L, 1);
        *found_in = list;
        return true;
      }
      lua_pop(L, 2);
    }
    lua_getfield(L, -1, "base");
    lua_replace(L, -2);
  }
  lua_pop(L, 1);
  return false;
}

// A key as an error message shows it, without running its metamethods.
std::string KeyText(lua_State* L, int key) {
  switch (lua_type(L, key)) {
    case LUA_TSTRING:
      return std::string(Stack<std::string_view>::Get(L, key));
    case LUA_TNUMBER: {
      if (lua_isinteger(L, key)) return fmt::format("{}", lua_tointeger(L, key));
      // As Lua writes a float: 14 digits, and ".0" where it would look like an integer.
      std::string text = fmt::format("{:.14g}", lua_tonumber(L, key));
      if (text.find_first_of(".eEin") == std::string::npos) text += ".0";
      return text;
    }
    case LUA_TBOOLEAN:
      return lua_toboolean(L, key) != 0 ? "true" : "false";
    default:
      return fmt::format("({})", TypeNameAt(L, key));
  }
}

[[noreturn]] void NoMember(lua_State* L, int metatable, int key, std::string_view what) {
  const std::string message =
      fmt::format("{} has no {} '{}'", ClassName(L, metatable), what, KeyText(L, key));
  luaL_error(L, "%s", message.c_str());
  std::abort();  // luaL_error does not return
}

// obj.key: a method, or a property's value.
int Index(lua_State* L) {
  lua_getmetatable(L, 1);
  const char* list = nullptr;
  if (!Lookup(L, 3, 2, {"methods", "getters"}, &list)) NoMember(L, 3, 2, "member");
  if (list == std::string_view("getters")) {
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
  }
  return 1;
}

// obj.key = value, through a property's setter.
int NewIndex(lua_State* L) {
  lua_getmetatable(L, 1);
  const char* list = nullptr;
  if (!Lookup(L, 4, 2, {"setters"}, &list)) NoMember(L, 4, 2, "settable member");
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 3);
  lua_call(L, 2, 0);
  return 0;
}

// Class.key: a static or a method, or a static property's value. The upvalue is the metatable.
int StaticIndex(lua_State* L) {
  const char* list = nullptr;
  if (!Lookup(L, lua_upvalueindex(1), 2, {"statics", "methods", "static_getters"}, &list)) {
    NoMember(L, lua_upvalueindex(1), 2, "static member");
  }
  if (list == std::string_view("static_getters")) lua_call(L, 0, 1);
  return 1;
}

int StaticNewIndex(lua_State* L) {
  const char* list = nullptr;
  if (!Lookup(L, lua_upvalueindex(1), 2, {"static_setters"}, &list)) {
    NoMember(L, lua_upvalueindex(1), 2, "settable static member");
  }
  lua_pushvalue(L, 3);
  lua_call(L, 1, 0);
  return 0;
}

// Class(...): the constructor, without the class table.
int Construct(lua_State* L) {
  lua_getfield(L, lua_upvalueindex(1), "constructor");
  if (lua_isnil(L, -1)) {
    const std::string name(ClassName(L, lua_upvalueindex(1)));
    return luaL_error(L, "%s cannot be constructed", name.c_str());
  }
  lua_replace(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

int Equal(lua_State* L) {
  const Box* a = BoxAt(L, 1);
  const Box* b = BoxAt(L, 2);
  lua_pushboolean(L, a && b && a->Get() && a->Get() == b->Get() ? 1 : 0);
  return 1;
}

int ToText(lua_State* L) {
  const Box* box = BoxAt(L, 1);
  if (box && box->info) {
    lua_pushfstring(L, "%s: %p", box->info->name.c_str(), box->Get());
  } else {
    lua_pushliteral(L, "destroyed object");
  }
  return 1;
}

}  // namespace

Box* BoxAt(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
  lua_pushliteral(L, "info");
  lua_rawget(L, -2);
  const bool ours = lua_islightuserdata(L, -1);
  lua_pop(L, 2);
  if (!ours) return nullptr;
  auto* box = static_cast<Box*>(lua_touserdata(L, index));
  return box->info ? box : nullptr;
}

void PushBox(lua_State* L, Box box) {
  const std::string name = MetatableName(*box.info);
  if (luaL_getmetatable(L, name.c_str()) != LUA_TTABLE) {
    lua_pop(L, 1);
    throw StateError("the class {} is not bound in this state", name.substr(5));
  }
  // The metatable first, so that a box is never left without the __gc that ends it.
  new (lua_newuserdatauv(L, sizeof(Box), 0)) Box(std::move(box));
  lua_insert(L, -2);
  lua_setmetatable(L, -2);
}

namespace {

// The token of a state that a LuaState opened, or null.
const std::shared_ptr<StateToken>* FindToken(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kTokenKey);
  const auto* token = static_cast<const std::shared_ptr<StateToken>*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return token && *token ? token : nullptr;
}

}  // namespace

const std::shared_ptr<StateToken>& TokenOf(lua_State* L) {
  const std::shared_ptr<StateToken>* token = FindToken(L);
  if (!token) throw StateError("this Lua state was not opened by Pexa");
  return *token;
}

void InstallToken(lua_State* L, const std::shared_ptr<StateToken>* token) {
  lua_pushlightuserdata(L, const_cast<std::shared_ptr<StateToken>*>(token));
  lua_setfield(L, LUA_REGISTRYINDEX, kTokenKey);
}

struct Reference::Slot {
  std::weak_ptr<StateToken> token;
  int ref = LUA_NOREF;

  // A reference dropped on another thread stays in the registry until the state closes, since
  // only the main thread may touch the state.
  ~Slot() {
    const std::shared_ptr<StateToken> held = token.lock();
    if (held && held->thread == std::this_thread::get_id()) {
      luaL_unref(held->main, LUA_REGISTRYINDEX, ref);
    }
  }
};

Reference::Reference(lua_State* L) : slot_(std::make_shared<Slot>()) {
  slot_->token = TokenOf(L);
  slot_->ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

lua_State* Reference::State() const {
  const std::shared_ptr<StateToken> held = slot_ ? slot_->token.lock() : nullptr;
  if (!held) return nullptr;
  if (held->thread != std::this_thread::get_id()) {
    throw StateError("Lua is reached from a thread other than the main thread");
  }
  return held->main;
}

void Reference::Push(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref); }

namespace {

Reference TableReference(const Table& table) {
  lua_pushvalue(table.State(), table.Index());
  return Reference(table.State());
}

}  // namespace

InterfaceTable::InterfaceTable(const Table& table) : table_(TableReference(table)) {}

namespace {

// Makes room for `slots` more values; throws StateError where lua_checkstack would raise, after
// dropping the `consumed` values at the top that the caller would have taken.
void Reserve(lua_State* L, int slots, int consumed = 0) {
  if (lua_checkstack(L, slots)) return;
  lua_pop(L, consumed);
  throw StateError("the Lua stack is full");
}

}  // namespace

void Table::SetField(std::string_view key) const {
  Reserve(L_, 1, 1);
  lua_pushvalue(L_, index_);
  lua_insert(L_, -2);
  Protected(L_, 2, 0, [&] {
    lua_pushlstring(L_, key.data(), key.size());
    lua_insert(L_, 2);
    lua_settable(L_, 1);
  });
}

Table Table::GetOrAddTable(std::string_view key) const {
  Reserve(L_, 1);
  lua_pushvalue(L_, index_);
  Protected(L_, 1, 1, [&] {
    lua_pushlstring(L_, key.data(), key.size());
    if (lua_gettable(L_, 1) == LUA_TTABLE) return;
    lua_pop(L_, 1);
    lua_newtable(L_);
    lua_pushlstring(L_, key.data(), key.size());
    lua_pushvalue(L_, -2);
    lua_settable(L_, 1);
  });
  return Table(L_, -1);
}

namespace {

// What one protected call runs, and the exception that its body threw.
struct ProtectedRun {
  Detail::BodyRef body;
  int results;
  std::exception_ptr thrown;
};

// The C function of a protected call: its last argument is the ProtectedRun.
int RunBody(lua_State* L) {
  auto& run = *static_cast<ProtectedRun*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  try {
    run.body.run(run.body.body);
  } catch (const std::exception&) {
    run.thrown = std::current_exception();
  }
  // A Lua error is no std::exception, and goes on through the handler to lua_pcall.
  if (run.thrown) {
    lua_pushnil(L);
    return lua_error(L);
  }
  if (lua_gettop(L) < run.results) {
    return luaL_error(L, "a protected call left fewer than %d values", run.results);
  }
  return run.results;
}

// Runs the body; leaves its results, or the value of its error, and gives lua_pcall's status.
int CallBody(lua_State* L, int arguments, ProtectedRun& run) {
  Reserve(L, 2, arguments);
  lua_pushcfunction(L, RunBody);
  lua_rotate(L, -(arguments + 1), 1);
  lua_pushlightuserdata(L, &run);
  return lua_pcall(L, arguments + 1, run.results, 0);
}

}  // namespace

void Detail::RunProtected(lua_State* L, int arguments, int results, BodyRef body) {
  lua_Debug frame;
  const bool outermost = lua_getstack(L, 0, &frame) == 0;
  ProtectedRun run{.body = body, .results = results, .thrown = nullptr};
  if (CallBody(L, arguments, run) == LUA_OK) return;
  if (run.thrown) {
    lua_pop(L, 1);
    std::rethrow_exception(run.thrown);
  }
  std::string message = TextAt(L, -1);
  lua_pop(L, 1);
  if (const std::shared_ptr<StateToken>* token = outermost ? FindToken(L) : nullptr;
      token && (*token)->on_uncaught_error) {
    (*token)->on_uncaught_error(message);
  }
  throw Error("{}", message);
}

void ProtectedCall(lua_State* L, int arguments, int results) {
  Protected(L, arguments + 1, results, [&] { lua_call(L, arguments, results); });
}

void LoadSource(lua_State* L, std::string_view source, std::string_view chunk_name) {
  if (luaL_loadbufferx(L, source.data(), source.size(), std::string(chunk_name).c_str(), "t") ==
      LUA_OK) {
    return;
  }
  std::string message = TextAt(L, -1);
  lua_pop(L, 1);
  throw Error("{}", message);
}

std::string TextAt(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING) return std::string(Stack<std::string_view>::Get(L, index));
  const std::string type = TypeNameAt(L, index);
  if (!lua_checkstack(L, 3)) return "(" + type + ")";
  lua_pushvalue(L, index);
  std::string text;
  auto body = [&] {
    size_t size = 0;
    const char* made = luaL_tolstring(L, 1, &size);
    text.assign(made, size);
  };
  ProtectedRun run{.body = Detail::MakeBodyRef(body), .results = 0, .thrown = nullptr};
  if (CallBody(L, 1, run) == LUA_OK) return text;
  lua_pop(L, 1);
  return "(a " + type + " whose __tostring fails)";
}

namespace {

constexpr int kMaxJsonDepth = 128;

Json JsonAt(lua_State* L, int index, int depth) {
  index = lua_absindex(L, index);
  switch (lua_type(L, index)) {
    case LUA_TNIL:
    case LUA_TNONE:
      return nullptr;
    case LUA_TBOOLEAN:
      return lua_toboolean(L, index) != 0;
    case LUA_TNUMBER:
      if (lua_isinteger(L, index)) return static_cast<int64_t>(lua_tointeger(L, index));
      return lua_tonumber(L, index);
    case LUA_TSTRING:
      return std::string(Stack<std::string_view>::Get(L, index));
    case LUA_TTABLE:
      break;
    default:
      throw ArgumentError("a {} has no JSON form", TypeNameAt(L, index));
  }
  if (depth >= kMaxJsonDepth) throw ArgumentError("the table nests too deep for JSON");
  Reserve(L, 3);
  const lua_Integer length = static_cast<lua_Integer>(lua_rawlen(L, index));
  Json result = Json::object();
  lua_Integer count = 0;
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    ++count;
    lua_pop(L, 1);
  }
  if (length > 0 && count == length) {
    result = Json::array();
    for (lua_Integer i = 1; i <= length; ++i) {
      lua_rawgeti(L, index, i);
      result.push_back(JsonAt(L, -1, depth + 1));
      lua_pop(L, 1);
    }
    return result;
  }
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    const int type = lua_type(L, -2);
    if (type != LUA_TSTRING && type != LUA_TNUMBER && type != LUA_TBOOLEAN) {
      throw ArgumentError("a {} key has no JSON form", TypeNameAt(L, -2));
    }
    result[KeyText(L, -2)] = JsonAt(L, -1, depth + 1);
    lua_pop(L, 1);
  }
  return result;
}

}  // namespace

Json Stack<Json>::Get(lua_State* L, int index) { return JsonAt(L, index, 0); }

void Stack<Json>::Push(lua_State* L, const Json& value) {
  Reserve(L, 3);
  if (value.is_null()) {
    lua_pushnil(L);
  } else if (value.is_boolean()) {
    lua_pushboolean(L, value.get<bool>());
  } else if (value.is_number_integer()) {
    lua_pushinteger(L, value.is_number_unsigned() ? static_cast<lua_Integer>(value.get<uint64_t>())
                                                  : value.get<int64_t>());
  } else if (value.is_number()) {
    lua_pushnumber(L, value.get<double>());
  } else if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    lua_pushlstring(L, text.data(), text.size());
  } else if (value.is_array()) {
    lua_createtable(L, static_cast<int>(value.size()), 0);
    lua_Integer i = 0;
    for (const Json& element : value) {
      Push(L, element);
      lua_rawseti(L, -2, ++i);
    }
  } else {
    lua_createtable(L, 0, static_cast<int>(value.size()));
    for (const auto& [key, element] : value.items()) {
      lua_pushlstring(L, key.data(), key.size());
      Push(L, element);
      lua_rawset(L, -3);
    }
  }
}

std::any Stack<std::any>::Get(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL:
      return {};
    case LUA_TBOOLEAN:
      return Stack<bool>::Get(L, index);
    case LUA_TNUMBER:
      if (lua_isinteger(L, index)) return int64_t{lua_tointeger(L, index)};
      return double{lua_tonumber(L, index)};
    case LUA_TSTRING:
      return Stack<std::string>::Get(L, index);
    default:
      lua_pushvalue(L, index);
      return Reference(L);
  }
}

void Stack<std::any>::Push(lua_State* L, const std::any& value) {
  if (const auto* flag = std::any_cast<bool>(&value)) {
    Stack<bool>::Push(L, *flag);
  } else if (const auto* integer = std::any_cast<int64_t>(&value)) {
    Stack<int64_t>::Push(L, *integer);
  } else if (const auto* small = std::any_cast<int32_t>(&value)) {
    Stack<int32_t>::Push(L, *small);
  } else if (const auto* number = std::any_cast<double>(&value)) {
    Stack<double>::Push(L, *number);
  } else if (const auto* single = std::any_cast<float>(&value)) {
    Stack<float>::Push(L, *single);
  } else if (const auto* text = std::any_cast<std::string>(&value)) {
    Stack<std::string_view>::Push(L, *text);
  } else if (const auto* reference = std::any_cast<Reference>(&value);
             reference && reference->State() == TokenOf(L)->main) {
    reference->Push(L);
  } else {
    lua_pushnil(L);
  }
}

std::string TypeNameAt(lua_State* L, int index) {
  if (const Box* box = BoxAt(L, index)) return box->info->name;
  return luaL_typename(L, index);
}

void PushOverloads(lua_State* L, std::string name, std::vector<Overload> overloads) {
  new (lua_newuserdatauv(L, sizeof(OverloadSet), 0))
      OverloadSet{std::move(name), std::move(overloads)};
  if (luaL_newmetatable(L, kOverloadsKey)) {
    lua_pushcfunction(L, CollectOverloads);
    lua_setfield(L, -2, "__gc");
  }
  lua_setmetatable(L, -2);
  lua_pushcclosure(L, Dispatch, 1);
}

namespace {

// Stores the class table at the top of the stack, which it pops, under its name: a global, or for
// a nested class such as "WebViewManager.Config" a field of its outer class's table.
void SetClassTable(lua_State* L, std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    lua_setglobal(L, std::string(name).c_str());
    return;
  }
  const std::string outer(name.substr(0, dot));
  const size_t first = outer.find('.');
  lua_getglobal(L, outer.substr(0, first).c_str());
  for (size_t at = first; at != std::string::npos;) {
    const size_t next = outer.find('.', at + 1);
    lua_pushstring(L, outer.substr(at + 1, next - at - 1).c_str());
    lua_rawget(L, -2);
    lua_remove(L, -2);
    at = next;
  }
  if (!lua_istable(L, -1)) {
    lua_pop(L, 2);
    throw StateError("{} is bound before its outer class", name);
  }
  lua_insert(L, -2);
  lua_pushstring(L, std::string(name.substr(dot + 1)).c_str());
  lua_insert(L, -2);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

}  // namespace

namespace {

void OpenClassIn(lua_State* L, const ClassInfo& info) {
  const std::string name = MetatableName(info);
  if (!luaL_newmetatable(L, name.c_str())) {
    lua_pop(L, 1);
    return;
  }
  const int metatable = lua_gettop(L);
  lua_pushlightuserdata(L, const_cast<ClassInfo*>(&info));
  lua_setfield(L, metatable, "info");
  for (const char* list : kLists) {
    lua_newtable(L);
    lua_setfield(L, metatable, list);
  }
  if (info.base) {
    if (luaL_getmetatable(L, MetatableName(*info.base).c_str()) != LUA_TTABLE) {
      lua_settop(L, metatable - 1);
      throw StateError("{} is bound before its base {}", info.name, info.base->name);
    }
    lua_setfield(L, metatable, "base");
  }
  const luaL_Reg object_functions[] = {{"__index", Index},     {"__newindex", NewIndex},
                                       {"__gc", CollectBox},   {"__eq", Equal},
                                       {"__tostring", ToText}, {nullptr, nullptr}};
  luaL_setfuncs(L, object_functions, 0);
  // getmetatable() gives the class name, so that no script rewires the class by accident.
  lua_pushstring(L, info.name.c_str());
  lua_setfield(L, metatable, "__metatable");

  lua_newtable(L);  // the global class table
  lua_newtable(L);  // and its metatable
  const luaL_Reg class_functions[] = {{"__index", StaticIndex},
                                      {"__newindex", StaticNewIndex},
                                      {"__call", Construct},
                                      {nullptr, nullptr}};
  lua_pushvalue(L, metatable);
  luaL_setfuncs(L, class_functions, 1);
  lua_setmetatable(L, -2);
  SetClassTable(L, info.name);
  lua_settop(L, metatable - 1);
}

void AddMemberIn(lua_State* L, const ClassInfo& info, std::string_view list, std::string_view name,
                 std::vector<Overload> overloads) {
  const std::string separator = list == "methods" ? ":" : ".";
  std::string full_name = name.empty() ? info.name : info.name + separator + std::string(name);
  luaL_getmetatable(L, MetatableName(info).c_str());
  if (list == "constructor") {
    PushOverloads(L, std::move(full_name), std::move(overloads));
    lua_setfield(L, -2, "constructor");
  } else {
    lua_getfield(L, -1, std::string(list).c_str());
    PushOverloads(L, std::move(full_name), std::move(overloads));
    lua_setfield(L, -2, std::string(name).c_str());
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

}  // namespace

void OpenClass(lua_State* L, const ClassInfo& info) {
  Protected(L, [&] { OpenClassIn(L, info); });
}

void AddMember(lua_State* L, const ClassInfo& info, std::string_view list, std::string_view name,
               std::vector<Overload> overloads) {
  Protected(L, [&] { AddMemberIn(L, info, list, name, std::move(overloads)); });
}

}  // namespace Pexa::App::Lua
