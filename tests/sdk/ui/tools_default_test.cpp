/*
 * Exercises the simulated device tools that stand in when there is no native SDK, from plain
 * queries to recording, playback and the web view. Answers are either returned directly or sent as
 * numbered results, which the fixture's Results() collects after a frame. Recording and playback
 * mix two kinds of waiting: Advance moves the clock past a time limit, while StepUntil waits for
 * the loopback server's real replies.
 */
#include "sdk/ui/tools_default.h"

#include "base/files.h"
#include "sdk/ui/tool_sdk.h"
#include "sdk/ui/tools_fixture.h"
#include "services/loopback_server.h"
#include "support/temporary_folder.h"

namespace Pexa::PexaSpace {
namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The s suffix matters: it keeps the literal's full length, where a plain literal turned into a
// std::string would end at its first zero byte.
const std::string kWav = "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\1\0\1\0\4\0\0\0\4\0\0\0\1\0\x08\0"s +
                         "data\x28\0\0\0"s + std::string(40, '\x80');

class ToolsDefaultTest : public Testing::ToolsTest {
 protected:
  void SetUp() override {
    Testing::PutFile(ToolsDefault::audioFile(), "recorded voice");
    server.On("/record", StandIn::Reply{"success~http://files.test/v/1.wav#"});
    server.On("/voice.wav", StandIn::Reply{kWav});
  }

  ToolsDefault tools;
  StandIn::LoopbackServer server;
};

TEST_F(ToolsDefaultTest, WithoutTheNativeSdkTheFacadeSimulates) {
  EXPECT_NE(dynamic_cast<ToolsDefault*>(&ToolSDK::GetInstance().Tools()), nullptr);
  ToolSDK& tools = ToolSDK::GetInstance();
  EXPECT_EQ(tools.GetCarrierType(), "宽带");
  EXPECT_EQ(tools.GetNetworkType(), "LAN");
  EXPECT_EQ(tools.GetUSS(), "0");
  EXPECT_EQ(tools.GetOSVersion(), "Test OS 1");
  EXPECT_FALSE(tools.IsRoot());
  EXPECT_FALSE(tools.IsJailbreak());
  EXPECT_EQ(tools.GetVersionCode(), 0);
  EXPECT_EQ(tools.GetADStatus("ad"), PexaADStatus::UNLOAD);
  EXPECT_EQ(tools.Tools().GetPushToken(), "");

  const Json memory = ParseJson(*tools.GetMemory());
  // Free and maximum memory are the same figure, in bytes and a whole number of mebibytes.
  EXPECT_EQ(memory["freeMemory"], memory["maxMemory"]);
  EXPECT_GT(memory["maxMemory"].get<int64_t>(), 0);
  EXPECT_EQ(memory["maxMemory"].get<int64_t>() % 1'048'576, 0);

  // Notifications, ads and crash reporting are accepted and do nothing, so no result may follow.
  tools.AddNotify("hi", 5, "job");
  tools.ShowRewardedAD("ad");
  tools.Bugly_SetUid("42");
  EXPECT_THAT(Results(), IsEmpty());
  // The presence test's one line.
  EXPECT_THAT(host.Errors(), ElementsAre(HasSubstr("there is no Java VM")));
}

TEST_F(ToolsDefaultTest, DeviceFactsArriveAsTheAndroidSideWouldReportThem) {
  tools.GetBatteryInfo();
  EXPECT_THAT(Results(), ElementsAre(Result{800, R"({"level":100,"scale":100,"isCharging":1})"}));
  // The check answers twice: by its return value at once, and by an 803 result that arrives with
  // the next frame.
  EXPECT_TRUE(tools.CheckPermission("CAMERA"));
  // Everything asked for is granted, with the first list's entries ahead of the second's. Lists
  // left out give an empty array, not null.
  tools.RequestPermissions(std::vector<std::string>{"a"}, std::vector<std::string>{"b"}, {}, {}, {},
                           {});
  tools.RequestPermissions(std::nullopt, std::nullopt, {}, {}, {}, {});
  EXPECT_THAT(
      Results(),
      ElementsAre(Result{803, R"({"granted":true,"permission":"CAMERA"})"},
                  Result{801, R"({"allGranted":true,"grantedList":["a","b"],"deniedList":[]})"},
                  Result{801, R"({"allGranted":true,"grantedList":[],"deniedList":[]})"}));
}

// Without the Java notch service the simulation answers the start-up's questions itself.
TEST_F(ToolsDefaultTest, WithoutANotchServiceTheScreenHasNoNotch) {
  tools.SetCenterUrl("http://centre.test");
  tools.OpenNotchScreen();
  tools.GetDeviceInfo();
  tools.GetNotchScreen();
  const std::vector<Result> results = Results();
  // The centre address sends no result, so four calls leave three, in the order of the calls.
  ASSERT_EQ(results.size(), 3U);
  EXPECT_EQ(results[0].first, 702);
  EXPECT_EQ(ParseJson(results[1].second)["status"], 0);
  EXPECT_EQ(ParseJson(results[2].second)["hasNotchScreen"], "false");
  EXPECT_THAT(host.Errors(), IsEmpty());
}

TEST_F(ToolsDefaultTest, ACancelledRecordingIsNeverUploaded) {
  tools.StartRecord(server.Url("/record"), "2", 3);
  Advance(1);
  tools.CancelRecord();
  // One second before the cancel and three after it pass the three-second limit, so a timer that
  // had survived the cancel would have uploaded by now.
  Advance(3);
  EXPECT_THAT(Results(),
              ElementsAre(Result{505, "Recording...."}, Result{502, "cancel record audio"}));
  EXPECT_THAT(server.Requests(), IsEmpty());
}

TEST_F(ToolsDefaultTest, AStoppedRecordingIsUploadedAtOnceAndOnlyThen) {
  tools.StartRecord(server.Url("/record"), "1", 10);
  tools.StopRecord();
  // The listener's count runs from the start of the test, whereas Results() returns only what is
  // new since its last call.
  StepUntil([&] { return listener->Results().size() == 2; });
  // The reported time is the length asked for, 10, although the recording was stopped at once.
  EXPECT_THAT(Results(),
              ElementsAre(Result{505, "Recording...."},
                          Result{500, R"({"url":"http://files.test/v/1.wav","time":10})"}));
  // This passes the original ten-second limit, which would bring a second upload if the stop had
  // left the timer running.
  Advance(11);
  EXPECT_THAT(Results(), IsEmpty());
  ASSERT_EQ(server.Requests("/record").size(), 1U);
  EXPECT_EQ(server.Requests("/record")[0].body, "recorded voice");
}

TEST_F(ToolsDefaultTest, ATimedRecordingUploadsAndBadAnswersFail) {
  server.On("/record", StandIn::Reply{"busy"});
  tools.StartRecord(server.Url("/record"), "3", 2);
  // The limit of two seconds ends the recording without a stop. A reply that does not report
  // success becomes a 501 that carries the reply's text.
  Advance(2.5);
  StepUntil([&] { return listener->Results().size() == 2; });
  EXPECT_THAT(Results(), ElementsAre(Result{505, "Recording...."}, Result{501, "busy"}));

  // An answer with no "~" names the whole answer less its last character.
  server.On("/record", StandIn::Reply{"success:/v/2.wav!"});
  // No new recording was started: a stop on its own uploads again, with the address and the length
  // of the last start.
  tools.StopRecord();
  StepUntil([&] { return listener->Results().size() == 3; });
  EXPECT_THAT(Results(), ElementsAre(Result{500, R"({"url":"success:/v/2.wav","time":2})"}));

  // With the file gone the upload fails before any reply counts, and the failure still arrives as
  // a 501.
  fs::remove(ToolsDefault::audioFile());
  tools.StopRecord();
  StepUntil([&] { return listener->Results().size() == 4; });
  EXPECT_THAT(Results(), ElementsAre(Result{501, "file not exists"}));
}

TEST_F(ToolsDefaultTest, PlaybackCompletesAfterFiveSecondsUnlessStopped) {
  tools.PlayVideo(server.Url("/voice.wav"));
  StepUntil([&] { return !listener->Results().empty(); });
  EXPECT_THAT(Results(), ElementsAre(Result{503, "Start Play"}));
  Advance(5.1);
  EXPECT_THAT(Results(), ElementsAre(Result{506, "Complete!"}));

  // An empty address still starts playback here, after a clip has been loaded. Two seconds and
  // then four pass the five-second mark, so a completion that the stop had not cancelled would
  // show up as a 506.
  tools.PlayVideo("");
  Advance(2);
  tools.StopPlayingVideo();
  Advance(4);
  EXPECT_THAT(Results(), ElementsAre(Result{503, "Start Play"}, Result{504, "Stop Play"}));
  // Nothing plays, so nothing stops.
  tools.StopPlayingVideo();
  EXPECT_THAT(Results(), IsEmpty());
}

TEST_F(ToolsDefaultTest, TheWebViewOpensItsAddressInTheBrowser) {
  WebViewManager::Config::Builder builder;
  builder.SetUrl("https://h.test/notice");
  WebViewManager manager = tools.ShowWebview(builder.Build());
  // Building the view opens nothing; the browser gets the address on Create. No channel id was set
  // in this test, and the address carries -1 for it.
  EXPECT_THAT(host.opened_urls, IsEmpty());
  manager.Create();
  EXPECT_THAT(host.opened_urls, ElementsAre("https://h.test/notice?channel_id=-1"));
}

}  // namespace
}  // namespace Pexa::PexaSpace
