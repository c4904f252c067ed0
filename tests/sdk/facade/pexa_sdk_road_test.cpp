// The whole road of a game through the SDK's facade on the fallback channel, against the stand-ins
// of the SDK's web services and of the phone-and-password account service: initialisation, hot
// update, login, server list, game-server login, goods, payment and logout.
#include "base/digest.h"
#include "engine/deployment_settings.h"
#include "engine/widgets.h"
#include "facade_fixture.h"
#include "sdk/core/pexa_config.h"
#include "services/account_service.h"
#include "services/make_zip.h"
#include "services/sdk_web_service.h"

namespace Pexa::Testing {
namespace {

namespace PexaSDK = PexaSpace::PexaSDK;
using ::testing::HasSubstr;

constexpr std::string_view kPhone = "13800138000";
constexpr std::string_view kPassword = "secret12";

class RoadTest : public EngineTest {
 protected:
  RoadTest() {
    // The fallback channel has no packaged application key: its requests are signed with none.
    PexaSpace::PexaConfig::domain = web.Url();
    PexaSpace::PexaConfig::channelId = "1";
    Engine::Settings().accountUrl = accounts.BaseUrl();
    Engine::Settings().storageKey = "SampleKy";
    accounts.AddAccount(std::string(kPhone), std::string(kPassword));
    web.SetServers(Json::array({{{"server_id", "s1"}, {"game_server_id", "g1"}, {"name", "一区"}}}),
                   true);
    web.SetGoods(ParseJson(
        R"([{"id":"g1","product_id":"com.p.one","price":648,"name":"钻石","desc":"d","currency":"CNY"}])"));
    ServeHotUpdate();
  }

  // One hot version with one file, on the web service's own server.
  void ServeHotUpdate() {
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
    server.On("/api/p1/dynamic_update/o_system/android",
              StandIn::Reply{.body = ToJsonText({{"status", 1}, {"msg", "ok"}, {"data", data}})});
  }

  // The next result that reaches the game, which must have one of the codes.
  std::pair<int32_t, std::string> Next(std::initializer_list<int32_t> codes) {
    StepUntil([&] {
      const auto results = listener->Results();
      for (size_t i = taken; i < results.size(); ++i) {
        if (std::ranges::find(codes, results[i].first) != codes.end()) return true;
      }
      return false;
    });
    const auto results = listener->Results();
    for (; taken < results.size(); ++taken) {
      if (std::ranges::find(codes, results[taken].first) != codes.end()) return results[taken++];
    }
    return {};
  }

  static void Type(std::string_view path, std::string text) {
    Visible<Engine::InputField>(path).SetText(std::move(text));
  }

  StandIn::SdkWebService web{""};
  StandIn::AccountService accounts;
  std::shared_ptr<ResultListener> listener = std::make_shared<ResultListener>();
  size_t taken = 0;
};

TEST_F(RoadTest, FromInitToLogout) {
  PexaSDK::SetListener(listener);
  PexaSDK::Init(false, "");
  EXPECT_EQ(Next({101, 102}).first, 101);

  PexaSDK::GetHotUpdateInfo2();
  EXPECT_EQ(Next({1001, 1002, 1003}).first, 1001);
  PexaSDK::StartHotUpdate2();
  EXPECT_EQ(Next({1101, 1103}).first, 1101);
  EXPECT_EQ(ReadFile(fs::path(PexaSDK::GetHotCacheDir2()) / "main.lua"), "print('v7')");

  PexaSDK::LoginChannel();
  StepUntil([] { return Engine::FindObject("bg/QV_Login_LoginBt") != nullptr; });
  Type("bg/QV_Login_AccountItem/Input", std::string(kPhone));
  Type("bg/QV_Login_PwdItem/Input", std::string(kPassword));
  Visible<Engine::Button>("bg/QV_Login_LoginBt").Click();
  const auto [login, account] = Next({111, 112});
  ASSERT_EQ(login, 111) << account;
  EXPECT_THAT(account, HasSubstr("pexa_uid"));

  PexaSDK::GetServerList(false);
  const auto [list, servers] = Next({1201, 1202});
  ASSERT_EQ(list, 1201) << servers;
  EXPECT_THAT(servers, HasSubstr("一区"));

  PexaSDK::LoginServer("s1");
  const auto [gameLogin, ticket] = Next({1401, 1402});
  ASSERT_EQ(gameLogin, 1401) << ticket;
  EXPECT_THAT(ticket, HasSubstr("game_login_url"));

  PexaSDK::GetProductList(PexaSpace::PexaLangEnum::zh_CN);
  const auto [goods, products] = Next({1501, 1502});
  ASSERT_EQ(goods, 1501) << products;
  EXPECT_THAT(products, HasSubstr("com.p.one"));

  auto pay = std::make_shared<PexaSpace::PexaPayInfo>();
  pay->Id = "g1";
  pay->CpOrderId = "cp-1";
  pay->CpExtra = "";
  pay->RoleInfo = std::make_shared<PexaSpace::PexaRoleInfo>();
  pay->RoleInfo->RoleId = "r1";
  pay->RoleInfo->ServerId = "s1";
  PexaSDK::Pay(pay);
  StepUntil([] { return Engine::FindObject("bg/ConfirmBt") != nullptr; });
  EXPECT_EQ(Visible<Engine::Text>("bg/Tips").text, "确定花费6.48元购买钻石？");
  Visible<Engine::Button>("bg/ConfirmBt").Click();
  EXPECT_EQ(Next({121, 122}).first, 121);
  EXPECT_TRUE(pay->OrderId.has_value());  // the caller's record was filled in

  PexaSDK::Logout();
  Step();
  Visible<Engine::Button>("DialogPanel/LeftBtn").Click();
  EXPECT_EQ(Next({161}).first, 161);
}

}  // namespace
}  // namespace Pexa::Testing
