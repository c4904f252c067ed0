// Two developer tools for the game's scripts on a device. The remote script loader is a start-up
// step that downloads every Lua source from a development server as one zip archive, and then
// serves the script runtime's `require` from it. The profiler endpoint holds the address of a Lua
// profiler on a developer's machine, and a pump that the script-side profiler client runs a few
// times each frame. The downloaded archive stays in memory until the engine ends, or until the
// step runs again; the pump lives on a scene object of its own. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/startup.h"
#include "base/zip_archive.h"
#include "engine/run_state.h"
#include "engine/scene_object.h"

struct lua_State;

namespace Pexa::App {

class RemoteLuaLoadProcesser final : public AppStartupProcesser {
 public:
  // The development server's base address; empty for none, when the step completes at once.
  static inline std::string CODE_SERVER;
  static inline const Engine::RestoredAtEnd kept{CODE_SERVER};

  // Asks CODE_SERVER, without its trailing "/", with "?code_zip=true" for the archive. A failed
  // request or a body that is no zip archive is logged, and the step completes all the same.
  void Start() override;

  // The source of a module from the archive: its entry named by the path in lower case, checked
  // against the archive's CRC. None without an archive or such an entry. Throws FormatError for a
  // damaged entry.
  static std::optional<std::string> LuaCustomLoader(std::string_view path);

  // Puts the loader in front of the runtime's file loaders. Every module it gives is compiled as
  // source text, never as bytecode. Throws StateError when the runtime has no package.searchers
  // table, and Error with Lua's message when a script's metamethod fails on the way.
  static void Install(lua_State* L);

  // Drops the archive.
  static void Reset();

 protected:
  std::string_view ClassName() const override { return "RemoteLuaLoadProcesser"; }
};

// Where the script-side profiler client connects.
namespace MiniClient {
inline bool isSSL = false;
inline std::string serverHost = "127.0.0.1";
inline int32_t serverPort = 9999;
inline const Engine::RestoredAtEnd kept{isSSL, serverHost, serverPort};
}  // namespace MiniClient

// Runs the profiler client's action up to 16 times a frame, until it returns false. Without an
// action it does nothing.
class MiniClientFrameDriver final : public Engine::Component {
 public:
  static constexpr std::string_view rootName = "[MiniClientFrameDriver]";

  // The driver on the root object "[MiniClientFrameDriver]", made when there is none or the last
  // one was destroyed; it survives scene loads.
  static MiniClientFrameDriver& Instance();

  std::function<bool()> action;

 protected:
  void OnUpdate() override;
};

}  // namespace Pexa::App
