/*
 * Builds the single engine state, steps it once a frame and tears it down. The atomic pointer
 * `current` marks a running engine: the constructor sets it, the destructor clears it, and State()
 * hands it out or throws while it is null. Work from other threads enters through locked queues
 * that outlive any Runtime: posted actions are taken at the start of a frame, shutdown actions at
 * the end of the run. The resets of variables sit in a separate list that is kept for later runs.
 */
#include "engine/runtime.h"

#include <algorithm>
#include <mutex>

#include "base/error.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/run_state.h"
#include "engine/runtime_state.h"

namespace Pexa::Engine {
namespace {

class ActionQueue {
 public:
  void Add(Action action) {
    const std::scoped_lock lock(mutex_);
    actions_.push_back(std::move(action));
  }

  std::vector<Action> TakeAll() {
    const std::scoped_lock lock(mutex_);
    // The batch leaves the queue under the lock but runs without it, so an action may add another
    // without a deadlock. What a posted action posts waits for the next frame.
    return std::exchange(actions_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<Action> actions_;
};

// These stand outside the state, since a thread that is not ours may post at any time.
constinit ActionQueue posted;
constinit ActionQueue shutdown_actions;

// The resets of process-wide variables, kept for every end.
class ResetList {
 public:
  void Add(Action reset) {
    const std::scoped_lock lock(mutex_);
    resets_.push_back(std::move(reset));
  }

  void RunAll() {
    std::vector<Action> resets;
    {
      const std::scoped_lock lock(mutex_);
      // Copied rather than taken, since the next run needs the same resets, and run outside the
      // lock so that one may add another.
      resets = resets_;
    }
    std::for_each(resets.rbegin(), resets.rend(), LogErrors<Action&>);
  }

 private:
  std::mutex mutex_;
  std::vector<Action> resets_;
};
constinit ResetList every_end;
constinit std::atomic<RuntimeState*> current = nullptr;

void AdvanceTime(RuntimeState& state) {
  const double now = RealTime();
  const double elapsed = now - std::exchange(state.frame_real_time, now);
  // The cap applies before the scale: after a long stall, game time moves on by kMaxFrameTime
  // times the scale at most.
  const double delta = std::min(elapsed, kMaxFrameTime) * state.time_scale;
  state.delta_time = static_cast<float>(delta);
  state.time += delta;
  ++state.frame_count;
}

void RunShutdownActions() {
  // An action may add more while it runs, so batches are taken until none is left. The reverse
  // order holds within a batch.
  for (auto actions = shutdown_actions.TakeAll(); !actions.empty();
       actions = shutdown_actions.TakeAll()) {
    std::for_each(actions.rbegin(), actions.rend(), LogErrors<Action&>);
  }
}

}  // namespace

Runtime::Runtime(Host& host) {
  if (IsRunning()) throw StateError("the engine is running already");
  CreateFolder(host.Info().persistent_data_folder);
  state_ = std::make_unique<RuntimeState>(host);
  current = state_.get();
  state_->preferences.Load();
}

Runtime::~Runtime() {
  state_->scene.Clear();
  RunShutdownActions();
  every_end.RunAll();
  // What a restored variable held may have made a service again as it went.
  RunShutdownActions();
  // A shutdown action may have used a service that then made its object again.
  state_->scene.Clear();
  state_->timers.Clear();
  posted.TakeAll();
  state_->preferences.Save();
  // Cleared after the steps above, since the callbacks and actions they run may still call
  // State().
  current = nullptr;
}

void Runtime::RunFrame() {
  RuntimeState& state = *state_;
  AdvanceTime(state);
  state.input.BeginFrame();
  state.timers.BeginFrame();
  for (const Action& action : posted.TakeAll()) LogErrors(action);
  LogErrors([&] { state.http.Pump(); });
  // Whole steps only; the rest carries over. Were the step 0.02, a fixed time of 0.04 and a time
  // of 0.09 would give two updates, at 0.06 and 0.08.
  while (state.fixed_time + kFixedStep <= state.time) {
    state.fixed_time += kFixedStep;
    state.scene.FixedUpdate();
  }
  state.scene.Update();
  state.timers.RunDue();
  state.scene.ResumeTasks();
  state.scene.LateUpdate();
  state.scene.FreeDestroyed();
  state.preferences.SaveChanges();
}

void Runtime::SetFocus(bool has_focus) {
  state_->scene.Focus(has_focus);
  // A phone may kill an app in the background without another frame.
  state_->preferences.Save();
}

RuntimeState& State() {
  if (RuntimeState* state = current) return *state;
  throw StateError("the engine is not running");
}

bool IsRunning() { return current != nullptr; }

void Post(Action action) { posted.Add(std::move(action)); }

void SendMessage(std::string object_name, std::string method, std::string argument) {
  Post([name = std::move(object_name), method = std::move(method), argument = std::move(argument)] {
    SceneObject* object = FindObject(name);
    if (!object || !object->Deliver(method, argument)) {
      Console::Warning(fmt::format("no object \"{}\" receives the message {}", name, method));
    }
  });
}

void AtShutdown(Action action) { shutdown_actions.Add(std::move(action)); }

void ResetAtEveryEnd(Action reset) { every_end.Add(std::move(reset)); }

Host& GetHost() { return State().host; }

double RealTime() { return GetHost().MonotonicSeconds() - State().started; }

std::chrono::system_clock::time_point WallClock() {
  return IsRunning() ? GetHost().WallClock() : std::chrono::system_clock::now();
}

double Time() { return State().time; }

int64_t FrameCount() { return State().frame_count; }

float DeltaTime() { return State().delta_time; }

float TimeScale() { return State().time_scale; }

void SetTimeScale(float scale) {
  constexpr float kMaxScale = 100;
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. Zero is
  // allowed and stops game time.
  if (!(scale >= 0 && scale <= kMaxScale)) throw RangeError("{} is not a time scale", scale);
  State().time_scale = scale;
}

}  // namespace Pexa::Engine
