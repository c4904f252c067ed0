#include "app/lua/lua_env.h"

namespace Pexa::App::Lua {

namespace {

Reference TableReference(const Table& table) {
  lua_pushvalue(table.State(), table.Index());
  return Reference(table.State());
}

}  // namespace

LuaTableEnv::LuaTableEnv(const Table& table) : table_(TableReference(table)) {}

}  // namespace Pexa::App::Lua
