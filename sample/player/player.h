// The sample player: the game's launcher, application object and script environment in one thin
// program that uses only what any game could. It opens a window (headless without a display or
// with --headless, still drawing for screenshots), reads the game folder, runs the start-up
// sequence, and on onInit runs main.lua, whose table is the script environment.
#pragma once

#include <filesystem>
#include <optional>

namespace Pexa::Player {

namespace fs = std::filesystem;

// The exit status for bad arguments or an unreadable game folder.
inline constexpr int kBadArguments = 2;
// After an uncaught script error, or a start-up that failed while headless.
inline constexpr int kScriptFailure = 1;

struct Options {
  fs::path game_dir;
  std::optional<fs::path> data_dir;     // the persistent data folder
  std::optional<fs::path> launch_file;  // in place of GAME_DIR/launch.json
  bool headless = false;
  int fps = 60;
};

// Runs the game until the script quits; gives the exit status.
int Run(const Options& options);

}  // namespace Pexa::Player
