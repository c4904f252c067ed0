// pexa-player GAME_DIR [--data DIR] [--launch FILE] [--headless] [--fps N]
#include <CLI/CLI.hpp>

#include "player.h"

int main(int argc, char** argv) {
  Pexa::Player::Options options;
  CLI::App app("Runs a game folder: launch.json, main.lua, streaming/ and resources/.",
               "pexa-player");
  std::string game_dir;
  std::string data_dir;
  std::string launch_file;
  app.add_option("GAME_DIR", game_dir, "the game folder")->required();
  app.add_option("--data", data_dir, "the persistent data folder");
  app.add_option("--launch", launch_file, "the launch configuration, in place of launch.json");
  app.add_flag("--headless", options.headless, "run without a window");
  app.add_option("--fps", options.fps, "frames a second")->check(CLI::Range(1, 1000));
  // CLI11 throws for a help request too: app.exit prints the text and gives 0 for it, while its
  // varied codes for real mistakes become the one status kBadArguments.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : Pexa::Player::kBadArguments;
  }
  options.game_dir = game_dir;
  // An option left out leaves an empty string here; the optional then stays unset, and the player
  // falls back to its default inside the game folder.
  if (!data_dir.empty()) options.data_dir = data_dir;
  if (!launch_file.empty()) options.launch_file = launch_file;
  return Pexa::Player::Run(options);
}
