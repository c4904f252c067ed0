// The SDK's timer service: timers in whole seconds of game time or of real time, which fire in the
// engine's fixed step on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "sdk/foundation/pexa_ui.h"

namespace Pexa::PexaSpace {

class PexaTimmer;

// One timer. Its user keeps it to remove it again. Main thread, since it reads the clock.
class TimmerEntity {
 public:
  using TimerCallback = std::function<void()>;

  // Fires a one-shot timer once, `delay` seconds from now. A repeating one fires first after
  // `delay` + `interval` seconds and then every `interval` seconds, `times` times or, when `times`
  // is below 0, for ever. Throws ArgumentError for an empty callback and for `times` 0.
  TimmerEntity(TimerCallback callback, bool isLoop, int32_t times, int32_t delay, int32_t interval,
               bool isReal);

  bool IsLoop() const { return isLoop_; }
  int32_t Delay() const { return delay_; }
  int32_t Interval() const { return interval_; }
  bool IsReal() const { return isReal_; }
  // The firings left to a repeating timer.
  int32_t Times() const { return times_; }
  // It fires at the first tick whose clock reads more than this.
  double NextTime() const { return nextTime_; }

 private:
  friend class PexaTimmer;

  double Clock() const;

  TimerCallback callback_;
  bool isLoop_;
  int32_t times_;
  int32_t delay_;
  int32_t interval_;
  bool isReal_;
  double nextTime_ = 0;
};

class PexaTimmer : public PexaSingleUI<PexaTimmer> {
 public:
  static constexpr PexaResTypeAttr ResType{PexaResType::NewObject};
  static constexpr PexaResPathAttr ResPath{"pexa_timmer"};

  // Starts the service with no timers. Until then AddTimmer and RemoveTimmer throw StateError.
  void StartTimmer();

  // Any thread; each waits for a tick that is under way, unless a callback of that tick calls it.
  // A timer added while a tick runs first counts in the next one. Null changes nothing.
  void AddTimmer(std::shared_ptr<TimmerEntity> entity);
  // The timer fires no more after the current tick, and leaves at the start of the next.
  void RemoveTimmer(std::shared_ptr<TimmerEntity> entity);

  // The timers in the live list, in the order they were added. Any thread.
  std::vector<std::shared_ptr<TimmerEntity>> Timers() const;

 protected:
  void OnFixedUpdate() override;
  // Without game time there is no fixed step, and real-time timers must still fire.
  void OnUpdate() override;

 private:
  using Entities = std::vector<std::shared_ptr<TimmerEntity>>;

  void Tick();
  void ReduceTime(const std::shared_ptr<TimmerEntity>& entity);
  void RequireStarted() const;

  mutable std::recursive_mutex obj;
  bool started_ = false;    // guarded by obj
  Entities timmers;         // guarded by obj
  Entities deleteTimmers;   // guarded by obj
  Entities removedTimmers;  // guarded by obj
};

}  // namespace Pexa::PexaSpace
