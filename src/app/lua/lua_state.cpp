#include "app/lua/lua_state.h"

#include <string>

#include <lualib.h>

#include "app/lua/binder.h"
#include "app/lua/bindings.h"

namespace Pexa::App::Lua {

void InstallToken(lua_State* L, const std::shared_ptr<StateToken>* token);

LuaState::LuaState() : token_(std::make_shared<StateToken>()), L_(luaL_newstate()) {
  if (!L_) throw StateError("Lua cannot allocate a state");
  token_->main = L_;
  token_->thread = std::this_thread::get_id();
  try {
    Protected(L_, [this] {
      InstallToken(L_, &token_);
      luaL_openlibs(L_);
      BindCore(L_);
      BindConnection(L_);
      BindScene(L_);
      BindSdk(L_);
      BindTools(L_);
    });
  } catch (...) {
    token_.reset();
    lua_close(L_);
    throw;
  }
}

LuaState::~LuaState() {
  // Callbacks that outlive the state see it gone before it is.
  token_.reset();
  lua_close(L_);
}

void LuaState::OnUncaughtError(std::function<void(const std::string&)> hook) {
  token_->on_uncaught_error = std::move(hook);
}

void LuaState::Run(std::string_view source, std::string_view chunk_name) {
  LoadSource(L_, source, chunk_name);
  ProtectedCall(L_, 0, 0);
}

}  // namespace Pexa::App::Lua
