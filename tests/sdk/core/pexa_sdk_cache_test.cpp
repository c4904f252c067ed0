#include "sdk/core/pexa_sdk_cache.h"

#include "sdk/foundation/record_store.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::HasSubstr;
using ::testing::Optional;
using PexaSDKCacheTest = Testing::EngineTest;

TEST_F(PexaSDKCacheTest, ALoginNeedsBothIdsAndPassedGatesAndClearingForgetsTheUserAndTheToken) {
  using enum PexaSDKCache::LoginGate;
  EXPECT_FALSE(PexaSDKCache::IsChannelLogin());
  PexaSDKCache::login_gate = Passed;
  PexaSDKCache::pexa_uid = "u1";
  PexaSDKCache::channel_uid = " \t";
  EXPECT_FALSE(PexaSDKCache::IsChannelLogin());
  PexaSDKCache::channel_uid = "c1";
  EXPECT_TRUE(PexaSDKCache::IsChannelLogin());
  for (const PexaSDKCache::LoginGate gate : {None, Pending, Refused}) {
    PexaSDKCache::login_gate = gate;
    EXPECT_FALSE(PexaSDKCache::IsChannelLogin());
  }
  PexaSDKCache::login_gate = Passed;
  PexaSDKCache::server_id = "s1";
  PexaSDKCache::Product_List = "[]";
  PexaSDKCache::ForgetGameServer();
  EXPECT_EQ(PexaSDKCache::server_id, "");
  EXPECT_EQ(PexaSDKCache::Product_List, "");
  EXPECT_TRUE(PexaSDKCache::IsChannelLogin());

  PexaSDKCache::channel_id = "201";
  PexaSDKCache::server_list = R"({"server_list": []})";
  PexaSDKCache::roleInfo = std::make_shared<PexaRoleInfo>();
  PexaSDKCache::GameExtraData = "{}";
  PexaSDKCache::crc = "crc";
  PexaPrefs::Instance().SetString(PexaSDKCache::login_token_cache_key, "token");
  PexaSDKCache::ClearUserInfoCache();

  EXPECT_FALSE(PexaSDKCache::IsChannelLogin());
  EXPECT_EQ(PexaSDKCache::login_gate, None);
  EXPECT_FALSE(PexaPrefs::Instance().HasKey("auto_login_token"));
  EXPECT_EQ(PexaSDKCache::roleInfo, nullptr);
  EXPECT_EQ(PexaSDKCache::GameExtraData, "");
  EXPECT_EQ(PexaSDKCache::channel_id, "201");
  EXPECT_EQ(PexaSDKCache::server_list, R"({"server_list": []})");
  EXPECT_EQ(PexaSDKCache::crc, "crc");
}

TEST_F(PexaSDKCacheTest, TheGameServerIdIsFoundByTheServerIdAsText) {
  PexaSDKCache::server_list = R"({"server_list": [
    {"server_id": 7, "game_server_id": "number"},
    {"server_id": "7", "game_server_id": "g7"},
    {"server_id": "8", "game_server_id": "g8"}]})";
  EXPECT_EQ(PexaSDKCache::GetGameServerId("7"), "g7");
  EXPECT_EQ(PexaSDKCache::GetGameServerId("9"), "");
  PexaSDKCache::server_list = R"({"server_list": [{"server_id": 7, "game_server_id": "g7"}]})";
  EXPECT_EQ(PexaSDKCache::GetGameServerId("7"), "");
  EXPECT_TRUE(host.Errors().empty());
}

TEST_F(PexaSDKCacheTest, AListThatCannotBeReadGivesNothingAndTwoErrors) {
  for (const std::string_view list :
       {"", R"({"servers": []})", R"({"server_list": [{"game_server_id": "g"}]})",
        R"({"server_list": [{"server_id": "7"}]})"}) {
    host.ClearConsole();
    PexaSDKCache::server_list = list;
    EXPECT_EQ(PexaSDKCache::GetGameServerId("7"), "") << list;
    ASSERT_EQ(host.Errors().size(), 2U) << list;
    EXPECT_THAT(host.Errors()[0], HasSubstr("解析game_server_id时出错"));
  }
}

TEST_F(PexaSDKCacheTest, CachedDataComesBackAsItsType) {
  PexaSDKCache::CacheData("n", 5);
  PexaSDKCache::CacheData("none", std::any());
  EXPECT_THAT(PexaSDKCache::GetData<int>("n"), Optional(5));
  EXPECT_EQ(PexaSDKCache::GetData<int>("none"), std::nullopt);
  EXPECT_THROW(PexaSDKCache::GetData<std::string>("n"), CastError);
  EXPECT_THROW(PexaSDKCache::GetData<int>("absent"), ArgumentError);
  PexaSDKCache::CacheData("n", std::string("text"));
  EXPECT_THAT(PexaSDKCache::GetData<std::string>("n"), Optional(std::string("text")));
}

TEST_F(PexaSDKCacheTest, TheTagIsPcUntilTheSdkInitialises) {
  EXPECT_EQ(PexaGlobal::GetSysTemTag(), "pc");
  PexaGlobal::Init();
  EXPECT_EQ(PexaGlobal::systemTag, "android");
  EXPECT_EQ(PexaGlobal::GetPexaSDKVersion(), "1.0.4");
}

}  // namespace
}  // namespace Pexa::PexaSpace
