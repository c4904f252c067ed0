// Small owners for things that have no destructor of their own.
#pragma once

#include <memory>
#include <utility>

namespace Pexa {

template <auto Release>
struct ReleaseWith {
  template <class T>
  void operator()(T* handle) const {
    Release(handle);
  }
};

// Owns a C library's handle: CHandle<sqlite3, sqlite3_close>.
template <class T, auto Release>
using CHandle = std::unique_ptr<T, ReleaseWith<Release>>;

// Runs an action when the scope is left, however that happens. The action must not throw.
template <class Action>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { action_(); }

 private:
  Action action_;
};

}  // namespace Pexa
