#include "sdk/foundation/device_helpers.h"

#include "sdk/foundation/pexa_timmer.h"
#include "sdk/foundation/record_store.h"
#include "sdk/foundation/test_context.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace::PexaUtils {
namespace {

using Result = std::pair<int32_t, std::string>;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DeviceHelpersTest : public Testing::EngineTest {
 protected:
  Testing::TestContext& context = Testing::TestContext::Install();
};

TEST_F(DeviceHelpersTest, DeviceFactsComeFromTheHost) {
  EXPECT_EQ(GetDeviceId(), "test-device");
  host.networks = {{.name = "lo", .ipv4_addresses = {"127.0.0.1"}},
                   {.name = "wlan0",
                    .hardware_address = {0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f},
                    .ipv4_addresses = {"10.0.0.2", "10.0.0.3"},
                    .ipv6_addresses = {"fe80::1"}},
                   {.name = "rmnet", .hardware_address = {0xff, 0x01}}};
  // The first interface with a hardware address wins: lo has none, and wlan0 comes before rmnet.
  EXPECT_EQ(GetMacAddress(), "0A:1B:2C:3D:4E:5F");
  // For IPv4 the last address found wins, here the second one of wlan0.
  EXPECT_EQ(GetIP(ADDRESSFAM::IPv4), "10.0.0.3");
  if (host.SupportsIpv6()) {
    EXPECT_EQ(GetIP(ADDRESSFAM::IPv6), "fe80::1");
  } else {
    // Without IPv6 support there is no value at all, unlike the empty text for a host that has no
    // IPv4 address.
    EXPECT_EQ(GetIP(ADDRESSFAM::IPv6), std::nullopt);
  }
  host.networks->erase(host.networks->begin(), host.networks->begin() + 2);
  EXPECT_EQ(GetMacAddress(), "FF:01");
  EXPECT_EQ(GetIP(ADDRESSFAM::IPv4), "");
  host.networks->clear();
  EXPECT_EQ(GetMacAddress(), "");

  host.reachability = Engine::Reachability::NotReachable;
  EXPECT_EQ(GetNetType(), 0);
  EXPECT_FALSE(IsNetValide());
  host.reachability = Engine::Reachability::CarrierData;
  EXPECT_TRUE(IsNetValide());

  Exit();
  EXPECT_EQ(host.ExitStatus(), 0);
}

TEST_F(DeviceHelpersTest, EachChangeOfReachabilityIsReportedOnce) {
  PexaTimmer::Instance().StartTimmer();
  StartNetMonitor();
  StartNetMonitor();
  Advance(3.5);
  // The reachability at the start is the baseline and is not reported. The second start must not
  // double the later reports.
  EXPECT_THAT(context.Results(), IsEmpty());

  host.reachability = Engine::Reachability::CarrierData;
  Advance(3);
  EXPECT_THAT(context.Results(), ElementsAre(Result(5001, R"({"netType":1})")));

  // A change that is undone between two checks is not seen.
  host.reachability = Engine::Reachability::NotReachable;
  Step();
  host.reachability = Engine::Reachability::CarrierData;
  Advance(6);
  EXPECT_EQ(context.Results().size(), 1U);
  EXPECT_EQ(host.Logged("Set NetworkReachability Monitor"), 2);
  EXPECT_THROW(StartNetDetect(nullptr), ArgumentError);
}

TEST_F(DeviceHelpersTest, RoleTextsAreKeptPerUser) {
  context.identity.pexa_uid = "u1";
  SetRoleInfoCacheA("servers of u1");
  SetRoleInfoCacheB("info of u1");
  EXPECT_EQ(GetRoleInfoCacheA(), "servers of u1");
  // The user id is appended to the key, which keeps the texts of u1 and u2 apart.
  EXPECT_EQ(PexaPrefs::Instance().GetString("roleInfoCacheBu1", ""), "info of u1");

  context.identity.pexa_uid = "u2";
  EXPECT_EQ(GetRoleInfoCacheA(), "");
  SetRoleInfoCacheA("servers of u2");

  context.identity.pexa_uid = "u1";
  // Deletion removes both texts of the current user and must leave those of u2 in place.
  DeleteRoleInfoCache();
  EXPECT_EQ(GetRoleInfoCacheA(), "");
  EXPECT_EQ(GetRoleInfoCacheB(), "");
  EXPECT_TRUE(PexaPrefs::Instance().HasKey("roleInfoCacheAu2"));
}

}  // namespace
}  // namespace Pexa::PexaSpace::PexaUtils
