/*
 * Turns a game folder into a running game and its end into an exit status. Run checks the folder
 * and reads the launch configuration, then RunGame applies the settings, opens the host and hands
 * the remaining configuration to the start-up sequence. When that succeeds, StartGame runs
 * main.lua and attaches a ScriptDriver, through which the frame loop reaches the script. Script
 * errors, failed start-ups and stop signals meet in host.Quit, whose status RunGame gives back
 * once the loop has ended.
 */
#include "player.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>

#include "app/lua/binder.h"
#include "app/lua/lua_env.h"
#include "app/lua/lua_state.h"
#include "app/startup.h"
#include "app/ui_data_element.h"
#include "base/convert.h"
#include "base/describe.h"
#include "base/files.h"
#include "base/json.h"
#include "desktop/desktop_host.h"
#include "engine/console.h"
#include "engine/deployment_settings.h"
#include "engine/runtime.h"
#include "engine/view_template.h"
#include "game_tables.h"

namespace Pexa::Player {

namespace {

using App::Lua::LuaTableEnv;

// The framework's own view templates and texts, searched after the game's.
const fs::path kFrameworkResources = PEXA_RESOURCES_DIR;

// Not derived from std::exception, so a handler for that type lets it pass; Run catches it by its
// own type and turns it into a message and an exit status.
struct Failure {
  int status;
  std::string message;
};

// A missing launch.json counts as an empty configuration, but a file named in the options is read
// without that check, so a failure there is reported. Valid JSON that is no object, such as a
// list, is refused like broken JSON.
Json ReadLaunch(const Options& options) {
  const fs::path file = options.launch_file.value_or(options.game_dir / "launch.json");
  if (!options.launch_file && !FileExists(file)) return Json::object();
  try {
    Json launch = ParseJson(ReadFile(file));
    if (!launch.is_object()) throw FormatError("it is no JSON object");
    return launch;
  } catch (const std::exception& error) {
    throw Failure{kBadArguments, "cannot read " + file.string() + ": " + error.what()};
  }
}

Engine::HostInfo HostInfoOf(const Options& options, const Json& app) {
  Engine::HostInfo info;
  info.persistent_data_folder = options.data_dir.value_or(options.game_dir / "data");
  info.app_data_folder = options.game_dir;
  info.streaming_assets_folder = options.game_dir / "streaming";
  info.resource_folders = {options.game_dir / "resources", kFrameworkResources};
  info.app_name = TextOf(Member(app, "name"));
  info.package_name = TextOf(Member(app, "package"));
  info.app_version = TextOf(Member(app, "version"));
  info.language = TextOf(Member(app, "language"));
  return info;
}

// The signal that asked the player to stop, such as Ctrl-C's; 0 for none.
std::atomic<int> stop_signal = 0;

// Lets SIGINT and SIGTERM end the game between two frames, so that it shuts down as after
// Engine.Quit; the exit status is the shell's for the signal.
void CatchStopSignals() {
  struct sigaction action{};
  // A handler may interrupt the program anywhere, so it does no more than store the number in an
  // atomic; the frame loop acts on it later.
  action.sa_handler = [](int signal) { stop_signal = signal; };
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

// The window follows the game's orientation; headless, the screen is that size for screenshots.
Desktop::DesktopOptions DesktopOptionsOf(const Options& options, const Json& launch) {
  // Only the JSON value true selects 1280 by 720; the text "true" or the number 1 gives the
  // portrait size.
  const bool landscape = Member(Member(launch, "SDKConfig"), "isLandscape") == true;
  return {.screen = landscape ? Engine::ScreenSize{1280, 720} : Engine::ScreenSize{540, 960},
          .headless = options.headless,
          .fps = options.fps};
}

// A window when one can be opened; without a display the game runs headless.
std::unique_ptr<Desktop::DesktopHost> OpenHost(const Options& options, const Json& launch) {
  Engine::HostInfo info = HostInfoOf(options, Member(launch, "app"));
  Desktop::DesktopOptions desktop = DesktopOptionsOf(options, launch);
  if (!desktop.headless) {
    try {
      // Both arguments are passed without a move, since the headless attempt below needs them
      // again if this one throws.
      return std::make_unique<Desktop::DesktopHost>(info, desktop);
    } catch (const IoError& error) {
      std::cerr << error.what() << "; running headless\n";
      desktop.headless = true;
    }
  }
  return std::make_unique<Desktop::DesktopHost>(std::move(info), std::move(desktop));
}

// Calls the script environment once a frame, with the times since start in milliseconds. An
// error that the script does not catch ends the player.
class ScriptDriver final : public Engine::Component {
 public:
  ScriptDriver(std::shared_ptr<LuaTableEnv> env, const Engine::Host& host)
      : env_(std::move(env)), host_(host), start_(host.MonotonicSeconds()) {}

 protected:
  void OnFixedUpdate() override {
    Guard([this](uint32_t ms) { env_->GameFixedUpdate(ms, ms, 1); });
  }
  void OnUpdate() override {
    Guard([this](uint32_t ms) { env_->GameUpdate(ms, ms, 1); });
  }
  void OnLateUpdate() override {
    Guard([this](uint32_t ms) { env_->GameLateUpdate(ms, ms, 1); });
  }
  void OnFocus(bool has_focus) override {
    Guard([this, has_focus](uint32_t) { has_focus ? env_->GameFocus() : env_->GamePause(); });
  }

 private:
  // Gives the call the milliseconds since the driver was made, cut to a whole number: 1.2345
  // seconds becomes 1234. An exception stops here instead of unwinding through the engine's frame,
  // and Quit carries the failure to the loop.
  template <class Call>
  void Guard(const Call& call) {
    const auto ms = static_cast<uint32_t>((host_.MonotonicSeconds() - start_) * 1000);
    try {
      call(ms);
    } catch (const std::exception& error) {
      std::cerr << "script error: " << error.what() << '\n';
      Engine::GetHost().Quit(kScriptFailure);
    }
  }

  std::shared_ptr<LuaTableEnv> env_;
  const Engine::Host& host_;
  double start_;
};

// Runs main.lua as source text; its result is the script environment.
std::shared_ptr<LuaTableEnv> LoadMain(App::Lua::LuaState& lua, const fs::path& game_dir) {
  lua_State* L = lua.Get();
  const std::string dir = game_dir.string();
  const std::string source = ReadFile(game_dir / "main.lua");
  // Lua errors raised by the calls inside have to surface as C++ exceptions for StartGame to catch
  // them, so the stack work runs under Protected.
  return App::Lua::Protected(L, [&] {
    lua_getglobal(L, "package");
    // Replaces the search path instead of extending it, so Lua files are looked for in the game
    // folder only: require "ui.menu" tries ui/menu.lua, then ui/menu/init.lua.
    lua_pushstring(L, (dir + "/?.lua;" + dir + "/?/init.lua").c_str());
    lua_setfield(L, -2, "path");
    // The leading @ makes Lua treat the chunk name as a file name, so error messages begin with
    // main.lua and the line.
    App::Lua::LoadSource(L, source, "@main.lua");
    lua_call(L, 0, 1);
    if (!lua_istable(L, -1)) throw Error("main.lua returns no table");
    return std::make_shared<LuaTableEnv>(App::Lua::Table(L, -1));
  });
}

void StartGame(App::Lua::LuaState& lua, const Options& options, Engine::Host& host) {
  try {
    std::shared_ptr<LuaTableEnv> env = LoadMain(lua, options.game_dir);
    env->GameInit();
    env->GameStart();
    Engine::SceneObject& object = Engine::SceneObject::Create("PexaPlayer");
    object.KeepAcrossScenes();
    // The driver is added last, so no frame callback reaches the script before GameInit and
    // GameStart have both returned; if either throws, there is no driver at all.
    object.Add<ScriptDriver>(std::move(env), host);
  } catch (const std::exception& error) {
    std::cerr << "script error: " << error.what() << '\n';
    host.Quit(kScriptFailure);
  }
}

int RunGame(const Options& options, const Json& launch) {
  // The sections "app" and "settings" are the player's own; they are taken out of a copy, because
  // the original is still read for both below.
  Json configs = launch;
  configs.erase("app");
  configs.erase("settings");
  AssignFromJson(TypeOf<Engine::DeploymentSettings>(), Engine::Settings(),
                 Member(launch, "settings").is_object() ? launch["settings"] : Json::object());

  const std::unique_ptr<Desktop::DesktopHost> opened = OpenHost(options, launch);
  Desktop::DesktopHost& host = *opened;
  // Asks the host and not the options, since a window that failed to open also leaves the game
  // headless.
  const bool headless = !host.HasWindow();
  {
    // The inner block destroys the script state and the runtime before the host, to which the
    // runtime and the callbacks hold references. The exit status is read after that.
    Engine::Runtime runtime(host);
    Engine::RegisterComponent<App::UIDataElement>("UIDataElement");
    App::Lua::LuaState lua;
    BindPlayer(lua.Get(), headless);
    // Whoever called the script logs the error; the player ends with it.
    lua.OnUncaughtError([&host](const std::string&) { host.Quit(kScriptFailure); });
    App::LaunchConfigGroup group = App::LaunchConfigGroup::FromJson(configs);
    // StartGame is a callback of the start-up sequence and may run during later frames, so lua,
    // options and host, captured by reference, must outlive the loop.
    App::WechatGameApp::Instance().Init(
        std::move(group), [&] { StartGame(lua, options, host); },
        [&] {
          std::cerr << "the start-up failed\n";
          // With a window the loop goes on after a failed start-up, until something else ends it;
          // headless, the failure itself ends it.
          if (headless) host.Quit(kScriptFailure);
        });
    CatchStopSignals();
    while (host.RunFrame(runtime)) {
      // The shell's convention for a signal: SIGINT, 2, gives 130 and SIGTERM, 15, gives 143. The
      // stored number is never reset, so Quit is repeated for each frame that still runs.
      if (const int signal = stop_signal.load()) host.Quit(128 + signal);
    }
  }
  return host.ExitStatus().value_or(0);
}

}  // namespace

int Run(const Options& options) {
  try {
    std::error_code error;
    if (!fs::is_directory(options.game_dir, error) || !FileExists(options.game_dir / "main.lua")) {
      throw Failure{kBadArguments, options.game_dir.string() + " holds no main.lua"};
    }
    const Json launch = ReadLaunch(options);
    // The inner try gives format and argument errors their context, and the Failure it throws is
    // caught by the outer one. Errors thrown by the script do not come this way, as StartGame and
    // ScriptDriver handle them.
    try {
      return RunGame(options, launch);
    } catch (const FormatError& bad) {
      throw Failure{kBadArguments, std::string("bad launch configuration: ") + bad.what()};
    } catch (const ArgumentError& bad) {
      throw Failure{kBadArguments, std::string("bad launch configuration: ") + bad.what()};
    }
  } catch (const Failure& failure) {
    std::cerr << failure.message << '\n';
    return failure.status;
  }
}

}  // namespace Pexa::Player
