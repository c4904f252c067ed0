// A running engine with a Lua state, and helpers that run chunks of script in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/lua/binder.h"
#include "app/lua/lua_state.h"
#include "support/engine_test.h"

namespace Pexa::Testing {

class LuaTest : public EngineTest {
 protected:
  // The state goes first: what its scripts hold may need the engine to end.
  void TearDown() override {
    lua.reset();
    EngineTest::TearDown();
  }

  // Runs a chunk and gives its first result as tostring() makes it; "" for none. A script error
  // fails the test.
  std::string Run(std::string_view code) {
    lua_State* L = lua->Get();
    const App::Lua::StackGuard guard(L);
    if (luaL_loadbufferx(L, code.data(), code.size(), "=test", "t") != LUA_OK) {
      ADD_FAILURE() << lua_tostring(L, -1);
      return "";
    }
    if (lua_pcall(L, 0, 1, 0) != LUA_OK) {
      ADD_FAILURE() << App::Lua::TextAt(L, -1) << "\nin\n" << code;
      return "";
    }
    if (lua_isnil(L, -1)) return "";
    return App::Lua::TextAt(L, -1);
  }

  // The message of the error that a chunk raises; fails the test when it raises none.
  std::string ErrorOf(std::string_view code) {
    lua_State* L = lua->Get();
    const App::Lua::StackGuard guard(L);
    if (luaL_loadbufferx(L, code.data(), code.size(), "=test", "t") != LUA_OK ||
        lua_pcall(L, 0, 0, 0) == LUA_OK) {
      ADD_FAILURE() << "no error from\n" << code;
      return "";
    }
    return App::Lua::TextAt(L, -1);
  }

  std::optional<App::Lua::LuaState> lua{std::in_place};
};

}  // namespace Pexa::Testing
