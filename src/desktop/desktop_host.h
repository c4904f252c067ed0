// The engine's host on a Linux desktop: a window that shows the scene's views and takes the mouse,
// the keyboard and the input method, with sound. Headless, it opens no window and draws only for
// screenshots. Main thread, but for what Engine::Host allows on any thread.
//
//   Desktop::DesktopHost host(info, {.screen = {720, 1280}});
//   Engine::Runtime runtime(host);
//   ... build the game's first view ...
//   while (host.RunFrame(runtime)) {}
//   return host.ExitStatus().value_or(0);
#pragma once

#include <memory>
#include <string>

#include "engine/headless_host.h"
#include "engine/runtime.h"

namespace Pexa::Desktop {

struct DesktopOptions {
  // The window's size at first, and the screen's for good when headless.
  Engine::ScreenSize screen;
  bool headless = false;
  // Frames a second; 0 runs them as fast as they come.
  int fps = 60;
  // The window's title; the app's name when empty.
  std::string title;
  // The font of every text whose style names none: a TrueType file or collection.
  fs::path font_file = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  // The program that shows an address in the browser.
  std::string opener = "xdg-open";
  Engine::HeadlessHost::Clock clock = Engine::HeadlessHost::Clock::Real;
};

class DesktopHost final : public Engine::HeadlessHost {
 public:
  // Throws IoError when the window cannot be opened, as without a display, or the font cannot be
  // read. One host at a time in a process.
  DesktopHost(Engine::HostInfo info, DesktopOptions options);
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;
  ~DesktopHost() override;

  // Hands the events that have come to the scene, runs the runtime's frame, shows it and waits
  // until the next one is due. Returns false once Quit has been asked for; ExitStatus then holds
  // the status. Closing the window asks for Quit(0).
  bool RunFrame(Engine::Runtime& runtime);

  // Whether a window is open: false when headless.
  bool HasWindow() const;

  // The window's size; its safe area is the whole of it.
  Engine::ScreenSize Screen() const override;
  // Hands the address to the opener as its one argument, and logs it without its query. An
  // address without a scheme, or an opener that cannot start, is logged as a warning.
  void OpenUrl(std::string_view url) override;
  // A voice of SDL's sound. Without a sound device it is silent, but plays for as long as each
  // clip lasts.
  std::unique_ptr<Engine::AudioOutput> CreateAudioOutput() override;
  // Draws the scene as it stands and writes it, creating its folder. Throws IoError.
  void Screenshot(const fs::path& png_file) override;

 private:
  struct Parts;

  std::unique_ptr<Parts> parts_;
};

}  // namespace Pexa::Desktop
