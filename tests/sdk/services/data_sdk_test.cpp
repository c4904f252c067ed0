// The data service's server list and its follow-up role request, against a stand-in of the SDK's
// web services.
#include "sdk/services/data_sdk.h"

#include <string>

#include "engine/http.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/foundation/test_context.h"
#include "sdk/services/server_list.h"
#include "services/loopback_server.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using StandIn::Reply;

constexpr std::string_view kColumns = R"({"status": 1, "msg": "ok", "data": {
  "server_header": ["server_id", "name", "state"],
  "server_list": [["1", "一区", 1], ["2", "二区", 0]], "rnd_num": 7}})";
constexpr std::string_view kRoles = R"({"status": 1, "msg": "ok", "data": {
  "role_info_list": {"1": [{"role_id": "r1"}]}, "recent_login_server_list": ["1"],
  "first_server_id": 1}})";

TEST(ServerListTest, ExpandsColumnsIntoObjects) {
  const Json columns =
      ParseJson(R"({"server_header": ["id", 2], "server_list": [[1, "a", "x"], [3]]})");
  EXPECT_EQ(PexaUtils::ExpandServerList(columns), ParseJson(R"([{"id": 1, "2": "a"}, {"id": 3}])"));
  const Json plain = ParseJson(R"({"server_list": [{"id": 1}]})");
  EXPECT_EQ(PexaUtils::ExpandServerList(plain), plain["server_list"]);
  EXPECT_THROW(PexaUtils::ExpandServerList(ParseJson(R"({"server_header": 1, "server_list": []})")),
               FormatError);
  EXPECT_THROW(
      PexaUtils::ExpandServerList(ParseJson(R"({"server_header": [], "server_list": [1]})")),
      FormatError);
}

class DataSDKTest : public Testing::EngineTest {
 protected:
  DataSDKTest() {
    context.params["Pexa_App_Key"] = "K";
    PexaSDKCache::channel_id = "3";
    PexaSDKCache::login_gate = PexaSDKCache::LoginGate::Passed;
    PexaSDKCache::channel_uid = "c1";
    PexaSDKCache::pexa_uid = "u1";
    PexaSDKUrls::Get_Server_List_Url = server.Url("/servers");
    PexaSDKUrls::Get_User_Info_Url = server.Url("/user");
    server.On("/servers", Reply{std::string(kColumns)});
    server.On("/user", Reply{std::string(kRoles)});
  }

  // Runs frames until the service has been asked so often and the answers are in.
  void Answered(size_t requests) {
    StepUntil([&] { return server.Requests().size() == requests; });
    StepUntil([] { return Engine::HttpTransfer::InProgressCount() == 0; });
    Step(2);
  }

  Testing::TestContext& context = Testing::TestContext::Install();
  StandIn::LoopbackServer server;
  DataSDK data;
};

TEST_F(DataSDKTest, NothingIsAskedBeforeTheChannelLogin) {
  PexaSDKCache::pexa_uid = " ";
  data.GetServerList(true);
  Step(3);
  EXPECT_TRUE(data.needGetRoleInfo());
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(data.backResult().empty());
}

TEST_F(DataSDKTest, AServerListWithRolesFillsTheResults) {
  host.info.app_version = "2.3.4";
  data.GetServerList(true);
  Answered(2);
  const StandIn::Request list = server.Requests("/servers").front();
  EXPECT_EQ(list.Param("version"), "2.3.4");
  EXPECT_FALSE(list.Param("f_sign").empty());
  const StandIn::Request user = server.Requests("/user").front();
  EXPECT_EQ(user.Param("channel_id"), "3");
  EXPECT_EQ(user.Param("pexa_uid"), "u1");
  EXPECT_EQ(context.shown, 1);

  const Json& result = data.backResult();
  EXPECT_EQ(result["server_list"][1],
            ParseJson(R"({"server_id": "2", "name": "二区", "state": 0})"));
  EXPECT_EQ(ParseJson(data.server_list()), result["server_list"]);
  EXPECT_EQ(result["rnd_num"], 7);
  EXPECT_EQ(result["role_info_list"]["1"][0]["role_id"], "r1");
  EXPECT_EQ(result["recent_login_server_list"], ParseJson(R"(["1"])"));
  EXPECT_EQ(PexaSDKCache::first_server_id, "1");
}

TEST_F(DataSDKTest, WithoutRolesOrWithFailuresTheRoleMapsStayEmpty) {
  data.GetServerList(false);
  Answered(1);
  EXPECT_EQ(data.backResult()["role_info_list"], Json::object());
  EXPECT_EQ(data.backResult()["server_list"].size(), 2u);

  server.On("/user", Reply{R"({"status": 0, "msg": "no", "data": {}})"});
  data.GetServerList(true);
  Answered(3);
  EXPECT_EQ(data.backResult()["recent_login_server_list"], Json::object());
  EXPECT_EQ(host.Logged("获取角色信息失败 message:no"), 1);

  server.On("/user", Reply{.status = 502});
  data.GetServerList(true);
  Answered(5);
  EXPECT_EQ(data.backResult()["role_info_list"], Json::object());
  EXPECT_EQ(host.Logged("OnGetUserInfoFail data = "), 1);
}

TEST_F(DataSDKTest, AFailedOrUnreadableListLeavesTheResultsEmpty) {
  data.GetServerList(false);
  Answered(1);
  ASSERT_FALSE(data.backResult().empty());

  server.On("/servers", Reply{R"({"status": 0, "msg": "down", "data": {}})"});
  data.GetServerList(true);
  Answered(2);
  EXPECT_TRUE(data.backResult().empty());

  server.On("/servers", Reply{R"({"status": 1, "msg": "ok", "data": {"server_header": 3}})"});
  data.GetServerList(true);
  Answered(3);
  EXPECT_TRUE(data.backResult().empty());

  server.On("/servers", Reply{.status = 500});
  data.GetServerList(true);
  Answered(4);
  EXPECT_EQ(host.Logged("OnServerListFail"), 1);
  EXPECT_EQ(server.Requests("/user").size(), 0u);
}

TEST_F(DataSDKTest, AnAnswerAfterTheServiceIsGoneIsDropped) {
  auto gone = std::make_unique<DataSDK>();
  gone->GetServerList(true);
  gone.reset();
  Answered(1);
  EXPECT_EQ(server.Requests("/user").size(), 0u);
}

}  // namespace
}  // namespace Pexa::PexaSpace
