// Callbacks that can be compared and removed again. Neither class locks.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/error.h"

namespace Pexa {

using Action = std::function<void()>;

// Calls a callback that may be absent. The callback is held for the call, so it may replace or
// destroy the variable it came from.
template <class Callback, class... Args>
void CallIfSet(Callback callback, Args&&... args) {
  if (callback) callback(std::forward<Args>(args)...);
}

template <class Signature>
class Delegate;

// A function with an identity: copies of one delegate are equal, and two delegates made apart are
// not. Keep a copy of what you register to remove it later.
template <class Result, class... Args>
class Delegate<Result(Args...)> {
 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}

  template <class Function>
    requires(!std::same_as<Function, Delegate> && std::is_invocable_r_v<Result, Function&, Args...>)
  Delegate(Function function) {
    Target target(std::move(function));
    if (target) target_ = std::make_shared<const Target>(std::move(target));
  }

  // The function stays alive until it returns, even if it drops the last delegate that holds it.
  // Throws StateError when the delegate is empty.
  Result operator()(Args... args) const {
    const std::shared_ptr<const Target> held = target_;
    if (!held) throw StateError("an empty delegate was called");
    return (*held)(std::forward<Args>(args)...);
  }

  explicit operator bool() const { return target_ != nullptr; }
  bool operator==(const Delegate&) const = default;

 private:
  using Target = std::function<Result(Args...)>;

 public:
  // Refers to a delegate without keeping it alive: Lock gives back a delegate equal to it while a
  // copy of it lives elsewhere, and an empty one after.
  class Weak {
   public:
    Weak() = default;
    explicit Weak(const Delegate& delegate) : target_(delegate.target_) {}
    Delegate Lock() const {
      Delegate delegate;
      delegate.target_ = target_.lock();
      return delegate;
    }

   private:
    std::weak_ptr<const Target> target_;
  };

 private:
  std::shared_ptr<const Target> target_;
};

// Listeners that are called in the order they were added. A listener may change the list, or
// destroy it: a call under way goes on with the listeners it started with.
template <class... Args>
class Event {
 public:
  using Listener = Delegate<void(Args...)>;

  void Add(Listener listener) {
    if (listener) listeners_.push_back(std::move(listener));
  }
  void Remove(const Listener& listener) { std::erase(listeners_, Listener(listener)); }
  void Clear() { listeners_.clear(); }

  void operator()(Args... args) const {
    for (const Listener& listener : std::vector(listeners_)) listener(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace Pexa
