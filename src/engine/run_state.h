// Process-wide state that lasts one run of the engine.
//
// The SDK, the script bridge and the services keep state for the whole process: singletons, tables
// of callbacks, caches and the fields that games set by name. Each piece has one owner of the two
// kinds below, and the end of a Runtime resets them all, after the shutdown actions have joined
// the threads: first the objects, the last made first, then the variables. So a Runtime made
// later in the same process starts from the state the process started with. What is changed while
// no engine runs is reset at the end of the next run.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "base/delegate.h"
#include "base/error.h"
#include "engine/runtime.h"

namespace Pexa::Engine {

// Adds a reset that the end of every Runtime runs from now on, after the objects of the run are
// gone; the last one added runs first. RestoredAtEnd calls it. Any thread.
void ResetAtEveryEnd(Action reset);

// A process-wide object, made on first use and destroyed at the end of the run in which it was
// made. Declare it as a function's static or in a source file's unnamed namespace; a class whose
// constructor is private befriends PerRun. Any thread may reach it; the object guards its own
// state. A reference to it is good until the engine ends.
template <class T>
class PerRun {
 public:
  PerRun() = default;
  PerRun(const PerRun&) = delete;
  PerRun& operator=(const PerRun&) = delete;

  // The object, made now if it does not exist. Throws what its constructor throws, and StateError
  // when the constructor itself asks for it.
  T& Get() {
    const std::scoped_lock lock(mutex_);
    if (object_) return *object_;
    if (making_) throw StateError("a process-wide object was asked for while it was being made");
    making_ = true;
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{making_};
    object_.reset(new T());  // NOLINT(cppcoreguidelines-owning-memory): a private constructor
    AtShutdown([this] { Reset(); });
    return *object_;
  }
  T& operator*() { return Get(); }
  T* operator->() { return &Get(); }

  // The object if it exists; made by no one.
  T* Find() {
    const std::scoped_lock lock(mutex_);
    return object_.get();
  }

  // Destroys the object now, as the end of the run would; the next use makes it again. For an
  // owner whose object turned out unusable, such as one whose preparation failed.
  void Reset() {
    std::unique_ptr<T> ended;
    {
      const std::scoped_lock lock(mutex_);
      if (making_) return;
      ended = std::move(object_);
    }
    // Destroyed outside the lock, since a destructor may reach other process-wide state.
  }

 private:
  std::recursive_mutex mutex_;
  std::unique_ptr<T> object_;  // guarded by mutex_
  bool making_ = false;        // guarded by mutex_
};

// Restores variables to the values they hold when this is made, at the end of every run. For the
// fields that games, scripts and the SDK's parts read and write by name: declare it after them, as
// an inline variable beside them in their header, so that every program that uses them has it.
class RestoredAtEnd {
 public:
  template <class... T>
  explicit RestoredAtEnd(T&... variables) {
    (Keep(variables), ...);
  }

 private:
  template <class T>
  static void Keep(T& variable) {
    ResetAtEveryEnd([&variable, first = T(variable)] { variable = first; });
  }
  template <class T>
  static void Keep(std::atomic<T>& variable) {
    ResetAtEveryEnd([&variable, first = variable.load()] { variable = first; });
  }
};

}  // namespace Pexa::Engine
