// QVEvent, an event bus keyed by enumeration values, and AsyncCombiner, a completion barrier.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "base/delegate.h"
#include "core/qv_list.h"
#include "engine/run_state.h"

namespace Pexa::QuolvanCore {

// The parameterless callback of the core library, compared by identity.
using CallBack = Delegate<void()>;

// A value of any enumeration. Values of two enumeration types differ even when their numbers
// are equal.
class EnumKey {
 public:
  template <class E>
    requires std::is_enum_v<E>
  EnumKey(E value)  // NOLINT(google-explicit-constructor): any enumerator is a key
      : type_(typeid(E)), value_(static_cast<int64_t>(value)) {}

  // The enumerator, when the key is of type E.
  template <class E>
  std::optional<E> As() const {
    if (type_ != typeid(E)) return std::nullopt;
    return static_cast<E>(value_);
  }
  std::type_index Type() const { return type_; }
  int64_t Value() const { return value_; }
  bool operator==(const EnumKey&) const = default;

 private:
  std::type_index type_;
  int64_t value_;
};

struct EnumKeyHash {
  size_t operator()(const EnumKey& key) const {
    return std::hash<std::type_index>()(key.Type()) * 31 + std::hash<int64_t>()(key.Value());
  }
};

using EventArgs = std::vector<std::any>;
using EventCallBack = Delegate<void(const EventArgs& args)>;

class IEvent {
 public:
  virtual ~IEvent() = default;
  virtual void AddEvent(EnumKey type, EventCallBack callBack) = 0;
  virtual void RemoveEvent(EnumKey type, const EventCallBack& callBack) = 0;
  virtual void RemoveEvent(EnumKey type) = 0;
  virtual void RemoveEvent() = 0;
  virtual void DispatchEvent(EnumKey type, const EventArgs& args) = 0;
  virtual bool ContainedEvent(EnumKey type) const = 0;
  virtual bool ContainedEvent(EnumKey type, const EventCallBack& callBack) const = 0;
};

// Listeners are called on the dispatching thread, newest first; what one throws reaches the
// caller of DispatchEvent, and the rest of that dispatch is skipped. DispatchEventAsyn may be
// called from any thread; every other operation belongs to the owner's thread. A listener may
// destroy the bus: the dispatch and the drain under way end, as when its listeners are removed.
class QVEvent : public IEvent {
 public:
  using QVEventLuaHelper = std::function<void(EnumKey type, const EventArgs& args)>;

  // Called after every dispatch of every bus, listeners or not; the game points it at the
  // scripts. Set it on the main thread.
  static inline QVEventLuaHelper CSDispatchEventHandler;
  static inline const Engine::RestoredAtEnd kept{CSDispatchEventHandler};

  QVEvent();
  QVEvent(const QVEvent&) = delete;
  QVEvent& operator=(const QVEvent&) = delete;
  ~QVEvent() override;

  // A listener is listed once: adding it again moves it to the newest place.
  void AddEvent(EnumKey type, EventCallBack callBack) override;
  // The first equal listener; the key stays, possibly without listeners.
  void RemoveEvent(EnumKey type, const EventCallBack& callBack) override;
  void RemoveEvent(EnumKey type) override;
  void RemoveEvent() override;
  // Each listener of the moment runs at most once, unless it was removed before its turn;
  // listeners added meanwhile wait for the next dispatch.
  void DispatchEvent(EnumKey type, const EventArgs& args) override;
  bool ContainedEvent(EnumKey type) const override;
  bool ContainedEvent(EnumKey type, const EventCallBack& callBack) const override;
  // Keys, also those without listeners.
  int32_t GetEventCount() const;

  // Queues the key once, with the latest arguments, for the next Update. Any thread.
  void DispatchEventAsyn(EnumKey type, EventArgs args);
  // Dispatches the queued keys in the order they were first queued. A key queued meanwhile is
  // dispatched in the same drain, unless it was dispatched in this drain already: then it waits
  // for the next. When a listener throws, every key stays queued for the next drain.
  virtual void Update();

  // Clears listeners and queue; the bus stays usable.
  virtual void Dispose();

 protected:
  virtual void OnAddEvent(EnumKey /*type*/, const EventCallBack& /*callBack*/) {}
  virtual void OnRemoveEvent(EnumKey /*type*/, const EventCallBack& /*callBack*/) {}
  virtual void OnDispose() {}

 private:
  // What a dispatch holds while it runs, so that the bus may end during one.
  struct State;

  std::shared_ptr<State> state_;
};

// Hands out handles for the parts of a job; once every handle is finished, the completion
// callbacks run in the order they were added. Copies share one barrier. Main thread.
class AsyncCombiner {
 public:
  class AsyncHandle {
   public:
    // Marks this part finished and runs the check.
    void Finish();
    AsyncCombiner Combiner() const { return AsyncCombiner(_combiner); }

   private:
    friend class AsyncCombiner;
    struct State;
    AsyncHandle(std::shared_ptr<State> combiner, int32_t handle)
        : _combiner(std::move(combiner)), _handle(handle) {}

    std::shared_ptr<State> _combiner;
    int32_t _handle;
  };

  AsyncCombiner();

  AsyncHandle CreateAsyncHandle();
  void AddCompletionCall(CallBack call);
  // When every handle is finished, runs the callbacks, also those they add, and forgets them.
  // A callback that finishes a handle or runs the check again does not start a second round; one
  // that throws stays, with those after it, for the next check.
  void RefreshAsyncHandles();

 private:
  explicit AsyncCombiner(std::shared_ptr<AsyncHandle::State> state) : state_(std::move(state)) {}

  std::shared_ptr<AsyncHandle::State> state_;
};

}  // namespace Pexa::QuolvanCore
