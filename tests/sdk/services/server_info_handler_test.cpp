#include "sdk/services/server_info_handler.h"

#include "sdk/services/service_fixture.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

Json Server(std::string id, std::string gameServerId) {
  Json server = Json::object();
  server["server_id"] = std::move(id);
  server["game_server_id"] = std::move(gameServerId);
  server["name"] = "server";
  return server;
}

Json Role(std::string serverId) {
  Json role = Json::object();
  role["server_id"] = serverId;
  role["role_id"] = "r-" + serverId;
  return role;
}

class ServerInfoTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    PexaSDKCache::login_gate = PexaSDKCache::LoginGate::Passed;
    PexaSDKCache::pexa_uid = "p1";
    PexaSDKCache::channel_uid = "u1";
    PexaSDKCache::pexa_token = "pt";
    service.SetServers(Json::array({Server("s1", "g1"), Server("s3", "g3")}), false);
    service.SetRoles("p1", Json::array({Role("s3"), Role("s2"), Role("s1")}),
                     Json::array({"s1", "s2", "s3"}));
  }

  ServerInfoHandler handler;
};

TEST_F(ServerInfoTest, RecentServersAreJoinedWithTheStatesOfThoseThatAnswer) {
  handler.GetRecentServerAndRole();
  const std::vector<Result> results = Until({2301, 2302});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(Requests("server").at(0).Param("server_id"), "s3,s2,s1");
  const Json result = ParseJson(results[0].second);
  EXPECT_EQ(result["recent_login_server_list"], Json::array({"s1", "s3"}));
  EXPECT_EQ(result["role_info_list"], Json::array({Role("s3"), Role("s1")}));
  EXPECT_EQ(result["server_list"].size(), 2u);
  EXPECT_EQ(PexaSDKCache::server_list, results[0].second);
  EXPECT_EQ(PexaSDKCache::first_server_id, "s1");

  // A failed request is answered from the stored answer, with a fresh status request.
  service.Server().On("/roles/role/lately", StandIn::Reply{.status = 502});
  handler.GetRecentServerAndRole();
  EXPECT_EQ(Until({2301, 2302}).at(0).second, results[0].second);
  EXPECT_EQ(Requests("server").size(), 2u);
}

TEST_F(ServerInfoTest, RecentAnswersWithoutIdsOrWithUnusableIds) {
  service.SetRoles("p1", Json::array(), Json::array());
  handler.GetRecentServerAndRole();
  EXPECT_THAT(Until({2301, 2302}),
              ElementsAre(Result{2301, R"({"server_list":[],"role_info_list":[],)"
                                       R"("recent_login_server_list":[]})"}));
  EXPECT_THAT(Requests("server"), IsEmpty());

  service.SetRoles("p1", Json::array(), Json::array({7}));
  handler.GetRecentServerAndRole();
  const std::string failed = Text("GET_RECENT_SERVER_AND_ROLE_FAIL");
  EXPECT_THAT(Until({2301, 2302}), ElementsAre(Result{2302, failed}));

  // Neither answer was stored, so a failed request has nothing to fall back on.
  PexaSDKCache::pexa_uid = "p2";
  service.Server().On("/roles/role/lately", StandIn::Reply{.status = 502});
  handler.GetRecentServerAndRole();
  EXPECT_THAT(Until({2301, 2302}), ElementsAre(Result{2302, failed}));
}

TEST_F(ServerInfoTest, WithoutAUserNothingIsAsked) {
  PexaSDKCache::channel_uid.clear();
  handler.GetRecentServerAndRole();
  handler.GetServerList(true);
  EXPECT_THAT(Until({1202}),
              ElementsAre(Result{2302, Text("NEED_LOGIN")}, Result{1202, Text("NEED_LOGIN")}));
  EXPECT_THAT(service.Server().Requests(), IsEmpty());
}

TEST_F(ServerInfoTest, TheServerListComesWithOrWithoutTheUsersRoles) {
  service.SetServers(Json::array({Server("s1", "g1"), Server("s3", "g3")}), true);
  handler.GetServerList(false);
  const Json plain = ParseJson(Until({1201, 1202}).at(0).second);
  EXPECT_EQ(plain["server_list"], Json::array({Server("s1", "g1"), Server("s3", "g3")}));
  EXPECT_EQ(plain["rnd_num"], 7);
  EXPECT_EQ(plain["role_info_list"], Json::object());
  EXPECT_EQ(handler.ServerListText(), ToJsonText(plain["server_list"]));

  handler.GetServerList(true);
  const std::vector<Result> results = Until({1201, 1202});
  const Json joined = ParseJson(results.at(0).second);
  EXPECT_EQ(joined["role_info_list"].size(), 3u);
  EXPECT_EQ(PexaSDKCache::server_list, results.at(0).second);

  // Another user without a stored role answer.
  PexaSDKCache::pexa_uid = "p2";
  service.Server().On("/roles/role/info", StandIn::Reply{.status = 500});
  handler.GetServerList(true);
  EXPECT_THAT(Until({1201, 1202}), ElementsAre(Result{1202, Text("GET_SERVERLIST_FAIL")}));
}

TEST_F(ServerInfoTest, ColumnarListsExpandAndBadOnesFail) {
  service.SetServers(ParseJson(R"([{"server_id":1,"name":"a"},{"server_id":2}])"), true);
  handler.GetServerList(false);
  EXPECT_EQ(ParseJson(Until({1201, 1202}).at(0).second)["server_list"],
            ParseJson(R"([{"server_id":1,"name":"a"},{"server_id":2,"name":null}])"));
  for (const char* bad : {R"({"server_header":["server_id"],"server_list":[[1,2]],"rnd_num":1})",
                          R"({"server_header":["server_id"],"server_list":[{}],"rnd_num":1})",
                          R"({"rnd_num":1})", R"({"server_list":[]})"}) {
    service.Server().On(
        "/api/p1/server_list/o_system/android",
        StandIn::Reply{.body = std::string(R"({"status":1,"msg":"","data":)") + bad + "}"});
    handler.GetServerList(false);
    EXPECT_THAT(Until({1201, 1202}), ElementsAre(Result{1202, Text("GET_SERVERLIST_FAIL")})) << bad;
  }
}
TEST_F(ServerInfoTest, AServerQueryAsksForAtMostFiveServers) {
  const std::vector<std::string> others = {"2", "3", "4", "5", "6"};
  for (const size_t count : {5u, 4u, 0u}) {
    handler.GetServer("1", std::span(others).first(count));
    EXPECT_EQ(Until({2001, 2002}).at(0).first, 2001);
  }
  const std::vector<StandIn::Request> requests = Requests("server");
  EXPECT_EQ(requests.at(0).Param("server_id"), "1,2,3,4,5");
  EXPECT_EQ(requests.at(1).Param("server_id"), "1,2,3,4,5");
  EXPECT_EQ(requests.at(2).Param("server_id"), "1");
  EXPECT_EQ(host.Logged("查询服务器数量过多"), 2);
  EXPECT_EQ(PexaSDKCache::server_list, "");  // 2001 keeps no list
}

TEST_F(ServerInfoTest, CharacterCountsAreRememberedForAMinute) {
  std::vector<OptionalText> ids = {"g1", std::nullopt, "", "g3"};
  handler.GetServerCharNum(ids);
  EXPECT_EQ(ids, (std::vector<OptionalText>{"g1", "g3"}));
  const std::vector<Result> first = Until({2501, 2502});
  EXPECT_THAT(first, ElementsAre(Result{2501, R"({"g1":3,"g3":3})"}));
  EXPECT_EQ(Requests("server_user_num").at(0).Param("game_server_ids"), "g1,g3");

  handler.GetServerCharNum(ids);
  EXPECT_THAT(Until({2501, 2502}), ElementsAre(first[0]));
  EXPECT_EQ(Requests("server_user_num").size(), 1u);

  std::vector<OptionalText> reordered = {"g3", "g1"};
  handler.GetServerCharNum(reordered);
  Until({2501, 2502});
  EXPECT_EQ(Requests("server_user_num").size(), 2u);
}

}  // namespace
}  // namespace Pexa::PexaSpace
