#include "core/timer_manager.h"

#include <mutex>
#include <thread>

#include "base/error.h"
#include "base/raii.h"
#include "core/log.h"
#include "core/time_kit.h"
#include "engine/run_state.h"
#include "engine/runtime.h"

namespace Pexa::QuolvanCore {

SystemGetTime::SystemGetTime() : _startTime(TimeKit::CurrentTimeMillis()) {}

float SystemGetTime::GetTime() {
  return static_cast<float>(TimeKit::CurrentTimeMillis() - _startTime) / 1000.0f;
}

namespace TimerManager {

namespace {

using Slot = std::shared_ptr<Timer>;

struct Timers {
  std::mutex mutex;  // guards the two below
  QVList<Slot> _timerList;
  std::shared_ptr<IGetTime> _getTime;
  std::mutex walk;  // one walker at a time
};

// Whether this thread is walking the list, so that a callback's own Update returns at once.
thread_local bool walking = false;

Timers& GetTimers() {
  static Engine::PerRun<Timers> timers;
  return *timers;
}

// The device-clock thread. It stops when the engine shuts down or the process ends.
class TimerThread {
 public:
  static TimerThread& Get() {
    static TimerThread thread;
    return thread;
  }

  void Start() {
    std::unique_lock lock(mutex_);
    if (thread_.joinable() && !thread_.get_stop_token().stop_requested()) return;
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) return;
    std::jthread stopped = std::move(thread_);
    lock.unlock();
    if (stopped.joinable()) stopped.join();
    lock.lock();
    if (thread_.joinable()) return;
    // The logger's state must outlive this object, which joins the thread at exit.
    Log::Detail::Logger();
    thread_ = std::jthread([](std::stop_token stop) {
      while (!stop.stop_requested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        try {
          Update();
        } catch (const std::exception& error) {
          Log::Error(error, "timer callback failed");
        } catch (...) {
          Log::Error("timer callback failed");
        }
      }
    });
    if (Engine::IsRunning()) Engine::AtShutdown([] { Get().Stop(); });
  }

  // Ends the thread after its present walk. Called from the thread itself, it is joined later.
  void Stop() {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) return;
    thread_.request_stop();
    if (thread_.get_id() == std::this_thread::get_id()) return;
    const std::jthread stopped = std::move(thread_);
    lock.unlock();
  }  // joined here, outside the lock

  ~TimerThread() { Stop(); }

 private:
  std::mutex mutex_;
  std::jthread thread_;
};

std::shared_ptr<IGetTime> Clock(Timers& timers) {
  if (!timers._getTime) throw StateError("the timers have no clock: call TimerManager::Init");
  return timers._getTime;
}

// Empties the slots whose timer matches.
template <class Matches>
void Empty(Matches matches) {
  Timers& timers = GetTimers();
  const std::scoped_lock lock(timers.mutex);
  for (int32_t i = timers._timerList.Size() - 1; i >= 0; --i) {
    if (const Slot& slot = timers._timerList[i]; slot && matches(*slot)) timers._timerList[i] = {};
  }
}

}  // namespace

void Init(std::shared_ptr<IGetTime> getTime) {
  const bool device_clock = dynamic_cast<SystemGetTime*>(getTime.get()) != nullptr;
  {
    Timers& timers = GetTimers();
    const std::scoped_lock lock(timers.mutex);
    timers._getTime = std::move(getTime);
  }
  // Only the device clock may be read off the main thread.
  if (device_clock) {
    TimerThread::Get().Start();
  } else {
    TimerThread::Get().Stop();
  }
}

void AddTimer(float delay, CallBack call, bool once, bool ignoreScale, int32_t customParam) {
  Timers& timers = GetTimers();
  const std::scoped_lock lock(timers.mutex);
  auto timer = std::make_shared<Timer>(std::move(call), delay, once, ignoreScale, customParam);
  timer->Reset(*Clock(timers));
  timers._timerList.Add(std::move(timer));
}

void RemoveTimer(const CallBack& call) {
  Empty([&](const Timer& timer) { return timer.Call() == call; });
}

bool ContainsTimer(int32_t customParam) {
  Timers& timers = GetTimers();
  const std::scoped_lock lock(timers.mutex);
  return timers._timerList.IndexOf(
             [&](const Slot& slot) { return slot->customParam() == customParam; }) >= 0;
}

void RemoveAllTimer(int32_t customParam) {
  Empty([&](const Timer& timer) { return timer.customParam() == customParam; });
}

void Update() {
  if (walking) return;  // a callback's Update: the running walk goes on
  Timers& timers = GetTimers();
  const std::scoped_lock walk(timers.walk);
  walking = true;
  const ScopeExit walked([] { walking = false; });
  std::unique_lock lock(timers.mutex);
  for (int32_t i = timers._timerList.Size() - 1; i >= 0; --i) {
    // A callback may have removed timers, or all of them.
    if (i >= timers._timerList.Size()) continue;
    const Slot timer = timers._timerList[i];
    if (!timer) {
      timers._timerList.RemoveAt(i);
      continue;
    }
    const std::shared_ptr<IGetTime> clock = Clock(timers);
    if (!timer->IsReset(*clock)) continue;
    lock.unlock();
    CallIfSet(timer->Call());
    lock.lock();
    if (i >= timers._timerList.Size() || timers._timerList[i] != timer) continue;
    if (timer->Once()) {
      timers._timerList[i] = {};
    } else {
      timer->Reset(*clock);
    }
  }
}

void Dispose() {
  Timers& timers = GetTimers();
  const std::scoped_lock lock(timers.mutex);
  for (int32_t i = timers._timerList.Size() - 1; i >= 0; --i) timers._timerList.RemoveAt(i);
  timers._timerList.Clear();
}

int32_t Count() {
  Timers& timers = GetTimers();
  const std::scoped_lock lock(timers.mutex);
  return timers._timerList.Size();
}

}  // namespace TimerManager

}  // namespace Pexa::QuolvanCore
