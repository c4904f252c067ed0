// Three ways to shape how often an operation runs when it is asked for again and again, all on
// the real time since start-up, so the game's time scale does not touch them. Queued and delayed
// runs happen on the main thread, in the engine's timers; a run that happens at once happens on the
// caller's thread. No shaper catches what an action throws, and each stays usable afterwards.
// A shaper must not outlive the engine.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "base/delegate.h"
#include "engine/timer.h"

namespace Pexa::PexaSpace {

// Runs its actions one at a time, `interval` seconds apart: the first at once, when the shaper is
// idle, and each later one at a firing of its timer. The first firing that finds nothing waiting
// makes it idle again. Any thread.
class SerialExecute {
 public:
  explicit SerialExecute(float interval) : _interval(interval) {}
  SerialExecute(const SerialExecute&) = delete;
  SerialExecute& operator=(const SerialExecute&) = delete;
  ~SerialExecute() { Cancel(); }

  void Execute(Action action);

  // One step: runs the first waiting action, or makes the shaper idle.
  void Action_();

  // Drops the waiting actions, and returns how many there were.
  int32_t Cancel();

 private:
  const float _interval;
  std::mutex _lock;
  std::deque<Action> _tasks;            // guarded by _lock
  std::optional<Engine::Timer> _timer;  // guarded by _lock; set while busy
};

// Collapses a burst of requests, none more than `delay` seconds after the one before, into one run
// of the last request's action, `delay` seconds after it. With executeFirst the first request of
// a burst also runs at once. With maxCount above 0 the maxCount-th request of a burst runs at once
// and ends the burst; that run happens inside the debouncer's lock, which the action may re-enter.
// Any thread.
class Debounce {
 public:
  explicit Debounce(bool executeFirst) : _executeFirst(executeFirst) {}
  Debounce(const Debounce&) = delete;
  Debounce& operator=(const Debounce&) = delete;
  ~Debounce();

  void Execute(Action action, float delay, int32_t maxCount);

 private:
  void Trailing(const Action& action, bool leading);
  void EndBurst();

  const bool _executeFirst;
  std::recursive_mutex _lock;
  int32_t _counter = 0;                 // guarded by _lock
  bool _block = false;                  // guarded by _lock; a burst is under way
  std::optional<Engine::Timer> _timer;  // guarded by _lock
};

// Runs a request only when more than `delay` seconds have passed since the request before it, run
// or dropped. Any thread.
class Throttle {
 public:
  explicit Throttle(float delay) : _delay(delay) {}

  void Execute(const Action& action);

 private:
  const float _delay;
  std::mutex _lock;
  double _last = -10000;  // guarded by _lock
};

}  // namespace Pexa::PexaSpace
