#include "minigame/video_adapter.h"

#include <deque>

#include "engine/media.h"
#include "support/engine_test.h"

namespace Pexa::WebGLAdapter {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A decoder whose clips are 12.5 seconds long and prepare at once; the test adds further events.
class StandInVideo : public Engine::VideoOutput {
 public:
  // Prepared is queued and not reported here, so the clip starts when a later frame takes the
  // event. The url is kept to show what was opened, and how often.
  void Prepare(const Engine::VideoPlayer& player) override {
    opened.push_back(player.url);
    events.push_back({Engine::VideoEvent::Kind::Prepared, ""});
  }
  void Play() override { playing = true; }
  void Pause() override { playing = false; }
  void Stop() override { playing = false; }
  bool IsPlaying() const override { return playing; }
  double Length() const override { return 12.5; }
  // Hands out events in the order they were queued, and nullopt once none is left.
  std::optional<Engine::VideoEvent> TakeEvent() override {
    if (events.empty()) return std::nullopt;
    Engine::VideoEvent event = events.front();
    events.pop_front();
    return event;
  }

  std::vector<std::string> opened;
  std::deque<Engine::VideoEvent> events;
  bool playing = false;
};

class VideoAdapterTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    host.create_video_output = [this] {
      auto output = std::make_unique<StandInVideo>();
      // The engine gets ownership of the output and the test keeps a plain pointer to it, which
      // may be used only while the engine keeps that output alive.
      outputs.push_back(output.get());
      return output;
    };
    Hook(player);
  }

  void Hook(AdapterVideo& adapter) {
    // The length is logged with an "s", so the timer shows up as "12.5s" among the callbacks and
    // its place in their order can be checked.
    adapter.SetPlayEndTimer = [this](float seconds) {
      calls.push_back(fmt::format("{}s", seconds));
    };
    adapter.ExternalRTFunc = [this] { return texture; };
  }

  // Binds the adapter to a new object and asks for a clip.
  void Prepare(std::string_view name, AdapterVideo* adapter = nullptr) {
    // A null adapter means the fixture's own player.
    AdapterVideo& bound = adapter ? *adapter : player;
    bound.OnAwake(Engine::SceneObject::Create(std::string(name)));
    // The first path function throws, so a test fails if the adapter asks it for a path. The
    // second one turns "intro" into "videos/intro.mp4".
    bound.PrePlayVideo(
        "intro", [](const std::string&) -> std::string { throw Error("not for this adapter"); },
        [](const std::string& url) { return "videos/" + url + ".mp4"; },
        [this] { calls.emplace_back("play"); }, [this] { calls.emplace_back("end"); },
        [this] { calls.emplace_back("error"); });
  }

  // Goes to the newest output, so at least one must exist, which holds once PlayVideo has run.
  void Raise(Engine::VideoEvent::Kind kind) { outputs.back()->events.push_back({kind, "bad"}); }

  DefaultVideoPlayer player;
  std::shared_ptr<Engine::RenderTexture> texture = std::make_shared<Engine::RenderTexture>();
  std::vector<StandInVideo*> outputs;
  std::vector<std::string> calls;
};

TEST_F(VideoAdapterTest, APreparedClipPlaysIntoTheTextureAndReportsItsEnd) {
  Prepare("Screen");
  player.PlayVideo();
  auto& component = *Engine::FindObject("Screen")->Get<Engine::VideoPlayer>();
  EXPECT_EQ(component.url, "videos/intro.mp4");
  EXPECT_FALSE(component.play_on_awake);
  EXPECT_FALSE(component.is_looping);
  EXPECT_EQ(component.target_texture, texture);
  // PlayVideo has only asked for the clip; playing waits for the Prepared event in the next frame.
  EXPECT_FALSE(player.IsPlaying());

  Step();
  // The end timer is set from the clip's length before the play callback runs.
  EXPECT_THAT(calls, ElementsAre("12.5s", "play"));
  EXPECT_TRUE(player.IsPlaying());

  player.PauseCurVideo();
  EXPECT_FALSE(player.IsPlaying());
  player.ContinueCurVideo();
  EXPECT_TRUE(player.IsPlaying());
  player.StopCurVideo();
  EXPECT_FALSE(player.IsPlaying());

  Raise(Engine::VideoEvent::Kind::ReachedEnd);
  Raise(Engine::VideoEvent::Kind::Error);
  // Two events are queued, so two frames are run to deliver them.
  Step(2);
  EXPECT_THAT(calls, ElementsAre("12.5s", "play", "end", "error"));
  EXPECT_THAT(host.Errors(), IsEmpty());
}

TEST_F(VideoAdapterTest, TheAlipayHostsPlayerPlaysAsTheDefaultOne) {
  AliPayVideoPlayer alipay;
  Hook(alipay);
  Prepare("Screen", &alipay);
  alipay.PlayVideo();
  Step();
  EXPECT_THAT(calls, ElementsAre("12.5s", "play"));
  EXPECT_TRUE(alipay.IsPlaying());
}

TEST_F(VideoAdapterTest, PlayingAgainOnThePlayerSubscribesOnce) {
  Prepare("Screen");
  player.PlayVideo();
  Step();
  // A second subscription on the same player would report the second Prepared twice and lengthen
  // the list below.
  player.OnAwake(*Engine::FindObject("Screen"));  // the same player again
  player.PlayVideo();
  Step();
  EXPECT_EQ(outputs.size(), 1);
  EXPECT_THAT(outputs[0]->opened, ElementsAre("videos/intro.mp4", "videos/intro.mp4"));
  EXPECT_THAT(calls, ElementsAre("12.5s", "play", "12.5s", "play"));
}

TEST_F(VideoAdapterTest, AnEarlierPlayerNoLongerReports) {
  Prepare("First");
  player.PlayVideo();
  Step();
  StandInVideo& first = *outputs.back();
  Prepare("Second");
  player.PlayVideo();
  // The first output still has an event to give after the adapter has moved to "Second". No "end"
  // may follow, as it would end the wrong clip.
  first.events.push_back({Engine::VideoEvent::Kind::ReachedEnd, ""});
  Step();
  EXPECT_THAT(calls, ElementsAre("12.5s", "play", "12.5s", "play"));

  // With its object gone, the adapter ignores pause and stop and says it isn't playing, but
  // PlayVideo throws because it has nothing to play on.
  Engine::FindObject("Second")->Destroy();
  Step();
  EXPECT_FALSE(player.IsPlaying());
  player.PauseCurVideo();
  player.StopCurVideo();
  EXPECT_THROW(player.PlayVideo(), StateError);
}

TEST_F(VideoAdapterTest, MissingHooksAreSkipped) {
  player.SetPlayEndTimer = nullptr;
  player.ExternalRTFunc = nullptr;
  player.OnAwake(Engine::SceneObject::Create("Screen"));
  // Without a path function the url stays empty, as the opened list shows below.
  player.PrePlayVideo("intro", {}, {}, {}, {}, {});
  player.PlayVideo();
  EXPECT_THAT(host.Errors(), ElementsAre("渲染出错 targetTexture is null"));
  Raise(Engine::VideoEvent::Kind::ReachedEnd);
  Raise(Engine::VideoEvent::Kind::Error);
  // Three frames cover the Prepared event and the two raised ones, each of which meets an empty
  // callback.
  Step(3);
  EXPECT_TRUE(outputs.back()->playing);  // it plays without a texture
  EXPECT_THAT(outputs.back()->opened, ElementsAre(""));
  EXPECT_THAT(calls, IsEmpty());
}

}  // namespace
}  // namespace Pexa::WebGLAdapter
