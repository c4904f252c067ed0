/*
 * Delivers events to listeners, at once or through a queue, and runs callbacks when all parts of a
 * job are done. DispatchEventAsyn fills the queue under the mutex, and Update empties it by
 * passing each key to DispatchEvent with the mutex released. The listener dictionary has no lock
 * and relies on staying on the owner's thread. Both classes keep their data in a shared State,
 * which running calls hold as well, so a callback may destroy the object that called it.
 */
#include "core/event.h"

#include <algorithm>
#include <unordered_map>

#include "base/raii.h"

namespace Pexa::QuolvanCore {

struct QVEvent::State {
  struct Queue {
    std::vector<EnumKey> keys;
    std::unordered_map<EnumKey, EventArgs, EnumKeyHash> args;

    // Keeps the place of the first posting and the arguments of the last: A(1), B, A(2) leaves
    // A(2), B.
    void Put(const EnumKey& key, EventArgs value) {
      if (!args.contains(key)) keys.push_back(key);
      args.insert_or_assign(key, std::move(value));
    }
  };

  std::unordered_map<EnumKey, QVList<EventCallBack>, EnumKeyHash> _eventDic;
  std::mutex mutex;  // guards the queues and the drain's progress
  Queue asynEventWaitList;
  Queue next;  // keys queued again after their dispatch in the running drain
  bool draining = false;
  size_t drained = 0;  // how many keys the running drain has dispatched
  bool ended = false;  // the bus is gone; only a dispatch under way still holds this
};

QVEvent::QVEvent() : state_(std::make_shared<State>()) {}

QVEvent::~QVEvent() {
  // A dispatch under way looks its key up before each listener, so an empty dictionary stops it;
  // `ended` does the same for a drain.
  state_->_eventDic.clear();
  const std::scoped_lock lock(state_->mutex);
  state_->ended = true;
}

void QVEvent::AddEvent(EnumKey type, EventCallBack callBack) {
  QVList<EventCallBack>& listeners = state_->_eventDic[type];
  listeners.Remove(callBack);
  listeners.Add(callBack);
  OnAddEvent(type, callBack);
}

void QVEvent::RemoveEvent(EnumKey type, const EventCallBack& callBack) {
  if (const auto found = state_->_eventDic.find(type); found != state_->_eventDic.end()) {
    found->second.Remove(callBack);
  }
  OnRemoveEvent(type, callBack);
}

void QVEvent::RemoveEvent(EnumKey type) { state_->_eventDic.erase(type); }

void QVEvent::RemoveEvent() { state_->_eventDic.clear(); }

void QVEvent::DispatchEvent(EnumKey type, const EventArgs& args) {
  const std::shared_ptr<State> state = state_;  // a listener may end the bus
  auto& dictionary = state->_eventDic;
  if (const auto found = dictionary.find(type); found != dictionary.end()) {
    // A copy, since listeners may add or remove entries while the loop runs. Walking it backwards
    // gives newest first.
    std::vector<EventCallBack> listeners;
    for (const EventCallBack& listener : found->second) listeners.push_back(listener);
    for (auto listener = listeners.rbegin(); listener != listeners.rend(); ++listener) {
      // A listener may have removed this one, or the whole key, or the bus's listeners.
      const auto current = dictionary.find(type);
      if (current == dictionary.end()) break;
      if (current->second.Contains(*listener)) (*listener)(args);
    }
  }
  // The local copy keeps the function alive should the hook replace the handler during its own
  // call.
  if (const QVEventLuaHelper hook = CSDispatchEventHandler) hook(type, args);
}

bool QVEvent::ContainedEvent(EnumKey type) const {
  const auto found = state_->_eventDic.find(type);
  // A key can outlast its last listener, so finding it is not enough.
  return found != state_->_eventDic.end() && found->second.Size() > 0;
}

bool QVEvent::ContainedEvent(EnumKey type, const EventCallBack& callBack) const {
  const auto found = state_->_eventDic.find(type);
  return found != state_->_eventDic.end() && found->second.Contains(callBack);
}

int32_t QVEvent::GetEventCount() const { return static_cast<int32_t>(state_->_eventDic.size()); }

void QVEvent::DispatchEventAsyn(EnumKey type, EventArgs args) {
  State& state = *state_;
  const std::scoped_lock lock(state.mutex);
  // The first `drained` keys have had their turn, including the one being dispatched now. With A,
  // B, C queued and drained = 2, posting B goes to `next`, while posting C just replaces its
  // waiting arguments.
  const auto dispatched =
      state.asynEventWaitList.keys.begin() + static_cast<ptrdiff_t>(state.drained);
  if (state.draining &&
      std::find(state.asynEventWaitList.keys.begin(), dispatched, type) != dispatched) {
    state.next.Put(type, std::move(args));
  } else {
    state.asynEventWaitList.Put(type, std::move(args));
  }
}

void QVEvent::Update() {
  const std::shared_ptr<State> kept = state_;  // a listener may end the bus
  State& state = *kept;
  std::unique_lock lock(state.mutex);
  if (state.draining) return;  // a listener's Update: the running drain goes on
  state.draining = true;
  bool completed = false;
  // Declared after `lock` and `kept`, so it runs while both still exist. After a throw the mutex
  // is not held and has to be taken again.
  const ScopeExit finish([&] {
    if (!lock.owns_lock()) lock.lock();
    // After a throw the list stays whole, so keys already dispatched run again in the next drain.
    // Keys in `next` then keep their old place and take the newer arguments.
    if (completed) state.asynEventWaitList = {};
    for (EnumKey& key : state.next.keys) {
      state.asynEventWaitList.Put(key, std::move(state.next.args.at(key)));
    }
    state.next = {};
    state.draining = false;
    state.drained = 0;
  });
  while (!state.ended && state.drained < state.asynEventWaitList.keys.size()) {
    // Key and arguments are copied because a posting may reallocate or overwrite them once the
    // mutex is free. The count goes up before the dispatch, so a listener that posts its own key
    // again waits for the next drain instead of looping forever.
    const EnumKey key = state.asynEventWaitList.keys[state.drained++];
    const EventArgs args = state.asynEventWaitList.args.at(key);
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
    const std::scoped_lock lock(state_->mutex);
    state_->asynEventWaitList = {};
    state_->next = {};
    // A listener may call this during a drain. The count must restart with the emptied list, or
    // keys posted afterwards would be passed over.
    state_->drained = 0;
  }
  OnDispose();
}

// A handle is an index into `_asyncHandles`; entries are never removed, so it stays valid.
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

// Does not run the check: a callback added after the last Finish waits for the next one.
void AsyncCombiner::AddCompletionCall(CallBack call) {
  state_->_completionCallBacks.push_back(std::move(call));
}

void AsyncCombiner::RefreshAsyncHandles() {
  AsyncHandle::State& state = *state_;
  // With no handles at all nothing is unfinished, so the callbacks run straight away.
  if (state.running || std::ranges::find(state._asyncHandles, false) != state._asyncHandles.end()) {
    return;
  }
  state.running = true;
  const std::shared_ptr<AsyncHandle::State> keep = state_;  // a callback may drop this combiner
  size_t done = 0;
  // Erases only the callbacks that returned. If the second of three throws, `done` is 1, and the
  // second and third remain.
  const ScopeExit forget([&] {
    state._completionCallBacks.erase(
        state._completionCallBacks.begin(),
        state._completionCallBacks.begin() + static_cast<ptrdiff_t>(done));
    state.running = false;
  });
  while (done < state._completionCallBacks.size()) {
    // A copy, because a callback may add another and so reallocate the vector.
    const CallBack call = state._completionCallBacks[done];
    CallIfSet(call);
    ++done;
  }
}

void AsyncCombiner::AsyncHandle::Finish() {
  _combiner->_asyncHandles.at(static_cast<size_t>(_handle)) = true;
  // The temporary combiner shares this handle's state, so finishing works even after the original
  // combiner is gone. Finishing twice sets the same flag and repeats the check.
  AsyncCombiner(_combiner).RefreshAsyncHandles();
}

}  // namespace Pexa::QuolvanCore
