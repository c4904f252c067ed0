// How the SDK's implementation shapes repeated calls, seen through the facade: the serial
// executors space one operation's calls and turn an exception into its failure code, and the
// role report reaches the channel at once and the game service once a burst.
#include "facade_fixture.h"
#include "road_fixture.h"
#include "support/engine_test.h"

namespace Pexa::Testing {
namespace {

namespace PexaSDK = PexaSpace::PexaSDK;
using ::testing::Pair;

class ShapingTest : public Road<EngineTest> {
 protected:
  ShapingTest() : Road("") {
    PexaSpace::PexaListenerHandler::Instance().SetEventListener(hub, {});
    PexaSDK::SetListener(listener);
    PexaSDK::Init(false, "");
    Next({101});
  }

  // How many results of the code have reached the hub.
  int64_t AtHub(int32_t code) const {
    const auto results = hub->Results();
    return std::ranges::count(results, code, &std::pair<int32_t, std::string>::first);
  }

  std::shared_ptr<HubRecorder> hub = std::make_shared<HubRecorder>();
};

TEST_F(ShapingTest, AnOperationsCallsRunOneAtATimeSpacedByItsInterval) {
  // Without a login each run answers 1202 at once, which shows when it ran.
  for (int i = 0; i < 3; ++i) PexaSDK::GetServerList(false);
  EXPECT_EQ(AtHub(1202), 1);
  PexaSDK::GetRecentServerAndRole();  // another operation does not wait
  EXPECT_EQ(AtHub(2302), 1);

  Advance(2.9);
  EXPECT_EQ(AtHub(1202), 1);
  Advance(0.2);
  EXPECT_EQ(AtHub(1202), 2);
  Advance(3);
  EXPECT_EQ(AtHub(1202), 3);
  Advance(10);
  EXPECT_EQ(AtHub(1202), 3);
  PexaSDK::GetServerList(false);  // idle again: at once
  EXPECT_EQ(AtHub(1202), 4);
}

TEST_F(ShapingTest, AFailingRunGivesItsFailureCodeAndTheQueueGoesOn) {
  AccountLogin();
  // Without a goods list the payment handler cannot pay.
  PexaSDK::Pay(Payment());
  PexaSDK::Pay(Payment());
  EXPECT_THAT(Next({121, 122}), Pair(122, "Internal Exception"));
  EXPECT_THAT(Next({121, 122}), Pair(122, "Internal Exception"));
  EXPECT_GE(host.Logged("An exception occurred in Pay: "), 2);
}

TEST_F(ShapingTest, ARoleReportReachesTheChannelAtOnceAndTheServiceOncePerBurst) {
  AccountLogin();
  const auto report = [](const char* level) {
    auto role = std::make_shared<PexaSpace::PexaRoleInfo>();
    role->RoleId = "r1";
    role->ServerId = "s1";
    role->RoleLevel = level;
    role->ReportType = PexaSpace::PexaRoleInfo::LEVEL_UP;
    PexaSDK::ReportRoleInfo(role);
  };
  for (const char* level : {"1", "2", "3", "4"}) report(level);
  StepUntil([&] { return AtHub(1601) >= 4; });  // the fallback channel's four answers
  StepUntil([&] { return !web.Server().Requests("/roles/report/role_info").empty(); });
  Advance(3);
  std::vector<StandIn::Request> sent = web.Server().Requests("/roles/report/role_info");
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].Param("role_level"), "4");

  report("5");
  report("6");
  Advance(1.9);
  EXPECT_EQ(web.Server().Requests("/roles/report/role_info").size(), 1U);
  StepUntil([&] { return web.Server().Requests("/roles/report/role_info").size() == 2; });
  EXPECT_EQ(web.Server().Requests("/roles/report/role_info")[1].Param("role_level"), "6");
}

}  // namespace
}  // namespace Pexa::Testing
