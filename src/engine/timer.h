// Timers on real time that fire on the main thread, at most once a frame.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "base/delegate.h"

namespace Pexa::Engine {

// A handle on a timer. Dropping it leaves the timer running. Any thread.
class Timer {
 public:
  // A handle on no timer.
  Timer() = default;

  // The timer counts from now, and can first fire in the next frame. A looped one counts again
  // from each firing.
  static Timer Once(double seconds, Action action);
  static Timer Looped(double seconds, Action action);

  // The action does not start afterwards. Harmless for a timer that has ended.
  void Cancel();

 private:
  friend class TimerList;

  struct Entry {
    double duration;
    double due;
    bool looped;
    Action action;
    std::atomic<bool> ended = false;
  };

  static Timer Start(double seconds, bool looped, Action action);

  std::weak_ptr<Entry> entry_;
};

// The Runtime's list of timers.
class TimerList {
 public:
  void BeginFrame();
  void RunDue();
  void Clear();

 private:
  friend class Timer;
  using Entries = std::vector<std::shared_ptr<Timer::Entry>>;

  Entries TakeAdded();

  std::mutex mutex_;
  Entries added_;  // guarded by mutex_
  Entries running_;
};

}  // namespace Pexa::Engine
