// A Lua 5.4 state with the standard libraries and every script-facing type of the framework bound
// as a global of its own name. It belongs to the main thread; callbacks that scripts handed to C++
// do nothing once it is closed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct lua_State;

namespace Pexa::App::Lua {

struct StateToken;

class LuaState {
 public:
  // Throws StateError when Lua cannot allocate its state.
  LuaState();
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  lua_State* Get() const { return L_; }

  // Hears of every error that a script raises and no script catches, wherever C++ called it from
  // (a frame, a result of the SDK, a socket's handler), before the error goes on to that caller.
  void OnUncaughtError(std::function<void(const std::string&)> hook);

  // Runs a chunk of source text, never bytecode. Throws Error with Lua's message, which names
  // the chunk, when it does not compile or raises an error.
  void Run(std::string_view source, std::string_view chunk_name = "=script");

 private:
  std::shared_ptr<StateToken> token_;
  lua_State* L_;
};

}  // namespace Pexa::App::Lua
