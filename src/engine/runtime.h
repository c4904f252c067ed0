// The frame loop, and the life of everything in the engine layer.
#pragma once

#include <memory>
#include <string>

#include "base/delegate.h"
#include "engine/host.h"

namespace Pexa::Engine {

struct RuntimeState;

// A process has one Runtime, and the thread that creates it is the main thread. The host must
// outlive it.
class Runtime {
 public:
  // Creates the persistent data folder. Throws IoError, or StateError when one is running already.
  explicit Runtime(Host& host);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Destroys the scene with its tasks and requests, runs the shutdown actions, resets the
  // process-wide state (engine/run_state.h), and saves the preferences.
  ~Runtime();

  // Runs one frame: posted actions, web transfers, fixed steps, updates, timers, tasks and late
  // updates, in that order. Then it frees what was destroyed and saves changed preferences. What a
  // callback throws is logged, and the frame goes on.
  void RunFrame();

  // The host calls this, between frames, when the app gains or loses the focus.
  void SetFocus(bool has_focus);

 private:
  std::unique_ptr<RuntimeState> state_;
};

// Whether a Runtime exists. Any thread.
bool IsRunning();

// Runs an action on the main thread at the start of the next frame. It is dropped if that frame
// never comes. Any thread.
void Post(Action action);

// Delivers a message, in the next frame, to the components of the active object of that name. This
// is how Java and a host page reach the game. Any thread.
void SendMessage(std::string object_name, std::string method, std::string argument);

// Runs an action when the Runtime ends, after the scene is gone and while the host is still there;
// the last one added runs first. Whoever starts a thread joins it here. Any thread.
void AtShutdown(Action action);

}  // namespace Pexa::Engine
