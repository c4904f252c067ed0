/*
 * Joins SDL's window and events to the runtime's frames. RunFrame drains the waiting events, runs
 * the runtime's frame, and only then settles the pointer and the text input, draws and waits, so
 * the picture shows what the events brought about. Drawing goes to a surface in memory that the
 * window and the screenshots share, which is how a headless host can still write a picture.
 */
#include "desktop/desktop_host.h"

#include <chrono>
#include <optional>
#include <thread>

#include "desktop/audio.h"
#include "desktop/event_router.h"
#include "desktop/layout.h"
#include "desktop/painter.h"
#include "desktop/pictures.h"
#include "desktop/sdl.h"
#include "desktop/typesetter.h"
#include "desktop/url_opener.h"
#include "engine/console.h"

namespace Pexa::Desktop {
namespace {

using Window = CHandle<SDL_Window, SDL_DestroyWindow>;
using SteadyClock = std::chrono::steady_clock;

// Called while Parts builds its sdl member, so that the hints are in place before SDL starts.
uint32_t Subsystems(const DesktopOptions& options) {
  // A library must leave the process's signals to the program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // Video brings SDL's events with it, so RunFrame can poll in both cases, and a headless host
  // needs no display.
  return options.headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO;
}

Window OpenWindow(const DesktopOptions& options, const std::string& app_name) {
  if (options.headless) return nullptr;
  const std::string& title = options.title.empty() ? app_name : options.title;
  Window window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 options.screen.width, options.screen.height,
                                 SDL_WINDOW_RESIZABLE));
  if (!window) throw SdlError("cannot open a window");
  // Text input starts with the window; it belongs to a field that has the keyboard.
  SDL_StopTextInput();
  return window;
}

}  // namespace

// The order of the members matters: they are built from the top down and destroyed from the bottom
// up. The options come first because the others read them, the typesetter comes before the router
// and the painter that use it, and the window goes before SDL shuts down.
struct DesktopHost::Parts {
  Parts(DesktopOptions chosen, const std::string& app_name)
      : options(std::move(chosen)),
        sdl(Subsystems(options)),
        typesetter(options.font_file),
        opener(options.opener),
        window(OpenWindow(options, app_name)),
        screen(options.screen) {
    // The window may not get the size that was asked for.
    if (window) SDL_GetWindowSize(window.get(), &screen.width, &screen.height);
  }

  // Draws the scene on the frame, which follows the screen's size.
  void Draw() {
    if (!frame || frame->w != screen.width || frame->h != screen.height) {
      frame = CreateSurface(screen.width, screen.height);
    }
    const ScreenLayout layout(screen, typesetter);
    painter.Draw(*frame, layout, router.OpenDropdown());
  }

  void Show() {
    // A window that is minimised, or as small as nothing, shows nothing.
    if ((SDL_GetWindowFlags(window.get()) & SDL_WINDOW_MINIMIZED) != 0 || screen.width <= 0 ||
        screen.height <= 0) {
      return;
    }
    Draw();
    // Fetched anew for each frame, because SDL drops the window's surface when the window changes
    // size.
    SDL_Surface* shown = SDL_GetWindowSurface(window.get());
    if (!shown || SDL_BlitSurface(frame.get(), nullptr, shown, nullptr) != 0 ||
        SDL_UpdateWindowSurface(window.get()) != 0) {
      throw SdlError("cannot show the frame");
    }
  }

  void WaitForNextFrame() {
    if (options.fps <= 0) return;
    const auto period = std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(1.0 / options.fps));
    // At 60 frames a second the period is about 16.7 ms. If the last frame was due at 100 ms and
    // it is now 105, the next is due at 116.7; if it is already 130, the frame goes on at once and
    // the one after is due at 146.7.
    const auto now = SteadyClock::now();
    // A frame that ran late is not caught up on.
    next_frame = std::max(next_frame + period, now);
    std::this_thread::sleep_until(next_frame);
  }

  DesktopOptions options;
  SdlSubsystem sdl;
  Typesetter typesetter;
  EventRouter router{typesetter};
  Painter painter{typesetter};
  UrlOpener opener;
  Window window;
  Surface frame;
  Engine::ScreenSize screen;
  std::optional<SdlSubsystem> audio;
  bool audio_tried = false;
  SteadyClock::time_point next_frame = SteadyClock::now();
};

// The base is built before the options are moved into Parts, so reading the clock from them is in
// order. The info has been moved by then, hence Info().
DesktopHost::DesktopHost(Engine::HostInfo info, DesktopOptions options)
    : HeadlessHost(std::move(info), options.clock),
      parts_(std::make_unique<Parts>(std::move(options), Info().app_name)) {}

DesktopHost::~DesktopHost() = default;

bool DesktopHost::RunFrame(Engine::Runtime& runtime) {
  Parts& parts = *parts_;
  for (SDL_Event event; SDL_PollEvent(&event) != 0;) {
    if (event.type == SDL_QUIT) {
      // The loop and the rest of the frame still run; the test of ExitStatus at the end is what
      // reports the quit.
      Quit(0);
    } else if (event.type == SDL_WINDOWEVENT) {
      const SDL_WindowEvent& change = event.window;
      if (change.event == SDL_WINDOWEVENT_SIZE_CHANGED) parts.screen = {change.data1, change.data2};
      if (change.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        Engine::LogErrors([&] { runtime.SetFocus(true); });
      }
      if (change.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        Engine::LogErrors([&] { runtime.SetFocus(false); });
      }
    } else {
      parts.router.Handle(event, parts.screen);
    }
  }
  runtime.RunFrame();
  parts.opener.Reap();
  Engine::LogErrors([&] {
    parts.router.EndEvents(parts.screen);
    if (parts.window) parts.Show();
  });
  // Comes after the frame's last uses of the typesetter, in the router's layouts and in the
  // drawing.
  parts.typesetter.EndFrame();
  parts.WaitForNextFrame();
  return !ExitStatus();
}

bool DesktopHost::HasWindow() const { return parts_->window != nullptr; }

Engine::ScreenSize DesktopHost::Screen() const { return parts_->screen; }

// Without a question mark, find gives npos and substr keeps the whole address.
void DesktopHost::OpenUrl(std::string_view url) {
  // The query may hold a login token.
  Engine::Console::Log(fmt::format("Opening {}", url.substr(0, url.find('?'))));
  try {
    parts_->opener.Open(url);
  } catch (const Error& error) {
    Engine::Console::Warning(error.what());
  }
}

std::unique_ptr<Engine::AudioOutput> DesktopHost::CreateAudioOutput() {
  Parts& parts = *parts_;
  // The flag is set before the attempt, so a failure is warned of once and not tried again.
  if (!std::exchange(parts.audio_tried, true)) {
    try {
      parts.audio.emplace(SDL_INIT_AUDIO);
    } catch (const IoError& error) {
      Engine::Console::Warning(fmt::format("{}; sounds stay silent", error.what()));
    }
  }
  return parts.audio ? CreateSdlVoice() : HeadlessHost::CreateAudioOutput();
}

void DesktopHost::Screenshot(const fs::path& png_file) {
  parts_->Draw();
  // A bare file name has no parent path, and so no folder to create.
  if (png_file.has_parent_path()) CreateFolder(png_file.parent_path());
  WritePng(*parts_->frame, png_file);
}

}  // namespace Pexa::Desktop
