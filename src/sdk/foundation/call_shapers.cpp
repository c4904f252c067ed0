#include "sdk/foundation/call_shapers.h"

#include "engine/clock.h"

namespace Pexa::PexaSpace {

void SerialExecute::Execute(Action action) {
  bool startNow = false;
  {
    const std::scoped_lock lock(_lock);
    if (!_timer) {
      _timer = Engine::Timer::Looped(_interval, [this] { Action_(); });
      startNow = true;
    }
    _tasks.push_back(std::move(action));
  }
  if (startNow) Action_();
}

void SerialExecute::Action_() {
  Action action;
  {
    const std::scoped_lock lock(_lock);
    if (_tasks.empty()) {
      if (_timer) _timer->Cancel();
      _timer.reset();
      return;
    }
    action = std::move(_tasks.front());
    _tasks.pop_front();
  }
  CallIfSet(action);
}

int32_t SerialExecute::Cancel() {
  const std::scoped_lock lock(_lock);
  if (_timer) _timer->Cancel();
  _timer.reset();
  const auto count = static_cast<int32_t>(_tasks.size());
  _tasks.clear();
  return count;
}

Debounce::~Debounce() {
  const std::scoped_lock lock(_lock);
  if (_timer) _timer->Cancel();
}

void Debounce::Execute(Action action, float delay, int32_t maxCount) {
  bool leading = false;
  {
    const std::scoped_lock lock(_lock);
    leading = !_block && _executeFirst;
    if (_timer) _timer->Cancel();
    _block = true;
    _timer = Engine::Timer::Once(delay, [this, action, leading] { Trailing(action, leading); });
    if (maxCount >= 1 && _counter >= maxCount - 1) {
      EndBurst();
      CallIfSet(action);
      return;
    }
    ++_counter;
  }
  if (leading) CallIfSet(action);
}

void Debounce::Trailing(const Action& action, bool leading) {
  {
    const std::scoped_lock lock(_lock);
    EndBurst();
  }
  if (!leading) CallIfSet(action);
}

void Debounce::EndBurst() {
  if (_timer) _timer->Cancel();
  _timer.reset();
  _counter = 0;
  _block = false;
}

void Throttle::Execute(const Action& action) {
  bool runs = false;
  {
    const std::scoped_lock lock(_lock);
    const double now = Engine::RealTime();
    runs = now - _last > _delay;
    _last = now;
  }
  if (runs) CallIfSet(action);
}

}  // namespace Pexa::PexaSpace
