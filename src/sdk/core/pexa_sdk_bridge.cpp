#include "sdk/core/pexa_sdk_bridge.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>

#include "base/json.h"
#include "engine/console.h"
#include "engine/run_state.h"
#include "engine/runtime.h"
#include "sdk/core/named_component.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/core/pexa_sdk_code.h"

namespace Pexa::PexaSpace {
namespace {

class ActionQueue {
 public:
  void Push(Action action) {
    const std::scoped_lock lock(mutex_);
    actions_.push_back(std::move(action));
  }

  std::optional<Action> Pop() {
    const std::scoped_lock lock(mutex_);
    if (actions_.empty()) return std::nullopt;
    Action action = std::move(actions_.front());
    actions_.pop_front();
    return action;
  }

 private:
  std::mutex mutex_;
  std::deque<Action> actions_;  // guarded by mutex_
};

// The listener calls of this run; those still queued when it ends are dropped with it.
Engine::PerRun<ActionQueue> callbackQueue;

std::mutex instance_mutex;
Engine::Weak<PexaSDKBridge> instance;  // guarded by instance_mutex
std::atomic<bool> made = false;        // whether a bridge is alive

void Dispatch(int32_t code, std::string text) {
  if (code == PexaSDKCode::Login_Fail) code = PexaSDKInnerCode::Login_Three_SDK_Fail;
  Report(code, std::move(text));
}

void DispatchNative(std::string_view jsonData) {
  const Json answer = ParseJson(jsonData);
  if (!answer.is_object() || !answer.contains("code") || !answer.contains("msg")) {
    throw FormatError("a native answer needs a JSON object with \"code\" and \"msg\"");
  }
  const std::optional<int32_t> code = NumberOf<int32_t>(Member(answer, "code"));
  if (!code) throw FormatError("the \"code\" of a native answer is not an integer");
  Dispatch(*code, TextOf(Member(answer, "msg")));
}

}  // namespace

PexaSDKBridge& PexaSDKBridge::GetInstance() {
  const std::scoped_lock lock(instance_mutex);
  if (PexaSDKBridge* live = instance.Get()) return *live;
  PexaSDKBridge& bridge = FindOrMakeNamed<PexaSDKBridge>(kObjectName);
  instance = bridge;
  made = true;
  return bridge;
}

void PexaSDKBridge::PostCallback(Action action) {
  callbackQueue->Push(std::move(action));
  // Without a bridge the action would wait for ever; the main thread makes one.
  if (!made && Engine::IsRunning()) Engine::Post([] { GetInstance(); });
}

void PexaSDKBridge::OnAndroidResult(std::string_view jsonData) { DispatchNative(jsonData); }

void PexaSDKBridge::OnIOSResult(std::string_view jsonData) { DispatchNative(jsonData); }

void PexaSDKBridge::OnPCResult(int32_t code, std::string result) {
  Dispatch(code, std::move(result));
}

void PexaSDKBridge::OnHarmonyResult(int32_t code, std::string result) {
  Dispatch(code, std::move(result));
}

void PexaSDKBridge::OnWebResult(int32_t code, std::string result) {
  Dispatch(code, std::move(result));
}

void PexaSDKBridge::OnDestroy() {
  const std::scoped_lock lock(instance_mutex);
  if (instance.Get() == nullptr) made = false;
}

void PexaSDKBridge::OnUpdate() {
  while (std::optional<Action> action = callbackQueue->Pop()) Engine::LogErrors(*action);
}

bool PexaSDKBridge::OnMessage(std::string_view method, std::string_view argument) {
  if (method == "OnAndroidResult") {
    OnAndroidResult(argument);
  } else if (method == "OnIOSResult") {
    OnIOSResult(argument);
  } else {
    return false;
  }
  return true;
}

}  // namespace Pexa::PexaSpace
