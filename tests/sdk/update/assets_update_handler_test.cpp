/*
 * Tests how update events travel from the SDK's listener hub and the download engine to the game,
 * and what a forced update does. Codes are fed into the hub, or events into the engine, and after
 * a frame Take() shows what the game received. The forced-update tests first write the shared
 * latest-update record, then look at the installer callback, the opened addresses and the exit
 * status.
 */
#include "sdk/update/assets_update_handler.h"

#include "sdk/foundation/record_store.h"
#include "sdk/update/game_download_sdk.h"
#include "sdk/update/update_info.h"
#include "update_fixture.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AssetsUpdateHandlerTest : public UpdateTest {
 protected:
  // The record's fields are in another order than these parameters: version, address, type. The
  // version is always "3.0", which the installer check below expects.
  static void SetForceUpdate(std::optional<std::string> type, std::optional<std::string> url) {
    LatestForceUpdate() = {"3.0", std::move(url), std::move(type)};
  }
};

TEST_F(AssetsUpdateHandlerTest, LetsTheUpdateCodesThroughUnchangedAndNoOthers) {
  const std::vector<int32_t> forwarded = {1001, 1002, 1003, 1101, 1102, 1103, 1111, 1112,
                                          1801, 1802, 1803, 1901, 1902, 1903, 2101, 2102,
                                          2103, 2104, 2701, 2702, 2703, 2801, 2802, 2803};
  // These codes lie right beside the forwarded groups, so a range drawn one too wide lets one
  // through. They are sent first, and one that slipped past would stand ahead of the expected list
  // and fail the comparison.
  for (const int32_t code :
       {1004, 1104, 1110, 1113, 1800, 1904, 2100, 2105, 2700, 2704, 2800, 2804}) {
    PexaListenerHandler::Instance().OnResult(code, "swallowed");
  }
  for (const int32_t code : forwarded) PexaListenerHandler::Instance().OnResult(code, "text");
  Step();
  const std::vector<Result> results = Take();
  // Comparing the whole list checks the order of delivery as well as the set of codes.
  EXPECT_EQ(Codes(results), forwarded);
  EXPECT_TRUE(std::ranges::all_of(results, [](const Result& r) { return r.second == "text"; }));
}

TEST_F(AssetsUpdateHandlerTest, ReportsAChangedPackageOnceOnInitialisation) {
  PexaListenerHandler& hub = PexaListenerHandler::Instance();
  PexaPrefs& prefs = PexaPrefs::Instance();

  // The first start only stores the version.
  hub.OnResult(101, "");
  Step();
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(prefs.GetString("current_pack_version", ""), "2.3");

  // Any other stored version, older or newer, reports once.
  for (const std::string stored : {"1.0.0", "9.0"}) {
    // The stored version is compared for difference, not for order, so both 1.0.0 and 9.0 count as
    // a change from 2.3. The first 101 reports 1112 and stores 2.3, which leaves the second
    // nothing to report.
    prefs.SetString("current_pack_version", stored);
    hub.OnResult(101, "");
    hub.OnResult(101, "");
    Step();
    EXPECT_EQ(Take(), std::vector{Result(1112, "")}) << stored;
    EXPECT_EQ(prefs.GetString("current_pack_version", ""), "2.3");
  }
}

TEST_F(AssetsUpdateHandlerTest, AForceUpdateInstallsOrOpensTheAddressAndQuits) {
  // Without an installer of its own the handler hands the package to the device tools.
  SetForceUpdate("download", "https://store.example/app.apk");
  handler->ForceUpdate();
  EXPECT_THAT(host.opened_urls, IsEmpty());
  EXPECT_FALSE(host.ExitStatus());

  std::vector<std::string> installed;
  // The callback takes over the package from here on: it gets the version and the address, while
  // the browser stays closed and the game keeps running.
  handler->SetInstallApk([&](const std::string& version, const std::string& url) {
    installed.push_back(version + " " + url);
  });
  SetForceUpdate("download", "https://store.example/app.apk");
  handler->ForceUpdate();
  EXPECT_THAT(installed, ElementsAre("3.0 https://store.example/app.apk"));
  EXPECT_THAT(host.opened_urls, IsEmpty());
  EXPECT_FALSE(host.ExitStatus());

  // Any type other than "download", the empty one included, opens the address in the browser and
  // quits with status 0.
  for (const std::string type : {"web", "", "other"}) {
    host.opened_urls.clear();
    SetForceUpdate(type, "https://store.example/page");
    handler->ForceUpdate();
    EXPECT_THAT(host.opened_urls, ElementsAre("https://store.example/page")) << type;
    EXPECT_EQ(host.ExitStatus(), 0);
  }
  // The installer is still set during the loop, so an unchanged count shows that these types pass
  // it by.
  EXPECT_EQ(installed.size(), 1);
}

TEST_F(AssetsUpdateHandlerTest, AForceUpdateWithoutAnAddressDoesNothing) {
  SetForceUpdate(std::nullopt, std::nullopt);
  handler->ForceUpdate();
  EXPECT_THAT(host.opened_urls, IsEmpty());
  EXPECT_FALSE(host.ExitStatus());
  // The missing address is logged once, and the game goes on.
  EXPECT_EQ(host.Logged("no update information has named a force update"), 1);
}

TEST_F(AssetsUpdateHandlerTest, AListenerSetTwiceHearsEachReportOnce) {
  class Counting : public GameDownloadListener {
   public:
    void OnGetDownloadInfoSuc(const std::string&, int64_t, int64_t) override {}
    void OnGetDownloadListFail(const std::string&) override {}
    void OnGetDownloadInfoFail(const std::string&) override {}
    void OnDownloadSuc(const std::string& path) override { paths.push_back(path); }
    void OnDownloading(int64_t, int64_t, int64_t, int64_t, int64_t) override {}
    void OnDownloadFail(const std::string&) override {}
    std::vector<std::string> paths;
  };
  const auto counting = std::make_shared<Counting>();
  GameDownloadSDK& engine = GameDownloadSDK::GetInstance();
  engine.SetListener(counting);
  // The same listener registered again must not be added a second time, or the path would be
  // recorded twice.
  engine.SetListener(counting);
  engine.OnDownloadSuc("folder");
  // The listener hears the event within the call, whereas the game's 2801 needs a frame. That it
  // arrives at all shows that SetListener did not displace the SDK's own reporting.
  EXPECT_THAT(counting->paths, ElementsAre("folder"));
  Step();
  EXPECT_EQ(Take(), std::vector{Result(2801, R"({"path":"folder"})")});
}

}  // namespace
}  // namespace Pexa::PexaSpace
