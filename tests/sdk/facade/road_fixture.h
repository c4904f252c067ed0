// The road of a game through the SDK's facade, against the stand-ins of the SDK's web services and
// of the phone-and-password account service, on any fixture that runs an engine.
#pragma once

#include <initializer_list>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/digest.h"
#include "base/files.h"
#include "base/json.h"
#include "base/secret_mask.h"
#include "engine/deployment_settings.h"
#include "engine/widgets.h"
#include "sdk/core/pexa_config.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/result_listener.h"
#include "sdk/facade/pexa_sdk.h"
#include "sdk/foundation/request_sign.h"
#include "services/account_service.h"
#include "services/make_zip.h"
#include "services/sdk_web_service.h"

namespace Pexa::Testing {

template <class Fixture>
class Road : public Fixture {
 protected:
  static constexpr std::string_view kPhone = "13800138000";
  static constexpr std::string_view kPassword = "secret12";

  template <class... Arguments>
  explicit Road(std::string appKey, Arguments&&... arguments)
      : Fixture(std::forward<Arguments>(arguments)...), appKey_(appKey), web(std::move(appKey)) {
    PexaSpace::PexaConfig::domain = web.Url();
    PexaSpace::PexaConfig::channelId = "1";
    Engine::Settings().accountUrl = accounts.BaseUrl();
    Engine::Settings().storageKey = "SampleKy";
    accounts.AddAccount(std::string(kPhone), std::string(kPassword));
    web.SetServers(Json::array({{{"server_id", "s1"}, {"game_server_id", "g1"}, {"name", "一区"}}}),
                   true);
    web.SetGoods(ParseJson(
        R"([{"id":"g1","product_id":"com.p.one","price":648,"name":"钻石","desc":"d","currency":"CNY"}])"));
  }

  // One hot version with one file, on the web service's own server, for the update information
  // of this channel.
  void ServeHotUpdate(std::string_view channelId) {
    StandIn::LoopbackServer& server = web.Server();
    const std::string content = "print('v7')";
    server.On("/cdn/main.lua", StandIn::Reply{.body = content});
    const std::string list = fmt::format("{}|main.lua|{}\r\n", Md5Hex(content), content.size());
    server.On("/cdn/listsetting/7/listsetting.zip",
              StandIn::Reply{.body = StandIn::MakeZip({{"listsetting", list}})});
    Json data = {{"force_update_version", ""},
                 {"force_update_url", "https://store.example/new"},
                 {"force_update_type", "web"},
                 {"hot_update_url", Json::array({web.Url("/cdn") + "/"})},
                 {"hot_update_list", Json::array({{{"main", "9.9"}, {"sub", "7"}}})}};
    server.On(fmt::format("/api/p{}/dynamic_update/o_system/android", channelId),
              StandIn::Reply{.body = ToJsonText({{"status", 1}, {"msg", "ok"}, {"data", data}})});
  }

  // The next result that reaches the game with one of the codes; those between are passed over.
  std::pair<int32_t, std::string> Next(std::initializer_list<int32_t> codes) {
    const std::vector<int32_t> wanted(codes);
    this->StepUntil([&] { return listener->HasFresh(wanted); });
    return *listener->TakeNext(wanted);
  }

  // The hot update from its information to its last file.
  void HotUpdate() {
    PexaSpace::PexaSDK::GetHotUpdateInfo2();
    EXPECT_EQ(Next({1001, 1002, 1003}).first, 1001);
    PexaSpace::PexaSDK::StartHotUpdate2();
    EXPECT_EQ(Next({1101, 1103}).first, 1101);
    EXPECT_EQ(ReadFile(fs::path(PexaSpace::PexaSDK::GetHotCacheDir2()) / "main.lua"),
              "print('v7')");
  }

  // From the server list through the game-server login to the goods list.
  void Servers() {
    PexaSpace::PexaSDK::GetServerList(false);
    const auto [list, servers] = Next({1201, 1202});
    ASSERT_EQ(list, 1201) << servers;
    EXPECT_NE(servers.find("一区"), std::string::npos) << servers;

    PexaSpace::PexaSDK::LoginServer("s1");
    const auto [gameLogin, ticket] = Next({1401, 1402});
    ASSERT_EQ(gameLogin, 1401) << ticket;
    EXPECT_NE(ticket.find("game_login_url"), std::string::npos) << ticket;

    PexaSpace::PexaSDK::GetProductList(PexaSpace::PexaLangEnum::zh_CN);
  }

  // The login through the account module's view, as the fallback channel does it.
  void AccountLogin() {
    PexaSpace::PexaSDK::LoginChannel();
    this->StepUntil([] { return Engine::FindObject("bg/QV_Login_LoginBt") != nullptr; });
    Type("bg/QV_Login_AccountItem/Input", std::string(kPhone));
    Type("bg/QV_Login_PwdItem/Input", std::string(kPassword));
    Click("bg/QV_Login_LoginBt");
    const auto [login, account] = Next({111, 112});
    ASSERT_EQ(login, 111) << account;
    EXPECT_NE(account.find("pexa_uid"), std::string::npos) << account;
  }

  // The goods, a payment the user confirms, and a logout the user confirms, on the fallback
  // channel.
  void FallbackGoodsPayAndLogout() {
    const auto [goods, products] = Next({1501, 1502});
    ASSERT_EQ(goods, 1501) << products;
    EXPECT_NE(products.find("com.p.one"), std::string::npos) << products;

    const std::shared_ptr<PexaSpace::PexaPayInfo> pay = Payment();
    PexaSpace::PexaSDK::Pay(pay);
    this->StepUntil([] { return Engine::FindObject("bg/ConfirmBt") != nullptr; });
    EXPECT_EQ(this->template Visible<Engine::Text>("bg/Tips").text, "确定花费6.48元购买钻石？");
    Click("bg/ConfirmBt");
    EXPECT_EQ(Next({121, 122}).first, 121);
    EXPECT_TRUE(pay->OrderId.has_value());  // the caller's record was filled in

    PexaSpace::PexaSDK::Logout();
    this->Step();
    Click("DialogPanel/LeftBtn");
    EXPECT_EQ(Next({161}).first, 161);
  }

  // Keeps the secrets that the stand-ins handed out or received so far: the values of the secret
  // parameters and headers of every request they saw (the real-name service's "name" among them),
  // the account's password and token, the SDK user's tokens, the game ticket and the deployment's
  // keys. The tokens of the user are taken while they are known, before a logout forgets them.
  void GatherSecrets(const std::vector<const StandIn::LoopbackServer*>& more = {}) {
    constexpr std::string_view kRealName[] = {"name"};
    const auto take = [&](const StandIn::LoopbackServer& server, bool realName) {
      for (const StandIn::Request& request : server.Requests()) {
        for (const auto& [key, value] : request.params) {
          if (IsSecretKey(key, realName ? kRealName : std::span<const std::string_view>())) {
            Keep(value);
          }
        }
        Keep(request.Header("x-f-token"));
      }
    };
    take(web.Server(), false);
    take(accounts.Server(), false);
    for (const StandIn::LoopbackServer* server : more) take(*server, true);
    Keep(std::string(kPassword));
    Keep(Md5Hex(kPassword));
    Keep(accounts.TokenOf(std::string(kPhone)).value_or(""));
    Keep(PexaSpace::PexaSDKCache::pexa_token);
    Keep(PexaSpace::PexaSDKCache::login_token);
    Keep(Engine::Settings().storageKey);
    Keep(Engine::Settings().realNameSecret);
    Keep(appKey_);
  }

  void Keep(const std::string& secret) {
    // Shorter values would be found by chance.
    if (secret.size() >= 6) secrets.insert(secret);
  }

  // Fails for every secret kept that stands in a console line, in one of `lines`, or in a file of
  // the data folder. The automatic-login token may stand only in the record store, which is
  // where it is kept for the next start.
  void ExpectNoSecretLeft(const std::vector<std::string>& lines = {}) {
    ASSERT_GE(secrets.size(), 8U);  // the road went through its logins and requests
    std::vector<std::string> all = this->host.Lines();
    all.insert(all.end(), lines.begin(), lines.end());
    for (const std::string& secret : secrets) {
      const std::string escaped = PexaSpace::PexaUtils::UrlEncode(secret);
      for (const std::string& line : all) {
        EXPECT_EQ(line.find(secret), std::string::npos) << secret << " is logged in: " << line;
        EXPECT_EQ(line.find(escaped), std::string::npos) << escaped << " is logged in: " << line;
      }
    }
    for (const auto& entry : fs::recursive_directory_iterator(this->DataFolder())) {
      if (!entry.is_regular_file()) continue;
      const std::string content = ReadFile(entry.path());
      const bool records = entry.path().filename().string().starts_with("pexaDB.db");
      for (const std::string& secret : secrets) {
        if (records && secret == PexaSpace::PexaSDKCache::login_token) continue;
        EXPECT_EQ(content.find(secret), std::string::npos)
            << secret << " is written to " << entry.path();
      }
    }
  }

  static void Type(std::string_view path, std::string text) {
    Fixture::template Visible<Engine::InputField>(path).SetText(std::move(text));
  }
  static void Click(std::string_view path) {
    Fixture::template Visible<Engine::Button>(path).Click();
  }

  static std::shared_ptr<PexaSpace::PexaPayInfo> Payment() {
    auto pay = std::make_shared<PexaSpace::PexaPayInfo>();
    pay->Id = "g1";
    pay->CpOrderId = "cp-1";
    pay->CpExtra = "";
    pay->RoleInfo = std::make_shared<PexaSpace::PexaRoleInfo>();
    pay->RoleInfo->RoleId = "r1";
    pay->RoleInfo->ServerId = "s1";
    return pay;
  }

  std::string appKey_;
  StandIn::SdkWebService web;
  StandIn::AccountService accounts;
  std::set<std::string> secrets;
  std::shared_ptr<ResultListener> listener = std::make_shared<ResultListener>();
};

}  // namespace Pexa::Testing
