#include "sdk/foundation/pexa_timmer.h"

#include <algorithm>
#include <exception>

#include "base/error.h"
#include "engine/clock.h"
#include "sdk/foundation/log.h"

namespace Pexa::PexaSpace {

TimmerEntity::TimmerEntity(TimerCallback callback, bool isLoop, int32_t times, int32_t delay,
                           int32_t interval, bool isReal)
    : callback_(std::move(callback)),
      isLoop_(isLoop),
      times_(times),
      delay_(delay),
      interval_(interval),
      isReal_(isReal) {
  if (!callback_) throw ArgumentError("定时器回调不能为null");
  if (times_ == 0) throw ArgumentError("循环次数不合法，当前传入的循环次数为：{}", times_);
  nextTime_ = Clock() + delay_ + (isLoop_ ? interval_ : 0);
}

double TimmerEntity::Clock() const { return isReal_ ? Engine::RealTime() : Engine::Time(); }

void PexaTimmer::StartTimmer() {
  const std::scoped_lock lock(obj);
  timmers.clear();
  deleteTimmers.clear();
  removedTimmers.clear();
  started_ = true;
}

void PexaTimmer::AddTimmer(std::shared_ptr<TimmerEntity> entity) {
  const std::scoped_lock lock(obj);
  RequireStarted();
  if (entity) timmers.push_back(std::move(entity));
}

void PexaTimmer::RemoveTimmer(std::shared_ptr<TimmerEntity> entity) {
  const std::scoped_lock lock(obj);
  RequireStarted();
  if (entity) removedTimmers.push_back(std::move(entity));
}

std::vector<std::shared_ptr<TimmerEntity>> PexaTimmer::Timers() const {
  const std::scoped_lock lock(obj);
  return timmers;
}

void PexaTimmer::OnFixedUpdate() { Tick(); }

void PexaTimmer::OnUpdate() {
  if (Engine::TimeScale() == 0) Tick();
}

void PexaTimmer::Tick() {
  const std::scoped_lock lock(obj);
  if (!started_) return;
  for (Entities* queue : {&deleteTimmers, &removedTimmers}) {
    for (const auto& entity : *queue) {
      if (const auto found = std::ranges::find(timmers, entity); found != timmers.end()) {
        timmers.erase(found);
      }
    }
    queue->clear();
  }
  // A callback may add timers, which moves the list: walk the ones that were there by index.
  const size_t count = timmers.size();
  for (size_t i = 0; i < count && i < timmers.size(); ++i) {
    const std::shared_ptr<TimmerEntity> entity = timmers[i];
    const double reading = entity->Clock();
    if (reading <= entity->nextTime_) continue;
    try {
      entity->callback_();
    } catch (const std::exception& error) {
      Log::e("{}", error.what());
    } catch (...) {
      Log::e("a timer's callback threw an unknown exception");
    }
    entity->nextTime_ = reading + entity->interval_;
    ReduceTime(entity);
  }
}

void PexaTimmer::ReduceTime(const std::shared_ptr<TimmerEntity>& entity) {
  if (!entity->isLoop_) {
    deleteTimmers.push_back(entity);
  } else if (entity->times_ > 0 && --entity->times_ == 0) {
    deleteTimmers.push_back(entity);
  }
}

void PexaTimmer::RequireStarted() const {
  if (!started_) throw StateError("the SDK's timer service has not been started");
}

}  // namespace Pexa::PexaSpace
