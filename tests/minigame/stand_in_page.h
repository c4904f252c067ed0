// A stand-in for the page that a mini-game runs in: it keeps each call, and sends the messages a
// test gives it to the scene object that the page addresses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host.h"
#include "engine/runtime.h"

namespace Pexa::Testing {

class StandInPage : public Engine::HostPage {
 public:
  struct Call {
    std::string name;
    std::string args;
    int32_t callback_id;
    bool operator==(const Call&) const = default;
  };

  std::optional<std::string> QVSDK_Call_JS(std::string_view name, std::string_view args,
                                           int32_t callback_id) override {
    calls.push_back({std::string(name), std::string(args), callback_id});
    return "ignored";
  }

  // The page's messages, which arrive in the next frame.
  static void Answer(std::string message) { Send("OnJsCallbackMessage", std::move(message)); }
  static void Tell(std::string message) { Send("OnJsMessage", std::move(message)); }

  std::vector<Call> calls;

 private:
  static void Send(std::string method, std::string message) {
    Engine::SendMessage("QVSDK_MainGameObject", std::move(method), std::move(message));
  }
};

}  // namespace Pexa::Testing
