#include "sdk/services/pexa_config_handler.h"

#include "sdk/foundation/record_store.h"
#include "sdk/services/service_fixture.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PexaConfigTest : public ServiceTest {
 protected:
  std::shared_ptr<FixedDevice> device = std::make_shared<FixedDevice>();
  PexaConfigHandler handler{device};
};

TEST_F(PexaConfigTest, TheAppInformationHasItsFourteenKeysInOrder) {
  device->rooted = true;
  handler.GetAppInfo();
  const std::vector<Result> results = Until({1701, 1702});
  ASSERT_EQ(results.size(), 1u);
  const Json info = ParseJson(results[0].second);
  std::vector<std::string> keys;
  for (const auto& [key, value] : info.items()) {
    keys.push_back(key);
    EXPECT_TRUE(value.is_string()) << key;
  }
  EXPECT_THAT(keys, ElementsAre("device_id", "device_name", "device_type", "device_model",
                                "package_name", "app_name", "app_version", "app_hot_update_version",
                                "channel_id", "carrier_type", "network_type", "app_versionCode",
                                "is_root", "is_jailbreak"));
  EXPECT_EQ(info["device_name"], info["device_model"]);
  EXPECT_EQ(info["device_type"], "Handheld");
  EXPECT_EQ(info["app_hot_update_version"], "");
  EXPECT_EQ(info["app_versionCode"], "42");
  EXPECT_EQ(info["is_root"], "1");
  EXPECT_EQ(info["is_jailbreak"], "0");

  PexaPrefs::Instance().SetString("pexa-local-hot-version", "1.0.7");
  device->broken = true;
  handler.GetAppInfo();
  EXPECT_THAT(Until({1701, 1702}), ElementsAre(Result{1702, "the device does not answer"}));
  device->broken = false;
  handler.GetAppInfo();
  EXPECT_EQ(ParseJson(Until({1701}).at(0).second)["app_hot_update_version"], "1.0.7");
}

TEST_F(PexaConfigTest, UserAndChannelFactsAnswerAtOnce) {
  EXPECT_EQ(handler.GetUserInfo(), ParseJson(R"({"pexa_uid":"","channel_uid":""})"));
  ASSERT_EQ(LogIn().first, 111);
  EXPECT_EQ(handler.GetUserInfo()["channel_uid"], "u1");
  EXPECT_EQ(handler.GetChannelId(*channel), "7");
  EXPECT_EQ(handler.GetSubChannelId(*channel), "70");
}

TEST_F(PexaConfigTest, OnlyItsOwnCodesPassItsInterceptor) {
  PexaListenerHandler::Instance().OnResult(5001, R"({"netType":1})");
  PexaListenerHandler::Instance().OnResult(2602, "DELETE_ACCOUNT_FAIL");
  EXPECT_THAT(Until({2602}), ElementsAre(Result{2602, Text("DELETE_ACCOUNT_FAIL")}));
}

TEST_F(PexaConfigTest, DeletingTheAccountForgetsTheUser) {
  handler.DeleteAccount();
  EXPECT_THAT(Until({2601, 2602}), ElementsAre(Result{2602, Text("NEED_LOGIN")}));
  EXPECT_THAT(service.Server().Requests(), IsEmpty());

  ASSERT_EQ(LogIn().first, 111);
  const std::string uid = PexaSDKCache::pexa_uid;
  handler.DeleteAccount();
  EXPECT_THAT(Until({2601, 2602}), ElementsAre(Result{2601, Text("DELETE_ACCOUNT_SUC")}));
  EXPECT_FALSE(PexaSDKCache::IsChannelLogin());
  EXPECT_FALSE(PexaPrefs::Instance().HasKey("auto_login_token"));
  EXPECT_TRUE(service.Deleted(uid));

  ASSERT_EQ(LogIn().first, 111);
  PexaSDKCache::pexa_token = "stale";
  handler.DeleteAccount();
  EXPECT_THAT(Until({2601, 2602}), ElementsAre(Result{2602, Text("DELETE_ACCOUNT_FAIL")}));
  EXPECT_EQ(host.Logged("delete account fail: not logged in"), 1);
  EXPECT_TRUE(PexaSDKCache::IsChannelLogin());
}

}  // namespace
}  // namespace Pexa::PexaSpace
