// The road of a game through the SDK's facade on the Android channel: the stand-in activity and
// native SDK in a JVM, which the test answers for as a store channel's SDK would.
#include "road_fixture.h"
#include "sdk/core/android_fixture.h"
#include "sdk/core/pexa_localization_manager.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/foundation/device_helpers.h"

namespace Pexa::Testing {
namespace {

namespace PexaSDK = PexaSpace::PexaSDK;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Pair;

constexpr std::string_view kAppKey = "NativeAppKey";

class AndroidRoadTest : public Road<AndroidTest> {
 protected:
  AndroidRoadTest()
      : Road(std::string(kAppKey),
             std::vector<std::string>{PEXA_PLAYER_JAR, PEXA_NATIVE_SDK_JAR, PEXA_ANDROID_LOG_JAR}) {
    Answer("getChannelId", "201");
    Answer("getPexaCenterDomain", web.Url() + "//");
    Answer("getPexaRoleDomain", web.Url());
    Answer("param Pexa_App_Key", kAppKey);
    Answer("getSDKExtension", R"({"tgs_zone":"z1"})");
  }

  // A result of the native SDK, sent as it sends them.
  void Report(int32_t code, std::string msg) {
    bridge.CallStatic(kActivity, "report", {code, Engine::JavaString(std::move(msg))});
  }

  // The lines that the SDK wrote to Android's log since the last look.
  std::vector<std::string> AndroidLog() {
    const std::string lines =
        *Engine::JavaAs<Engine::JavaString>(bridge.CallStatic("android.util.Log", "take", {}));
    std::vector<std::string> taken;
    for (const std::string_view line : Split(lines, '\0')) taken.emplace_back(line);
    return taken;
  }

  // Whether the activity was called so since the last look.
  bool Called(std::string_view prefix) {
    for (const std::string& call : Calls()) {
      if (call.starts_with(prefix)) return true;
    }
    return false;
  }

  // From the server lists through the goods and a payment to the logout, the native SDK answering.
  void ServersGoodsPaymentAndLogout() {
    Servers();
    StepUntil([this] { return Called("dealProductList("); });
    Report(1505, R"([{"productId":"com.p.one","price":"¥6.48"}])");
    const auto [goods, products] = Next({1501, 1502});
    ASSERT_EQ(goods, 1501) << products;
    EXPECT_THAT(products, HasSubstr("¥6.48"));

    PexaSDK::Pay(Payment());
    StepUntil([this] { return Called("pay("); });
    Report(121, "PAY_SUC");
    EXPECT_EQ(Next({121, 122}).first, 121);

    Answer("isSupportLogout", "true");
    PexaSDK::Logout();
    EXPECT_TRUE(Called("logout()"));
    Report(161, "LOGOUT_SUC");
    EXPECT_EQ(Next({161}).first, 161);
  }
};

TEST_F(AndroidRoadTest, FromInitToLogout) {
  ServeHotUpdate("201");
  PexaSDK::SetListener(listener);
  PexaSDK::Init(false, "");
  const auto [init, launch] = Next({101, 102});
  ASSERT_EQ(init, 101) << launch;
  const Json expected = {{"channel", "native"},
                         {"phone_device", PexaSpace::PexaUtils::GetDeviceId()}};
  EXPECT_EQ(launch, ToJsonText(expected));
  EXPECT_TRUE(web.Server().Requests().empty());  // the addresses come from the channel's domains
  EXPECT_EQ(PexaSpace::PexaSDKUrls::Login_Channel_Url,
            web.Url("/api/p201/login_three/o_system/android"));
  HotUpdate();

  Answer("login", R"(111 {"uid":"c201","token":"tk"})");
  PexaSDK::LoginChannel();
  const auto [login, account] = Next({111, 112});
  ASSERT_EQ(login, 111) << account;
  EXPECT_THAT(Calls(), Contains(HasSubstr("setLoginExtension(")));

  ServersGoodsPaymentAndLogout();
}

// From start-up to payment on a store channel, nothing that the services or the native SDK handed
// out or received reaches a log or a file.
TEST_F(AndroidRoadTest, NoSecretReachesTheLogOrTheFiles) {
  ServeHotUpdate("201");
  Testing::PutFile(DataFolder() / "PexaConfig.txt", R"({"logEnable": true})");
  web.SetGameLogin("ws://127.0.0.1:9000/game", ParseJson(R"({"ticket":"GameTicket-9c1d"})"));
  PexaSDK::SetListener(listener);
  PexaSDK::Init(false, "");
  ASSERT_EQ(Next({101, 102}).first, 101);
  HotUpdate();

  Answer("login", R"(111 {"uid":"c201","token":"ChannelToken-77aa","access_token":"Access-31f0"})");
  PexaSDK::LoginChannel();
  ASSERT_EQ(Next({111, 112}).first, 111);
  GatherSecrets();  // the user's tokens, before the logout forgets them

  ServersGoodsPaymentAndLogout();

  GatherSecrets();
  for (const std::string_view secret :
       {std::string_view("GameTicket-9c1d"), std::string_view("ChannelToken-77aa"),
        std::string_view("Access-31f0"), kAppKey}) {
    Keep(std::string(secret));
  }
  // The SDK's lines went to Android's log, and only its own failures to the console.
  const std::vector<std::string> android = AndroidLog();
  EXPECT_GT(android.size(), 50U);
  ExpectNoSecretLeft(android);
}

TEST_F(AndroidRoadTest, ALogoutThatTheChannelHasNotIsAnsweredAtOnce) {
  PexaSDK::SetListener(listener);
  PexaSDK::Init(false, "");
  ASSERT_EQ(Next({101, 102}).first, 101);
  Answer("login", R"(111 {"uid":"c201","token":"tk"})");
  PexaSDK::LoginChannel();
  ASSERT_EQ(Next({111, 112}).first, 111);

  PexaSDK::Logout();
  EXPECT_FALSE(Called("logout()"));
  EXPECT_THAT(Next({161}),
              Pair(161, PexaSpace::PexaLocalizationManager::GetLocalText("LOGOUT_SUC")));
  EXPECT_TRUE(PexaSpace::PexaSDKCache::pexa_uid.empty());  // the user is forgotten
}

// A store channel started from an init address has no centre domain; its own server lists take
// the init address's host.
TEST_F(AndroidRoadTest, AStoreChannelFromAnInitAddressListsServersOnItsHost) {
  PexaSDK::SetListener(listener);
  PexaSDK::Init(false, web.Url("/api/p1/init/o_system/android?from=store"));
  ASSERT_EQ(Next({101, 102}).first, 101);
  Answer("login", R"(111 {"uid":"c201","token":"tk"})");
  PexaSDK::LoginChannel();
  ASSERT_EQ(Next({111, 112}).first, 111);

  web.Server().On("/api/p1/new_server_list/o_system/android",
                  StandIn::Reply{.body = R"({"status":1,"msg":"","data":{"server_list":[]}})"});
  PexaSDK::GetServerListWithNewTag();
  const auto [code, text] = Next({151, 152});
  EXPECT_EQ(code, 151) << text;
  EXPECT_EQ(web.Server().Requests("/api/p1/new_server_list/o_system/android").size(), 1U);
}

}  // namespace
}  // namespace Pexa::Testing
