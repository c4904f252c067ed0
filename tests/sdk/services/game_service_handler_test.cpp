#include "sdk/services/game_service_handler.h"

#include "sdk/services/service_fixture.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class GameServiceTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    channel->sdkExtension = ParseJson(R"({"ls_area":"north","tgs_zone":"z 1","shop":"s"})");
  }

  static std::string Completed(std::string url, const std::string& params,
                               const std::optional<Json>& extension = Json::object()) {
    Json data = Json::object();
    data["game_login_url"] = std::move(url);
    data["game_login_params"] = ParseJson(params);
    GameServiceHandler::CompleteLoginUrl(data, extension);
    EXPECT_FALSE(data.contains("game_login_params"));
    return data["game_login_url"];
  }

  std::shared_ptr<FixedDevice> device = std::make_shared<FixedDevice>();
  GameServiceHandler handler{channel, device};
};

TEST_F(GameServiceTest, TheLoginParametersJoinTheAddressOnce) {
  const Json none = Json::object();
  EXPECT_EQ(Completed("ws://h/game", R"({"a":"1 2"})", none), "ws://h/game?a=1%202");
  EXPECT_EQ(Completed("ws://h/game", R"({"a":"1 2"})", ParseJson(R"({"tgs_b":"x&y"})")),
            "ws://h/game?a=1%202&tgs_b=x%26y");
  EXPECT_EQ(Completed("ws://h/game?z=9", R"({"a":1})", none), "ws://h/game?z=9&a=1");
  EXPECT_EQ(Completed("ws://h/game?", R"({"a":1})", none), "ws://h/game?a=1");
  EXPECT_EQ(Completed("ws://h/game?z=9&", R"({"a":1})", none), "ws://h/game?z=9&a=1");
  EXPECT_EQ(Completed("ws://h/game", R"({})", none), "ws://h/game");
  EXPECT_EQ(Completed("ws://h/game", R"({"tgs_b":"server"})", ParseJson(R"({"tgs_b":"mine"})")),
            "ws://h/game?tgs_b=server");
  EXPECT_EQ(host.Logged("尝试将tgs_b拼接到game_login_url中，但该key已存在！"), 1);

  Json data = ParseJson(R"({"game_login_url":"ws://h","game_login_params":[1]})");
  EXPECT_THROW(GameServiceHandler::CompleteLoginUrl(data, none), FormatError);
  data = ParseJson(R"({"game_login_url":"ws://h","game_login_params":{}})");
  EXPECT_THROW(GameServiceHandler::CompleteLoginUrl(data, std::nullopt), ArgumentError);
}

TEST_F(GameServiceTest, AGameLoginNamesTheAddressAndIsReported) {
  ASSERT_EQ(LogIn().first, 111);
  service.SetGameLogin("ws://127.0.0.1:9000/game", ParseJson(R"({"ticket":"t 1"})"));
  handler.LoginServer("s7");
  const std::vector<Result> results = Until({1401, 1402});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].first, 1401);
  const Json data = ParseJson(results[0].second);
  EXPECT_EQ(data["game_login_url"], "ws://127.0.0.1:9000/game?ticket=t%201&tgs_zone=z%201");
  EXPECT_EQ(PexaSDKCache::server_id, "s7");

  const StandIn::Request request = Requests("login").at(0);
  EXPECT_EQ(request.Param("sdk_extension"), R"({"ls_area":"north"})");
  const Json bi = ParseJson(request.Param("bi_params"));
  EXPECT_EQ(bi["phone_memory"], "8192");
  EXPECT_EQ(bi["phone_os_vsn"], "Android 14");
  EXPECT_EQ(bi["server_id"], "s7");
  EXPECT_EQ(bi["platform_user_id"], PexaSDKCache::pexa_uid);
  StepUntil([&] { return !service.Server().Requests("/roles/report/login").empty(); });
  EXPECT_EQ(service.Server().Requests("/roles/report/login").at(0).Param("server_id"), "s7");
}

TEST_F(GameServiceTest, FailedGameLoginsAnswer1402) {
  handler.LoginServer("s7");
  EXPECT_THAT(Until({1402}), ElementsAre(Result{1402, Text("NEED_LOGIN")}));

  // A login that waits for the real-name panel, or that it refused, is no login, though the
  // user's ids are known.
  service.SetGates({.realname_switch = 1, .real_name_url = "u", .real_name_status_url = "s"});
  auth.emplace(channel, UserAuthHandler::Hooks{});
  channel->loginData = R"({"uid":"u1","token":"t"})";
  auth->LoginChannel();
  StepUntil(PanelShows);
  EXPECT_FALSE(PexaSDKCache::IsChannelLogin());
  handler.LoginServer("s7");
  EXPECT_THAT(Until({1402}), ElementsAre(Result{1402, Text("NEED_LOGIN")}));
  Visible<Engine::Button>("Panel/CloseBtn").Click();
  EXPECT_THAT(Until({112}), ElementsAre(Result{112, Text("REAL_NAME_FAIL")}));
  handler.LoginServer("s7");
  EXPECT_THAT(Until({1402}), ElementsAre(Result{1402, Text("NEED_LOGIN")}));
  EXPECT_THAT(Requests("login"), IsEmpty());
}

TEST_F(GameServiceTest, AnUnusableGameLoginAnswerFailsButIsReported) {
  ASSERT_EQ(LogIn().first, 111);
  service.SetGameLogin("ws://h", Json::array());
  handler.LoginServer("s7");
  EXPECT_THAT(Until({1401, 1402}), ElementsAre(Result{1402, Text("LOGIN_FAIL")}));
  StepUntil([&] { return !service.Server().Requests("/roles/report/login").empty(); });

  PexaSDKCache::pexa_token = "stale";  // the service refuses it
  handler.LoginServer("s7");
  EXPECT_THAT(Until({1401, 1402}), ElementsAre(Result{1402, "not logged in"}));
  Step(5);
  EXPECT_EQ(service.Server().Requests("/roles/report/login").size(), 1u);

  channel->sdkExtension.reset();
  EXPECT_THROW(handler.LoginServer("s7"), ArgumentError);
}

TEST_F(GameServiceTest, NoticesAnswer1301Or1302) {
  handler.GetGameNotices("en");
  EXPECT_THAT(Until({1301, 1302}),
              ElementsAre(Result{1301, R"({"notice_list":[{"title":"Maintenance"}]})"}));
  service.Server().On("/api/p1/notice_list/o_system/android", StandIn::Reply{.status = 503});
  handler.GetGameNotices("en");
  EXPECT_THAT(Until({1301, 1302}), ElementsAre(Result{1302, "HTTP 503"}));
  service.Server().On("/api/p1/notice_list/o_system/android",
                      StandIn::Reply{.body = R"({"status":1,"msg":"ok","data":[]})"});
  handler.GetGameNotices("en");
  EXPECT_THAT(Until({1301, 1302}), ElementsAre(Result{1302, "数据解析错误"}));
  EXPECT_EQ(host.Logged("notice answer unusable: the answer carries no data object"), 1);
}

TEST_F(GameServiceTest, OnlyFourKindsOfRoleEventReachTheRoleService) {
  ASSERT_EQ(LogIn().first, 111);
  PexaSDKCache::server_id = "s7";
  PexaSDKCache::server_list = R"({"server_list":[{"server_id":"s7","game_server_id":"g7"}]})";
  PexaRoleInfo role;
  role.RoleId = "r1";
  role.ServerId = "s7";
  for (const int32_t type : {1, 2, 3, 4, 5, 11, 12}) {
    role.ReportType = type;
    handler.ReportRoleInfo(role);
  }
  StepUntil([&] { return service.Server().Requests("/roles/report/role_info").size() == 4; });
  Step(5);
  const std::vector<StandIn::Request> reports =
      service.Server().Requests("/roles/report/role_info");
  EXPECT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].Param("first_server_id"), "s7");
  EXPECT_EQ(reports[0].Param("game_server_id"), "g7");
  EXPECT_EQ(reports[0].Param("channel_id"), "7");
}

TEST_F(GameServiceTest, TheRecentServerMustBeInTheServerList) {
  ASSERT_EQ(LogIn().first, 111);
  PexaSDKCache::server_list.clear();
  handler.ReportRecentLoginServer("s7");
  PexaSDKCache::server_list = R"({"server_list":[{"server_id":"s1"}]})";
  handler.ReportRecentLoginServer("s7");
  const std::string first = Text("Please get serverList first");
  EXPECT_THAT(Until({2902}), ElementsAre(Result{2902, first}, Result{2902, first}));

  handler.ReportRecentLoginServer("s1");
  const std::vector<Result> results = Until({2901, 2902});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].first, 2901);
  EXPECT_EQ(ParseJson(results[0].second).get<std::string>(),
            R"({"status":1,"msg":"success","data":{}})");

  PexaSDKCache::server_list = R"({"server_list":[7]})";
  handler.ReportRecentLoginServer("s1");
  EXPECT_EQ(Until({2902}).at(0).first, 2902);
}

}  // namespace
}  // namespace Pexa::PexaSpace
