/*
 * Covers the web view's configuration and the audio player that plays downloaded clips. The first
 * half checks how a builder completes an address from the static SDK cache and how the
 * configuration is written as JSON. The second half runs the player against a loopback server and
 * counts callbacks, because whether a callback runs tells whether a start or a stop took effect.
 */
#include <string>

#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/ui/pexa_audio_player.h"
#include "sdk/ui/web_view_manager.h"
#include "services/loopback_server.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using namespace std::string_literals;
using Builder = WebViewManager::Config::Builder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Ten seconds of silence: four one-byte samples a second.
const std::string kWav = "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\1\0\1\0\4\0\0\0\4\0\0\0\1\0\x08\0"s +
                         "data\x28\0\0\0"s + std::string(40, '\x80');

class WebViewTest : public Testing::EngineTest {
 protected:
  // The token holds a space and the channel uid an ampersand, so that the addresses show the
  // escaping: "t k" becomes "t%20k" and "c&1" becomes "c%261".
  void LogIn() {
    PexaSDKCache::pexa_uid = "42";
    PexaSDKCache::pexa_token = "t k";
    PexaSDKCache::channel_uid = "c&1";
  }
};

TEST_F(WebViewTest, TheAddressGetsTheIdentityThatItsQueryLacks) {
  PexaSDKCache::channel_id = "3";
  // Logged out, only the channel id is there to add.
  EXPECT_EQ(Builder().SetUrl("https://h.test/notice").Build().Url,
            "https://h.test/notice?channel_id=3");
  LogIn();
  // Parameters are looked up one by one: a name already in the query keeps its value, here
  // channel_id=9 against the cached 3. Those missing are appended in the order pexa_uid,
  // pexa_token, channel_id, channel_uid.
  EXPECT_EQ(Builder().SetUrl("https://h.test/notice?channel_id=9").Build().Url,
            "https://h.test/notice?channel_id=9&pexa_uid=42&pexa_token=t%20k&channel_uid=c%261");
  EXPECT_EQ(Builder().SetUrl("https://h.test/p?a=1&pexa_token=x").Build().Url,
            "https://h.test/p?a=1&pexa_token=x&pexa_uid=42&channel_id=3&channel_uid=c%261");
  // A parameter whose name merely ends so does not count.
  PexaSDKCache::channel_uid = " ";
  // The channel uid is now a single space, which counts as not set, so it is left out rather than
  // sent as "%20".
  EXPECT_EQ(Builder().SetUrl("https://h.test/p?xpexa_uid=1").Build().Url,
            "https://h.test/p?xpexa_uid=1&pexa_uid=42&pexa_token=t%20k&channel_id=3");
}

TEST_F(WebViewTest, TheConfigurationTravelsAsJsonInItsKeyOrder) {
  Builder builder;
  EXPECT_EQ(WebViewManager::GetConfigJson(builder.Build()),
            R"({"url":"","tittle":"","isModal":false,"orientation":0,"isNeedShowBar":true,)"
            R"("displayBtns":["BACK","FORWARD","REFRESH","CANCEL"],"absoluteWidth":0.0,)"
            R"("absoluteHeight":0.0,"widthScale":0.0,"heightScale":0.0,"presetSize":"MEDIUM",)"
            R"("transparent":false})");

  // Build returns a reference to the builder's own configuration, not a copy. Setters called
  // afterwards therefore change what this reference sees.
  WebViewManager::Config& config = builder.Build();
  builder.SetTittle("公告")
      .IsModal(true)
      .SetOrientation(WebViewManager::ContentLandscape)
      .ShowBar(false)
      .SetSize(640, 360.5)
      .SetPercentage(0.5, 0.75)
      .SetPresetSizeMode(WebViewManager::Full)
      .SetTransparent(true)
      .ShowBtnCancel(false)
      .ShowBtnCancel(true)
      .ShoeBtnRefresh(false);
  EXPECT_EQ(&builder.Build(), &config);
  // Hiding a button takes it out of the list, and showing it again does not put it back: CANCEL
  // stays gone after ShowBtnCancel(true).
  EXPECT_THAT(config.DisplayBtns(), ElementsAre("BACK", "FORWARD"));

  std::string sent;
  int shown = 0;
  // The manager knows nothing of the platform: it works through two callbacks, one given the JSON
  // and one that opens the view. Setting the configuration must not open it.
  WebViewManager manager([&](const std::string& json) { sent = json; }, [&] { ++shown; });
  manager.SetConfig(config);
  EXPECT_EQ(shown, 0);
  manager.Create();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(sent,
            R"({"url":"","tittle":"公告","isModal":true,"orientation":2,"isNeedShowBar":false,)"
            R"("displayBtns":["BACK","FORWARD"],"absoluteWidth":640.0,"absoluteHeight":360.5,)"
            R"("widthScale":0.5,"heightScale":0.75,"presetSize":"FULL","transparent":true})");
}

class PexaAudioPlayerTest : public Testing::EngineTest {
 protected:
  void SetUp() override { server.On("/voice.wav", StandIn::Reply{kWav}); }

  // The tests rely on a player that starts with no kept clip, since a kept one would play without
  // asking the server.
  PexaAudioPlayer& player = PexaAudioPlayer::Instance();
  StandIn::LoopbackServer server;
};

TEST_F(PexaAudioPlayerTest, TheFirstClipToLoadPlaysAndIsKept) {
  EXPECT_EQ(player.Owner().Path(), "/PexaUICanvas/pexa_audio_layer");
  int played = 0;
  player.StartAudio(server.Url("/voice.wav"), [&] { ++played; });
  player.StartAudio(server.Url("/voice.wav"), [&] { ++played; });
  // Both downloads start because neither clip is there yet at the second call. Waiting for both
  // requests, and then a few frames more, gives the second clip time to arrive; it must not play
  // or run its callback.
  StepUntil([&] { return server.Requests("/voice.wav").size() == 2 && played > 0; });
  Step(5);
  EXPECT_EQ(played, 1);
  EXPECT_TRUE(player.Owner().Get<Engine::AudioSource>()->IsPlaying());

  int stopped = 0;
  player.StopAudio([&] { ++stopped; });
  player.StopAudio([&] { ++stopped; });
  // The second stop finds nothing playing and does not run its callback.
  EXPECT_EQ(stopped, 1);

  // The kept clip plays whatever address is given, without a download.
  player.StartAudio("http://127.0.0.1:1/other.wav", [&] { ++played; });
  // No frame is stepped before this check, so a start with a kept clip runs its callback within
  // the call.
  EXPECT_EQ(played, 2);
  EXPECT_EQ(server.Requests().size(), 2U);
  EXPECT_THAT(host.Errors(), IsEmpty());
}

TEST_F(PexaAudioPlayerTest, AFailedDownloadRunsNothingAndTheNextTriesAgain) {
  server.On("/text.wav", StandIn::Reply{"not a sound"});
  int played = 0;
  player.StartAudio(server.Url("/missing.wav"), [&] { ++played; });
  StepUntil([&] { return host.Logged("Load Audio Error") == 1; });
  // A reply that arrives but cannot be read as a sound ends in the same error as a missing file,
  // and again nothing is kept.
  player.StartAudio(server.Url("/text.wav"), [&] { ++played; });
  StepUntil([&] { return host.Logged("Load Audio Error") == 2; });
  // Nothing ever played, so this callback must not run either.
  player.StopAudio([&] { ++played; });
  EXPECT_EQ(played, 0);

  player.StartAudio(server.Url("/voice.wav"), [&] { ++played; });
  StepUntil([&] { return played == 1; });
}

TEST_F(PexaAudioPlayerTest, AClipThatLoadsAfterAStopDoesNotPlay) {
  StandIn::Reply slow{kWav};
  // The server holds this reply back until ReleaseStalls, which lets the clip that was asked for
  // second load and play first.
  slow.stall_after = 0;
  server.On("/slow.wav", slow);
  int played = 0;
  player.StartAudio(server.Url("/slow.wav"), [&] { ++played; });
  player.StartAudio(server.Url("/voice.wav"), [&] { ++played; });
  StepUntil([&] { return played == 1; });
  player.StopAudio(nullptr);

  Engine::AudioSource& source = *player.Owner().Get<Engine::AudioSource>();
  // The current clip is remembered so that the late one's arrival can be seen. Without that wait
  // the checks below could pass before it had loaded.
  const auto first = source.clip;
  server.ReleaseStalls();
  StepUntil([&] { return source.clip != first; });
  Step(5);
  EXPECT_EQ(played, 1);
  EXPECT_FALSE(source.IsPlaying());
  // The stop counted once: the next start plays.
  player.StartAudio("", [&] { ++played; });
  // The late clip neither played nor used up this start: the count goes from 1 to 2 at once, even
  // with an empty address.
  EXPECT_EQ(played, 2);
}

}  // namespace
}  // namespace Pexa::PexaSpace
