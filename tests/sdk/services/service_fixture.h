// The fixture of the service handlers' tests: the SDK's web services on loopback, a channel that
// keeps what it is asked, the result hub with a game listener, and an SDK context that reads the
// user from the login-state cache as the SDK's own does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/json.h"
#include "sdk/core/channel.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/core/pexa_localization_manager.h"
#include "sdk/core/pexa_sdk_bridge.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/core/result_listener.h"
#include "sdk/foundation/pexa_timmer.h"
#include "sdk/foundation/test_context.h"
#include "sdk/services/service_hooks.h"
#include "sdk/services/user_auth_handler.h"
#include "services/sdk_web_service.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {

using Result = std::pair<int32_t, std::string>;

inline constexpr std::string_view kAppKey = "AppKey01";

// The channel: its login answers 111 with the data it is given, at once, through the hub.
class TestChannel : public IChannel {
 public:
  bool CheckChannelNative() override { return false; }
  OptionalText GetInitUrl() override { return std::nullopt; }
  OptionalText GetPexaCenterDomain() override { return std::nullopt; }
  OptionalText GetPexaRoleDomain() override { return std::nullopt; }
  void InitSDK() override {}
  void Login() override {
    ++logins;
    if (loginData) PexaListenerHandler::Instance().OnResult(111, *loginData);
  }
  void SetLoginExtension(std::string_view data) override { extensions.emplace_back(data); }
  std::optional<Json> GetSDKExtension() override { return sdkExtension; }
  void Pay(const PexaPayInfo& payInfo, const Json& productDic) override {
    paid.emplace_back(payInfo, productDic);
  }
  void ReportRoleInfoToChannel(const PexaRoleInfo&) override {}
  bool Logout() override { return false; }
  bool SwitchLogin() override { return false; }
  bool Exit() override { return false; }
  OptionalText GetChannelId() override { return "7"; }
  OptionalText GetSubChannelId() override { return "70"; }
  OptionalText ExtendFunc(std::string_view, const Json&) override { return std::nullopt; }
  void NotifyNative(int32_t, std::string_view) override {}
  void DealProductList(std::string_view data) override { productLists.emplace_back(data); }
  OptionalText GetPexaSDKParam(std::string_view key) override {
    return key == PexaSDKCache::auto_login_switch ? autoLogin : std::string();
  }
  std::string GetDebugConfig(std::string_view) override { return {}; }

  std::optional<std::string> loginData;
  OptionalText autoLogin = "1";
  std::optional<Json> sdkExtension = Json::object();
  int logins = 0;
  std::vector<std::string> extensions;
  std::vector<std::string> productLists;
  std::vector<std::pair<PexaPayInfo, Json>> paid;
};

// Device facts that a test sets.
class FixedDevice : public ServiceDevice {
 public:
  std::string GetOSVersion() override { return "Android 14"; }
  std::string GetCarrierType() override { return "carrier"; }
  std::string GetNetworkType() override { return "wifi"; }
  int32_t GetVersionCode() override { return 42; }
  bool IsRoot() override { return rooted; }
  bool IsJailbreak() override { return false; }
  int64_t SystemMemorySize() override { return 8192; }
  std::string DeviceType() override {
    if (broken) throw IoError("the device does not answer");
    return "Handheld";
  }

  bool rooted = false;
  bool broken = false;
};

// The SDK's own context reads the user from the login-state cache.
class CacheContext : public Testing::TestContext {
 public:
  SdkIdentity Identity() const override {
    return {PexaSDKCache::pexa_uid, PexaSDKCache::pexa_token, PexaSDKCache::channel_uid};
  }
};

class ServiceTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    context->params["Pexa_App_Key"] = std::string(kAppKey);
    InstallSdkContext(context);
    PexaLocalizationManager::GetInstance();
    PexaTimmer::Instance().StartTimmer();
    PexaSDKBridge::GetInstance();
    PexaListenerHandler::Instance().SetListener(game, false);
    PexaSDKUrls::Center_Domain = service.Url();
    PexaSDKUrls::Role_Domain = service.Url();
    PexaSDKUrls::GenerateUrls("1", "android");
  }

  // The results that reached the game since the last call.
  std::vector<Result> Take() { return game->TakeFresh(); }

  // Runs frames until a result with one of the codes reaches the game, then a few more so that
  // a second result would show, and takes the results.
  std::vector<Result> Until(std::vector<int32_t> codes) {
    StepUntil([&] { return game->HasFresh(codes); });
    Step(3);
    return Take();
  }

  // The requests that reached a centre service by its word, or a role service by its path.
  std::vector<StandIn::Request> Requests(std::string_view word) const {
    if (word.starts_with("/")) return service.Server().Requests(word);
    const std::string mark = "/" + std::string(word) + "/o_system/";
    std::vector<StandIn::Request> found;
    for (const StandIn::Request& request : service.Server().Requests()) {
      if (request.path.find(mark) != std::string::npos) found.push_back(request);
    }
    return found;
  }

  // Logs a user in through the channel and the account service, and answers what the game
  // received last.
  Result LogIn(std::string uid = "u1") {
    channel->loginData = R"({"username":"13800138000","uid":")" + uid + R"(","token":"t"})";
    if (!auth) auth.emplace(channel, UserAuthHandler::Hooks{});
    auth->LoginChannel();
    return Until({111, 112}).back();
  }

  static bool PanelShows() { return Engine::FindObject("PexaRealNameDialogView/Panel"); }

  static std::string Text(std::string_view key) {
    return PexaLocalizationManager::GetLocalText(key);
  }

  std::shared_ptr<CacheContext> context = std::make_shared<CacheContext>();
  std::shared_ptr<Testing::ResultListener> game = std::make_shared<Testing::ResultListener>();
  std::shared_ptr<TestChannel> channel = std::make_shared<TestChannel>();
  mutable StandIn::SdkWebService service{std::string(kAppKey)};
  std::optional<UserAuthHandler> auth;
};

}  // namespace Pexa::PexaSpace
