#include "core/event.h"

#include <algorithm>

#include "base/raii.h"

namespace Pexa::QuolvanCore {

void QVEvent::AddEvent(EnumKey type, EventCallBack callBack) {
  QVList<EventCallBack>& listeners = _eventDic[type];
  listeners.Remove(callBack);
  listeners.Add(callBack);
  OnAddEvent(type, callBack);
}

void QVEvent::RemoveEvent(EnumKey type, const EventCallBack& callBack) {
  if (const auto found = _eventDic.find(type); found != _eventDic.end()) {
    found->second.Remove(callBack);
  }
  OnRemoveEvent(type, callBack);
}

void QVEvent::RemoveEvent(EnumKey type) { _eventDic.erase(type); }

void QVEvent::RemoveEvent() { _eventDic.clear(); }

void QVEvent::DispatchEvent(EnumKey type, const EventArgs& args) {
  if (const auto found = _eventDic.find(type); found != _eventDic.end()) {
    std::vector<EventCallBack> listeners;
    for (const EventCallBack& listener : found->second) listeners.push_back(listener);
    for (auto listener = listeners.rbegin(); listener != listeners.rend(); ++listener) {
      // A listener may have removed this one, or the whole key, or the bus's listeners.
      const auto current = _eventDic.find(type);
      if (current == _eventDic.end()) break;
      if (current->second.Contains(*listener)) (*listener)(args);
    }
  }
  if (const QVEventLuaHelper hook = CSDispatchEventHandler) hook(type, args);
}

bool QVEvent::ContainedEvent(EnumKey type) const {
  const auto found = _eventDic.find(type);
  return found != _eventDic.end() && found->second.Size() > 0;
}

bool QVEvent::ContainedEvent(EnumKey type, const EventCallBack& callBack) const {
  const auto found = _eventDic.find(type);
  return found != _eventDic.end() && found->second.Contains(callBack);
}

void QVEvent::Queue::Put(const EnumKey& key, EventArgs value) {
  if (!args.contains(key)) keys.push_back(key);
  args.insert_or_assign(key, std::move(value));
}

void QVEvent::DispatchEventAsyn(EnumKey type, EventArgs args) {
  const std::scoped_lock lock(mutex_);
  const auto dispatched = asynEventWaitList.keys.begin() + static_cast<ptrdiff_t>(drained_);
  if (draining_ && std::find(asynEventWaitList.keys.begin(), dispatched, type) != dispatched) {
    next_.Put(type, std::move(args));
  } else {
    asynEventWaitList.Put(type, std::move(args));
  }
}

void QVEvent::Update() {
  std::unique_lock lock(mutex_);
  if (draining_) return;  // a listener's Update: the running drain goes on
  draining_ = true;
  bool completed = false;
  const ScopeExit finish([&] {
    if (!lock.owns_lock()) lock.lock();
    if (completed) asynEventWaitList = {};
    for (EnumKey& key : next_.keys) asynEventWaitList.Put(key, std::move(next_.args.at(key)));
    next_ = {};
    draining_ = false;
    drained_ = 0;
  });
  while (drained_ < asynEventWaitList.keys.size()) {
    const EnumKey key = asynEventWaitList.keys[drained_++];
    const EventArgs args = asynEventWaitList.args.at(key);
    // Listeners run without the lock, so that any thread may post meanwhile.
    lock.unlock();
    DispatchEvent(key, args);
    lock.lock();
  }
  completed = true;
}

void QVEvent::Dispose() {
  RemoveEvent();
  {
    const std::scoped_lock lock(mutex_);
    asynEventWaitList = {};
    next_ = {};
    drained_ = 0;
  }
  OnDispose();
}

struct AsyncCombiner::AsyncHandle::State {
  std::vector<CallBack> _completionCallBacks;
  std::vector<bool> _asyncHandles;
  bool running = false;
};

AsyncCombiner::AsyncCombiner() : state_(std::make_shared<AsyncHandle::State>()) {}

AsyncCombiner::AsyncHandle AsyncCombiner::CreateAsyncHandle() {
  state_->_asyncHandles.push_back(false);
  return AsyncHandle(state_, static_cast<int32_t>(state_->_asyncHandles.size() - 1));
}

void AsyncCombiner::AddCompletionCall(CallBack call) {
  state_->_completionCallBacks.push_back(std::move(call));
}

void AsyncCombiner::RefreshAsyncHandles() {
  AsyncHandle::State& state = *state_;
  if (state.running || std::ranges::find(state._asyncHandles, false) != state._asyncHandles.end()) {
    return;
  }
  state.running = true;
  const std::shared_ptr<AsyncHandle::State> keep = state_;  // a callback may drop this combiner
  size_t done = 0;
  const ScopeExit forget([&] {
    state._completionCallBacks.erase(
        state._completionCallBacks.begin(),
        state._completionCallBacks.begin() + static_cast<ptrdiff_t>(done));
    state.running = false;
  });
  while (done < state._completionCallBacks.size()) {
    const CallBack call = state._completionCallBacks[done];
    CallIfSet(call);
    ++done;
  }
}

void AsyncCombiner::AsyncHandle::Finish() {
  _combiner->_asyncHandles.at(static_cast<size_t>(_handle)) = true;
  AsyncCombiner(_combiner).RefreshAsyncHandles();
}

}  // namespace Pexa::QuolvanCore
