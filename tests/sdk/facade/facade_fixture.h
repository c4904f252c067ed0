// A running engine, a game listener on the SDK's facade, and a stand-in for the SDK's web services
// on loopback whose init answer gives every address on that server.
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "sdk/core/pexa_config.h"
#include "sdk/core/pexa_localization_manager.h"
#include "sdk/core/result_listener.h"
#include "sdk/facade/pexa_sdk.h"
#include "services/loopback_server.h"
#include "support/engine_test.h"

namespace Pexa::Testing {

// Every result that reaches the hub, before any interceptor decides whether the game sees it.
class HubRecorder : public PexaSpace::PexaListenerHandler::IEvent {
 public:
  void OnEvent(int32_t code, const std::string& data) override {
    const std::scoped_lock lock(mutex_);
    results_.emplace_back(code, data);
  }
  std::vector<std::pair<int32_t, std::string>> Results() const {
    const std::scoped_lock lock(mutex_);
    return results_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int32_t, std::string>> results_;
};

class FacadeTest : public EngineTest {
 protected:
  using Results = std::vector<std::pair<int32_t, std::string>>;

  static constexpr std::string_view kInitPath = "/api/p1/init/o_system/android";

  FacadeTest() {
    PexaSpace::PexaConfig::domain = server.Url();
    PexaSpace::PexaConfig::channelId = "1";
    server.On(std::string(kInitPath),
              [this](const StandIn::Request&) { return StandIn::Reply{.body = initAnswer}; });
    PexaSpace::PexaListenerHandler::Instance().SetEventListener(hub, {});
  }

  // The init answer of the stand-in: every address on the server, at the path of its key.
  Json InitAnswer() const {
    Json urls = {{"host", server.Url()}};
    for (const char* key :
         {"dynamic_update_url", "login_three_url", "auto_login_url", "notice_list_url",
          "server_list_url", "server_url", "login_server_url", "goods_list_url", "create_order_url",
          "payback_url", "get_user_role_info_url", "report_user_role_info_url",
          "report_user_login_url", "get_lately_login_url", "channel_extra_url"}) {
      urls[key] = std::string("/") + key;
    }
    return {{"status", 1},
            {"msg", "ok"},
            {"data",
             {{"urls", Json::array({urls})}, {"channel_id", "7"}, {"extra", {{"notice", "hi"}}}}}};
  }

  // Sets the listener, initialises the SDK and waits for its 101 or 102.
  void Start(std::string initUrl = {}) {
    PexaSpace::PexaSDK::SetListener(listener);
    PexaSpace::PexaSDK::Init(false, std::move(initUrl));
    StepUntil([this] { return Has(101) || Has(102); });
  }

  bool Has(int32_t code) const {
    const Results results = listener->Results();
    return std::ranges::any_of(results,
                               [code](const auto& result) { return result.first == code; });
  }

  // The text of the first result of the code, once it has come.
  std::string Await(int32_t code) {
    StepUntil([this, code] { return Has(code); });
    for (const auto& [each, text] : listener->Results()) {
      if (each == code) return text;
    }
    return {};
  }

  // The text of the first result of the code that reached the hub, once it has come.
  std::string AwaitAtHub(int32_t code) {
    std::optional<std::string> text;
    StepUntil([&] {
      for (const auto& [each, data] : hub->Results()) {
        if (each == code) text = data;
        if (text) return true;
      }
      return false;
    });
    return *text;
  }

  static std::string Local(std::string_view key) {
    return PexaSpace::PexaLocalizationManager::GetLocalText(key);
  }

  StandIn::LoopbackServer server;
  std::string initAnswer = ToJsonText(InitAnswer());
  std::shared_ptr<ResultListener> listener = std::make_shared<ResultListener>();
  std::shared_ptr<HubRecorder> hub = std::make_shared<HubRecorder>();
};

}  // namespace Pexa::Testing
