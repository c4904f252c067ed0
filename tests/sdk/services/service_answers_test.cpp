// Whatever the SDK's web services answer, every operation ends in exactly one of its result codes.
#include "sdk/services/game_service_handler.h"
#include "sdk/services/payment_handler.h"
#include "sdk/services/pexa_config_handler.h"
#include "sdk/services/server_info_handler.h"
#include "sdk/services/service_fixture.h"

namespace Pexa::PexaSpace {
namespace {

struct Operation {
  const char* name;
  std::function<void()> run;
  std::vector<int32_t> codes;  // success, failure
};

class ServiceAnswersTest : public ServiceTest {
 protected:
  std::shared_ptr<FixedDevice> device = std::make_shared<FixedDevice>();
  ServerInfoHandler servers;
  GameServiceHandler games{channel, device};
  PaymentHandler payment{channel};
  PexaConfigHandler config{device};
};

TEST_F(ServiceAnswersTest, EveryOperationEndsInOneOfItsCodes) {
  ASSERT_EQ(LogIn().first, 111);
  const std::string uid = PexaSDKCache::pexa_uid;
  const std::string token = PexaSDKCache::pexa_token;
  // A deletion that passed forgets the user: each round starts logged in again.
  const auto loggedIn = [&] {
    PexaSDKCache::login_gate = PexaSDKCache::LoginGate::Passed;
    PexaSDKCache::pexa_uid = uid;
    PexaSDKCache::pexa_token = token;
    PexaSDKCache::channel_uid = "u1";
    PexaSDKCache::server_id = "s1";
    PexaSDKCache::server_list = R"({"server_list":[{"server_id":"s1"}]})";
    PexaSDKCache::Product_List = R"([{"id":"g1","product_id":"p","price":1,"name":"n",)"
                                 R"("desc":"d","currency":"CNY"}])";
  };
  auto payInfo = std::make_shared<PexaPayInfo>();
  payInfo->Id = "g1";
  payInfo->RoleInfo = std::make_shared<PexaRoleInfo>();
  std::vector<OptionalText> ids = {"g1"};
  const std::vector<Operation> operations = {
      {"recent", [&] { servers.GetRecentServerAndRole(); }, {2301, 2302}},
      {"list", [&] { servers.GetServerList(true); }, {1201, 1202}},
      {"server", [&] { servers.GetServer("s1", {}); }, {2001, 2002}},
      {"counts", [&] { servers.GetServerCharNum(ids); }, {2501, 2502}},
      {"game login", [&] { games.LoginServer("s1"); }, {1401, 1402}},
      {"notices", [&] { games.GetGameNotices("en"); }, {1301, 1302}},
      {"recent report", [&] { games.ReportRecentLoginServer("s1"); }, {2901, 2902}},
      {"goods", [&] { payment.GetProductList("en", std::nullopt); }, {1501, 1502}},
      {"pay", [&] { payment.Pay(payInfo); }, {121, 122}},
      {"unbind", [&] { auth->UnbindCharacter("s1", "r1", "/n"); }, {2401, 2402}},
      {"delete", [&] { config.DeleteAccount(); }, {2601, 2602}},
  };
  const std::vector<StandIn::Reply> answers = {
      {.body = ""},
      {.body = "null"},
      {.body = "[1]"},
      {.body = R"({"status":1})"},
      {.body = R"({"status":1,"msg":"","data":[]})"},
      {.body = R"({"status":1,"msg":"","data":{}})"},
      {.body = R"({"status":"x","msg":"","data":{}})"},
      {.body = R"({"status":0,"msg":"refused","data":{}})"},
      {.body = "{\"status\":1,\"msg\":\"\",\"data\":{\"server_list\":[[1]],\"rnd_num\":\xff}}"},
      {.status = 500},
      {.body = "cut", .cut_after = 1},
  };
  for (const StandIn::Reply& answer : answers) {
    service.Server().On("/api/", answer);
    service.Server().On("/roles/", answer);
    loggedIn();
    for (const Operation& operation : operations) {
      const auto ended = [&] { return game->HasFresh(operation.codes); };
      operation.run();
      StepUntil(ended);
      Step(5);  // a second end would show by now
      int ends = 0;
      for (const Result& result : Take()) {
        ends += static_cast<int>(std::ranges::count(operation.codes, result.first));
      }
      EXPECT_EQ(ends, 1) << operation.name << " answered " << answer.body;
    }
  }
}

}  // namespace
}  // namespace Pexa::PexaSpace
