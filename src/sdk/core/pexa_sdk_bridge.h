// The main-thread bridge on the scene object "(pexasdk_callback)". It runs the hub's deliveries
// once a frame, and receives the native SDK's answers: the Java side sends the message
// "OnAndroidResult" with the JSON text {"code": C, "msg": M} to that object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/delegate.h"
#include "engine/scene_object.h"

namespace Pexa::PexaSpace {

class PexaSDKBridge final : public Engine::Component {
 public:
  static constexpr std::string_view kObjectName = "(pexasdk_callback)";

  // Finds or makes the bridge and its object, which survives scene loads. Main thread.
  static PexaSDKBridge& GetInstance();

  // Queues an action for the next drain, first in first out; while there is no bridge, the main
  // thread makes one at the start of the next frame. Any thread.
  static void PostCallback(Action action);

  // The receivers of the native sides' answers. A code of 112 (a channel's failed login) is
  // dispatched as 50101; every other code as it is. The JSON forms throw FormatError for a text
  // that is not an object with an integer "code" and a "msg"; a "msg" that is not a string is
  // taken in its text form. Any thread.
  static void OnAndroidResult(std::string_view jsonData);
  static void OnIOSResult(std::string_view jsonData);
  static void OnPCResult(int32_t code, std::string result);
  static void OnHarmonyResult(int32_t code, std::string result);
  static void OnWebResult(int32_t code, std::string result);

 protected:
  // Runs queued actions until the queue is empty, those queued meanwhile included. What an action
  // throws is logged, and the drain goes on.
  void OnUpdate() override;
  void OnDestroy() override;
  bool OnMessage(std::string_view method, std::string_view argument) override;
};

}  // namespace Pexa::PexaSpace
