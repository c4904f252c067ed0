// Clocks and the core timer list. The game's application object is the usual clock: it passes
// itself to TimerManager::Init and calls TimerManager::Update once a frame on the main thread.
// With a SystemGetTime clock a background thread updates the list every millisecond instead.
//
// The list has a lock, so timers may be added and removed from any thread, and from inside a
// callback: a removal empties the slot, which a later walk drops; a timer added during a walk is
// first looked at by the next one. Callbacks run on the thread that updates, without the lock.
#pragma once

#include <cstdint>
#include <memory>

#include "core/event.h"

namespace Pexa::QuolvanCore {

// Seconds on two clocks: one that follows the game's time scale and one that does not.
class IGetTime {
 public:
  virtual ~IGetTime() = default;
  virtual float GetTime() = 0;
  virtual float GetUnscaledTime() = 0;
};

// The device clock: seconds since construction on both clocks.
class SystemGetTime : public IGetTime {
 public:
  SystemGetTime();
  float GetTime() override;
  float GetUnscaledTime() override { return GetTime(); }

 private:
  int64_t _startTime;
};

class Timer {
 public:
  Timer(CallBack call, float delay, bool once, bool ignoreScale, int32_t customParam)
      : _call(std::move(call)),
        _delay(delay),
        _once(once),
        _ignoreScale(ignoreScale),
        _customParam(customParam) {}

  const CallBack& Call() const { return _call; }
  float Delay() const { return _delay; }
  bool Once() const { return _once; }
  bool IgnoreScale() const { return _ignoreScale; }
  int32_t customParam() const { return _customParam; }

  // Due `Delay()` seconds after this reading of the clock.
  void Reset(IGetTime& getTime) { _endTime = Now(getTime) + _delay; }
  // Whether the clock has reached the end time.
  bool IsReset(IGetTime& getTime) const { return Now(getTime) >= _endTime; }

 private:
  float Now(IGetTime& getTime) const {
    return _ignoreScale ? getTime.GetUnscaledTime() : getTime.GetTime();
  }

  CallBack _call;
  float _delay;
  float _endTime = 0;
  bool _once;
  bool _ignoreScale;
  int32_t _customParam;
};

namespace TimerManager {

// Stores the clock. A SystemGetTime starts the timer thread unless it runs already; the thread
// logs what a callback throws through the core logger and goes on, and it is joined when the
// engine shuts down or the process ends. Any other clock ends the thread, since the game's clock
// belongs to the main thread.
void Init(std::shared_ptr<IGetTime> getTime);

// Throws StateError before Init.
void AddTimer(float delay, CallBack call, bool once, bool ignoreScale, int32_t customParam);
// Empties every slot whose callback is this one.
void RemoveTimer(const CallBack& call);
bool ContainsTimer(int32_t customParam);
void RemoveAllTimer(int32_t customParam);

// Runs the due timers, from the last slot to the first: a one-shot timer is emptied, a repeating
// one is due again its delay after its callback returned. What a callback throws ends the walk
// and reaches the caller; that timer is due again at the next walk. Throws StateError before
// Init when there is a timer. One walk at a time: a call from another thread during a walk waits
// for it, and a callback's own call does nothing.
void Update();

// Removes every timer; the clock and the timer thread stay.
void Dispose();

// The number of slots, emptied ones included.
int32_t Count();

}  // namespace TimerManager

}  // namespace Pexa::QuolvanCore
