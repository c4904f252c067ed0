// The interfaces and callback types through which the game's framework talks to its scripts, and
// the script environment as a Lua table that implements ILuaEnv. Main thread.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/lua/binder.h"
#include "engine/scene_object.h"

namespace Pexa::App::Lua {

// What the framework calls on its scripts; times in milliseconds.
class ILuaEnv {
 public:
  virtual ~ILuaEnv() = default;

  virtual void GameInit() = 0;
  virtual void GameStart() = 0;
  virtual void GameReStart() = 0;
  virtual void GameQuit() = 0;
  virtual void GamePause() = 0;
  virtual void GameFocus() = 0;
  virtual void GameUpdate(uint32_t time, uint32_t unscale, float scale) = 0;
  virtual void GameFixedUpdate(uint32_t time, uint32_t unscale, float scale) = 0;
  virtual void GameLateUpdate(uint32_t time, uint32_t unscale, float scale) = 0;
};

// Callbacks that scripts supply as Lua functions.
using LuaEventHandle = std::function<void(int32_t id, const std::vector<std::any>& args)>;
using LuaUpdate = std::function<void(float time, float unscale, float scale)>;
using LuaUpdateUint = std::function<void(uint32_t time, uint32_t unscale, float scale)>;
using LuaLoadComplete = std::function<void(Engine::SceneObject* object, const std::string& name)>;

// ILuaEnv over a Lua table: each operation calls the table's function of that name as a method,
// and skips one that the table lacks. What a script raises reaches the caller as an Error with
// Lua's message. Once the state is closed every operation does nothing.
class LuaTableEnv final : public ILuaEnv {
 public:
  explicit LuaTableEnv(const Table& table) : table_(table) {}

  void GameInit() override { table_.Call("GameInit"); }
  void GameStart() override { table_.Call("GameStart"); }
  void GameReStart() override { table_.Call("GameReStart"); }
  void GameQuit() override { table_.Call("GameQuit"); }
  void GamePause() override { table_.Call("GamePause"); }
  void GameFocus() override { table_.Call("GameFocus"); }
  void GameUpdate(uint32_t time, uint32_t unscale, float scale) override {
    table_.Call("GameUpdate", time, unscale, scale);
  }
  void GameFixedUpdate(uint32_t time, uint32_t unscale, float scale) override {
    table_.Call("GameFixedUpdate", time, unscale, scale);
  }
  void GameLateUpdate(uint32_t time, uint32_t unscale, float scale) override {
    table_.Call("GameLateUpdate", time, unscale, scale);
  }

 private:
  InterfaceTable table_;
};

}  // namespace Pexa::App::Lua
