/*
 * Advances a coroutine by at most one resume, passes on what it threw, and measures waits in game
 * time.
 */
#include "engine/task.h"

#include "engine/clock.h"

namespace Pexa::Engine {

bool Task::Step() {
  const bool done = Advance();
  RethrowError();
  return done;
}

bool Task::Advance() {
  if (IsDone()) return true;
  Wait*& wait = handle_.promise().wait;
  if (wait && !wait->IsOver()) return false;
  wait = nullptr;
  handle_.resume();
  return handle_.done();
}

void Task::RethrowError() {
  if (handle_ && handle_.promise().error) {
    // Cleared as it is thrown, so each error is delivered once.
    std::rethrow_exception(std::exchange(handle_.promise().error, nullptr));
  }
}

Seconds::Seconds(double seconds) : due_(Time() + seconds) {}

bool Seconds::IsOver() { return Time() >= due_; }

}  // namespace Pexa::Engine
