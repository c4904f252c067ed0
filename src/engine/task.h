// Routines that run a step a frame, written as coroutines:
//
//   Task Toast::HideLater(double seconds) {
//     co_await Seconds(seconds);
//     Owner().Destroy();
//   }
//
// Component::StartTask runs one and ends it with the component. A task outlives the call that made
// it, so it takes its parameters by value and is never a capturing lambda. Main thread.
//
// GCC 12 destroys some temporaries inside a co_await expression twice. Give a braced initialiser,
// or a lambda that captures more than pointers and references, a name of its own first.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace Pexa::Engine {

// What a suspended task waits for. It lives in the task's own frame.
class Wait {
 public:
  // Asked once a step; the task goes on when this is true.
  virtual bool IsOver() = 0;

  bool await_ready() { return false; }
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> task) {
    task.promise().wait = this;
  }
  void await_resume() {}

 protected:
  ~Wait() = default;
};

class [[nodiscard]] Task {
 public:
  struct promise_type {
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    Wait* wait = nullptr;
    std::exception_ptr error;
  };

  // Awaiting a task runs it to its end inside the waiting one, which also gets its errors.
  class Inner final : public Wait {
   public:
    explicit Inner(Task& task) : task_(task) {}
    bool IsOver() override { return task_.Advance(); }
    bool await_ready() { return IsOver(); }
    void await_resume() { task_.RethrowError(); }

   private:
    Task& task_;
  };

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Task& operator=(Task other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~Task() {
    if (handle_) handle_.destroy();
  }

  // Runs the task until it next waits, unless its wait is not over. Returns whether it has ended.
  // What the task throws ends it and reaches the caller.
  bool Step();

  bool IsDone() const { return !handle_ || handle_.done(); }

  Inner operator co_await() && { return Inner(*this); }

 private:
  using Handle = std::coroutine_handle<promise_type>;

  explicit Task(Handle handle) : handle_(handle) {}
  bool Advance();
  void RethrowError();

  Handle handle_;
};

class NextFrame final : public Wait {
 public:
  bool IsOver() override { return true; }
};

// Waits on game time, for at least one frame.
class Seconds final : public Wait {
 public:
  explicit Seconds(double seconds);
  bool IsOver() override;

 private:
  double due_;
};

// Tests a condition at once, and then once a frame until it holds.
template <class Condition>
class Until final : public Wait {
 public:
  explicit Until(Condition condition) : condition_(std::move(condition)) {}
  bool IsOver() override { return condition_(); }
  bool await_ready() { return IsOver(); }

 private:
  Condition condition_;
};

}  // namespace Pexa::Engine
