// The road a player takes through the SDK's services: log in, list the servers, enter one, fetch
// the goods and pay; then log in again automatically.
#include "sdk/foundation/record_store.h"
#include "sdk/services/game_service_handler.h"
#include "sdk/services/payment_handler.h"
#include "sdk/services/server_info_handler.h"
#include "sdk/services/service_fixture.h"

namespace Pexa::PexaSpace {
namespace {

class ServiceRoadTest : public ServiceTest {
 protected:
  std::shared_ptr<FixedDevice> device = std::make_shared<FixedDevice>();
  ServerInfoHandler servers;
  GameServiceHandler games{channel, device};
  PaymentHandler payment{channel};
};

TEST_F(ServiceRoadTest, LogInEnterAServerAndPay) {
  service.SetServers(ParseJson(R"([{"server_id":"s1","game_server_id":"g1","name":"One"}])"), true);
  service.SetGoods(ParseJson(R"([{"id":"g","product_id":"p","price":600,"name":"Gems",)"
                             R"("desc":"","currency":"CNY"}])"));
  ASSERT_EQ(LogIn().first, 111);

  servers.GetServerList(true);
  const Json list = ParseJson(Until({1201, 1202}).at(0).second);
  const std::string serverId = list["server_list"][0]["server_id"];
  games.LoginServer(serverId);
  EXPECT_EQ(Until({1401, 1402}).at(0).first, 1401);

  games.ReportRecentLoginServer(serverId);
  EXPECT_EQ(Until({2901, 2902}).at(0).first, 2901);

  payment.GetProductList("zh-CN", "CNY");
  StepUntil([&] { return !channel->productLists.empty(); });
  auto payInfo = std::make_shared<PexaPayInfo>();
  payInfo->Id = "g";
  payInfo->RoleInfo = std::make_shared<PexaRoleInfo>();
  payInfo->RoleInfo->ServerId = serverId;
  payInfo->RoleInfo->RoleId = "r1";
  payment.Pay(payInfo);
  StepUntil([&] { return !channel->paid.empty(); });
  EXPECT_EQ(channel->paid[0].first.Price, 600);
  EXPECT_TRUE(channel->paid[0].first.OrderId.has_value());

  // The next start logs in with the stored token, without the channel.
  ASSERT_EQ(LogIn().first, 111);
  EXPECT_EQ(channel->logins, 1);
  EXPECT_EQ(Requests("auto_login").size(), 1u);
  for (const std::string& secret :
       {PexaSDKCache::pexa_token, PexaSDKCache::login_token,
        PexaPrefs::Instance().GetString("auto_login_token", "").value_or("?")}) {
    EXPECT_EQ(host.Logged(secret), 0);
  }
}

}  // namespace
}  // namespace Pexa::PexaSpace
