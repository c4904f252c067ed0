/*
 * Timers pass through two lists. Start appends to added_ under the mutex, BeginFrame moves those
 * entries to running_, and RunDue walks running_ without the lock. An action may therefore start a
 * timer during the walk without changing the vector under it; the new one waits for the next
 * BeginFrame.
 */
#include "engine/timer.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/console.h"
#include "engine/runtime_state.h"

namespace Pexa::Engine {

Timer Timer::Once(double seconds, Action action) {
  return Start(seconds, /*looped=*/false, std::move(action));
}

Timer Timer::Looped(double seconds, Action action) {
  return Start(seconds, /*looped=*/true, std::move(action));
}

Timer Timer::Start(double seconds, bool looped, Action action) {
  const std::shared_ptr<Entry> entry(
      new Entry{seconds, RealTime() + seconds, looped, std::move(action)});
  TimerList& list = State().timers;
  const std::scoped_lock lock(list.mutex_);
  list.added_.push_back(entry);
  Timer timer;
  timer.entry_ = entry;
  return timer;
}

void Timer::Cancel() {
  if (const std::shared_ptr<Entry> entry = entry_.lock()) entry->ended = true;
}

void TimerList::BeginFrame() { std::ranges::move(TakeAdded(), std::back_inserter(running_)); }

void TimerList::RunDue() {
  const double now = RealTime();
  for (const auto& entry : running_) {
    if (entry->ended || now < entry->due) continue;
    // Counts from this firing, not from the missed due time: a 1 s loop due at 10.0 but run at
    // 10.3 is next due at 11.3.
    entry->due = now + entry->duration;
    if (!entry->looped) entry->ended = true;
    LogErrors(entry->action);
  }
  std::erase_if(running_, [](const auto& entry) { return entry->ended.load(); });
}

void TimerList::Clear() {
  running_.clear();
  TakeAdded();
}

TimerList::Entries TimerList::TakeAdded() {
  const std::scoped_lock lock(mutex_);
  return std::exchange(added_, {});
}

}  // namespace Pexa::Engine
