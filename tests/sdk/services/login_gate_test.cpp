// A user whom the real-name or the anti-addiction gate refused, or whose real-name check is still
// open, is not logged in: every operation that needs a user answers "NEED_LOGIN" at once, asks no
// service and has the channel pay for nothing. A new user starts without the game server and the
// goods of the one before.
#include "sdk/services/game_service_handler.h"
#include "sdk/services/payment_handler.h"
#include "sdk/services/pexa_config_handler.h"
#include "sdk/services/server_info_handler.h"
#include "sdk/services/service_fixture.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LoginGateTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    channel->autoLogin = "0";  // every login goes through the channel, as the user it names
    service.SetGoods(ParseJson(R"([{"id":"g1","product_id":"p","price":600,"name":"Gems",)"
                               R"("desc":"","currency":"CNY"}])"));
    auth.emplace(channel, UserAuthHandler::Hooks{});
    payInfo->Id = "g1";
    payInfo->RoleInfo = std::make_shared<PexaRoleInfo>();
    payInfo->RoleInfo->ServerId = "s1";
  }

  // Logs a user in who passes the gates, enters server s1 and fetches its goods.
  void LogInAndFetchGoods(const std::string& uid) {
    service.SetGates({});
    ASSERT_EQ(LogIn(uid).first, 111);
    const size_t reports = service.Server().Requests("/roles/report/login").size();
    games.LoginServer("s1");
    ASSERT_EQ(Until({1401, 1402}).at(0).first, 1401);
    payment.GetProductList("en", std::nullopt);
    // The game login is reported after its answer; nothing of it may come later.
    StepUntil([&] {
      return !channel->productLists.empty() &&
             service.Server().Requests("/roles/report/login").size() > reports;
    });
    channel->productLists.clear();
    Take();
  }

  // Runs every operation that needs a user: each must answer NEED_LOGIN with no request, and the
  // channel must be asked for nothing.
  void ExpectNoUser(std::string_view state) {
    const size_t asked = service.Server().Requests().size();
    const std::vector<std::pair<std::function<void()>, int32_t>> operations = {
        {[&] { servers.GetRecentServerAndRole(); }, 2302},
        {[&] { servers.GetServerList(true); }, 1202},
        {[&] { games.LoginServer("s1"); }, 1402},
        {[&] { games.ReportRecentLoginServer("s1"); }, 2902},
        {[&] { payment.GetProductList("en", std::nullopt); }, 1502},
        {[&] { payment.Pay(payInfo); }, 122},
        {[&] { auth->UnbindCharacter("s1", "r1", "/n"); }, 2402},
        {[&] { config.DeleteAccount(); }, 2602},
    };
    for (const auto& [run, code] : operations) {
      run();
      EXPECT_THAT(Until({code}), ElementsAre(Result{code, Text("NEED_LOGIN")}))
          << state << ", code " << code;
    }
    PexaRoleInfo role;
    role.ReportType = PexaRoleInfo::ENTER_GAME;
    games.ReportRoleInfo(role);
    Step(5);
    EXPECT_EQ(service.Server().Requests().size(), asked) << state;
    EXPECT_THAT(channel->paid, IsEmpty()) << state;
    EXPECT_THAT(channel->productLists, IsEmpty()) << state;
    EXPECT_EQ(config.GetUserInfo(), ParseJson(R"({"pexa_uid":"","channel_uid":""})")) << state;
  }

  void OpenRealNamePanel(const std::string& uid) {
    service.SetGates({.realname_switch = 1,
                      .real_name_url = "http://127.0.0.1:9/real",
                      .real_name_status_url = "http://127.0.0.1:9/status"});
    channel->loginData = R"({"uid":")" + uid + R"(","token":"t"})";
    auth->LoginChannel();
    StepUntil(PanelShows);
  }

  std::shared_ptr<FixedDevice> device = std::make_shared<FixedDevice>();
  ServerInfoHandler servers;
  GameServiceHandler games{channel, device};
  PaymentHandler payment{channel};
  PexaConfigHandler config{device};
  std::shared_ptr<PexaPayInfo> payInfo = std::make_shared<PexaPayInfo>();
};

TEST_F(LoginGateTest, ARefusedOrPendingUserIsNotLoggedIn) {
  // Each time another user had logged in, entered a server and fetched its goods before.
  LogInAndFetchGoods("u0");
  service.SetGates({.fangchenmi_switch = 1, .fangchenmi_block = 1});
  ASSERT_EQ(LogIn("u1").first, 112);
  ExpectNoUser("blocked by anti-addiction");

  LogInAndFetchGoods("u0");
  OpenRealNamePanel("u2");
  ExpectNoUser("real-name check open");
  Visible<Engine::Button>("Panel/CloseBtn").Click();
  EXPECT_THAT(Until({112}), ElementsAre(Result{112, Text("REAL_NAME_FAIL")}));
  ExpectNoUser("real-name panel closed");

  // The refused user who passes later starts without the game server of the one before.
  service.SetGates({});
  ASSERT_EQ(LogIn("u1").first, 111);
  EXPECT_TRUE(PexaSDKCache::IsChannelLogin());
  EXPECT_EQ(PexaSDKCache::server_id, "");
  payment.GetProductList("en", std::nullopt);
  EXPECT_THAT(Until({1502}), ElementsAre(Result{1502, Text("NEED_LOGIN")}));
}

TEST_F(LoginGateTest, AnAccountSwitchDropsTheServerAndTheGoods) {
  LogInAndFetchGoods("u0");
  ASSERT_FALSE(PexaSDKCache::Product_List.empty());
  // The channel switches to a user whom the real-name check holds: the one before is gone.
  service.SetGates({.realname_switch = 1,
                    .real_name_url = "http://127.0.0.1:9/real",
                    .real_name_status_url = "http://127.0.0.1:9/status"});
  PexaListenerHandler::Instance().OnResult(171, R"({"uid":"u3","token":"t"})");
  StepUntil(PanelShows);
  EXPECT_EQ(PexaSDKCache::server_id, "");
  EXPECT_EQ(PexaSDKCache::Product_List, "");
  ExpectNoUser("switched, real-name check open");

  // A logout closes the panel, whose answers no longer count.
  PexaListenerHandler::Instance().OnResult(161, "LOGOUT_SUC");
  EXPECT_THAT(Until({161}), ElementsAre(Result{161, Text("LOGOUT_SUC")}));
  EXPECT_FALSE(PanelShows());
  ExpectNoUser("logged out");
}

}  // namespace
}  // namespace Pexa::PexaSpace
