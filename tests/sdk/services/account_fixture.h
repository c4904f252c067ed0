// A running engine with the account module initialised against the stand-in account service.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "engine/deployment_settings.h"
#include "engine/widgets.h"
#include "sdk/foundation/test_context.h"
#include "sdk/services/account/qv_sdk.h"
#include "services/account_service.h"
#include "support/engine_test.h"

namespace Pexa::Testing {

class AccountTest : public EngineTest {
 protected:
  static constexpr std::string_view kPhone = "13800138000";
  static constexpr std::string_view kPassword = "secret12";

  // What the module told its caller.
  struct Calls {
    int init = 0;
    std::vector<std::tuple<std::string, std::string, std::string>> succeeded;
    std::vector<std::string> failed;
  };

  AccountTest() {
    Engine::Settings().accountUrl = service.BaseUrl();
    Engine::Settings().storageKey = "SampleKy";
    service.AddAccount(std::string(kPhone), std::string(kPassword));
  }

  void Init() {
    QVSDKSpace::QVSDKCallback callbacks;
    callbacks.onInitSuc = [this] { ++calls.init; };
    callbacks.onLoginSuc = [this](const std::string& phone, const std::string& uid,
                                  const std::string& token) {
      calls.succeeded.emplace_back(phone, uid, token);
    };
    callbacks.onLoginFail = [this](const std::string& msg) { calls.failed.push_back(msg); };
    QVSDKSpace::QVSDKInterface::Instance().init("2515", "", std::move(callbacks));
  }

  static void Type(std::string_view path, std::string text) {
    Visible<Engine::InputField>(path).SetText(std::move(text));
  }
  static void Press(std::string_view path) { Visible<Engine::Button>(path).Click(); }
  static bool Shows(std::string_view path) { return Engine::FindObject(path) != nullptr; }

  // The toast's text once it has come, and then its time to close.
  std::string NextTip() {
    StepUntil([] { return Shows("QV_Tips_Content"); });
    std::string text = Visible<Engine::Text>("QV_Tips_Content").text;
    StepUntil([] { return !Shows("QV_Tips_Content"); });
    return text;
  }

  TestContext& context = TestContext::Install();
  StandIn::AccountService service;
  Calls calls;
};

}  // namespace Pexa::Testing
