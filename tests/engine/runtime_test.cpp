/*
 * Tests the frame loop and what depends on it: clocks, timers, posted actions, state kept for one
 * run, preferences and media. Time comes from the host's clock, which the tests move by hand, so
 * they can compare times exactly. Advance, Step and StepUntil run frames, and runtime.reset() ends
 * a run so that a test can look at what is left.
 */
#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/clock.h"
#include "engine/media.h"
#include "engine/preferences.h"
#include "engine/run_state.h"
#include "engine/timer.h"
#include "support/engine_test.h"

namespace Pexa::Engine {
namespace {

using namespace std::literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using RuntimeTest = Testing::EngineTest;

TEST_F(RuntimeTest, GameTimeIsScaledAndSkipsLongPauses) {
  SetTimeScale(2);
  Advance(1);
  EXPECT_EQ(Time(), 2);
  host.AdvanceClock(600);
  runtime->RunFrame();
  // Real time takes the whole pause, 1 + 600, while game time takes at most kMaxFrameTime from one
  // frame, doubled here by the scale.
  EXPECT_EQ(RealTime(), 601);
  EXPECT_DOUBLE_EQ(Time(), 2 + 2 * kMaxFrameTime);
}

TEST_F(RuntimeTest, TimersRunOnRealTimeUntilCancelled) {
  SetTimeScale(0);
  std::vector<double> fired;
  Timer looped;
  looped = Timer::Looped(1, [&] {
    fired.push_back(RealTime());
    // The Once timer adds to the same list, so the third entry is the loop's second turn: 1, 1.5,
    // 2. The timer is cancelled from inside its own callback.
    if (fired.size() == 3) looped.Cancel();
  });
  Timer::Once(1.5, [&] { fired.push_back(RealTime()); });
  Timer::Once(0.5, [] { FAIL(); }).Cancel();
  Advance(5);
  EXPECT_THAT(fired, ElementsAre(1, 1.5, 2));
}

TEST_F(RuntimeTest, PostedActionsRunOnTheMainThreadAndAFailureStopsNoOther) {
  std::vector<std::thread::id> ran;
  std::jthread([&] {
    Post([] { throw Error("first"); });
    Post([&] { ran.push_back(std::this_thread::get_id()); });
  }).join();
  Step();
  EXPECT_THAT(ran, ElementsAre(std::this_thread::get_id()));
  EXPECT_THAT(host.Errors(), ElementsAre("first"));
}

TEST_F(RuntimeTest, ShutdownActionsRunLastFirstAfterTheSceneIsGone) {
  const Weak<SceneObject> object = SceneObject::Create("object");
  std::string order;
  AtShutdown([&] { order += "a"; });
  // Added last, so it runs first, and the weak reference must be empty by then; a scene still
  // standing would give "alivea".
  AtShutdown([&] { order += object ? "alive" : "b"; });
  runtime.reset();
  EXPECT_EQ(order, "ba");
}

// Process-wide state of both kinds, as the SDK keeps it.
struct Noted {
  static inline std::string ends;
  explicit Noted(std::string name) : name(std::move(name)) {}
  ~Noted() { ends += name; }
  std::string name;
};
struct First : Noted {
  First() : Noted("1") {}
};
struct Second : Noted {
  Second() : Noted("2") {}
};
std::string setting = "start";
std::atomic<int> counter = 7;
// Globals of one file are built in the order they are defined, so this must stay below the two
// variables for it to find their starting values.
const RestoredAtEnd kept{setting, counter};

TEST_F(RuntimeTest, EachRunEndsItsProcessWideStateAndTheNextStartsAfresh) {
  static PerRun<First> first;
  static PerRun<Second> second;
  for (int run = 0; run < 2; ++run) {
    Noted::ends.clear();
    EXPECT_EQ(first.Find(), nullptr);
    First* made = &*first;
    EXPECT_EQ(&*first, made);  // one object for the run
    second.Get();
    setting = "changed";
    counter = 9;
    runtime.reset();
    EXPECT_EQ(Noted::ends, "21");  // the last made ends first
    EXPECT_EQ(first.Find(), nullptr);
    EXPECT_EQ(setting, "start");
    EXPECT_EQ(counter, 7);
    runtime.emplace(host);
  }
}

TEST_F(RuntimeTest, PreferencesAreOnDiskAtTheEndOfTheFrameAndKeepTheirKinds) {
  GetPreferences().SetInt("int", -5);
  GetPreferences().SetFloat("float", 2);
  GetPreferences().SetString("text", "7");
  GetPreferences().SetInt("gone", 1);
  GetPreferences().DeleteKey("gone");
  Step();

  // A second object on the same file sees only what was written to disk, not what the first holds
  // in memory.
  Preferences stored(DataFolder() / "preferences.json");
  stored.Load();
  EXPECT_EQ(stored.GetInt("int"), -5);
  EXPECT_EQ(stored.GetFloat("float"), 2);
  EXPECT_EQ(stored.GetString("text"), "7");
  // A value of another kind counts as absent and gives the default: neither the text "7" nor the
  // whole float 2 is read as an int.
  EXPECT_EQ(stored.GetInt("text", 1), 1);
  EXPECT_EQ(stored.GetInt("float", 1), 1);
  EXPECT_FALSE(stored.HasKey("gone"));
}

TEST_F(RuntimeTest, PreferencesSurviveAKillWhileSaving) {
  const fs::path file = DataFolder() / "killed.json";
  const std::string padding(100'000, 'x');
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child saves without end until it is killed; in the parent the condition is false at once
  // and the body never runs.
  for (Preferences preferences(file); child == 0; preferences.Save()) {
    preferences.SetString("padding", padding);
    preferences.SetInt("saves", preferences.GetInt("saves") + 1);
  }
  // Both files together mean that one save is complete and another has begun, which is the moment
  // the kill should hit.
  WaitUntil([&] { return FileExists(file) && FileExists(file.string() + ".writing"); });
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);

  Preferences preferences(file);
  preferences.Load();
  EXPECT_EQ(preferences.GetString("padding"), padding);
}

TEST_F(RuntimeTest, DamagedPreferencesAreSetAside) {
  Preferences preferences(Testing::PutFile(DataFolder() / "bad.json", "{\"a\":"));
  preferences.Load();
  EXPECT_THAT(host.Errors(), ElementsAre(HasSubstr("damaged")));
  EXPECT_EQ(ReadFile(DataFolder() / "bad.json.damaged"), "{\"a\":");
}

TEST_F(RuntimeTest, AClipPlaysForItsLengthAndAVideoReportsItsError) {
  // Four bytes a second, and eight bytes of sound.
  const std::string wav = "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\1\0\1\0\4\0\0\0\4\0\0\0\1\0\x08\0"s +
                          "data\x08\0\0\0"s + "12345678";
  SceneObject& object = SceneObject::Create("media");
  auto& source = object.Add<AudioSource>();
  source.clip = std::make_shared<AudioClip>("clip", wav);
  source.Play();
  auto& video = object.Add<VideoPlayer>();
  int errors = 0;
  video.on_error.Add([&](const std::string&) { ++errors; });
  video.Prepare();

  StepUntil([&] { return !source.IsPlaying(); });
  // Eight bytes at four bytes a second last two seconds.
  EXPECT_EQ(RealTime(), 2);
  EXPECT_EQ(errors, 1);
  // The fmt chunk covers bytes 12 to 35, so a cut at 30 ends inside it.
  EXPECT_THROW(AudioClip("cut", wav.substr(0, 30)), FormatError);
}

}  // namespace
}  // namespace Pexa::Engine
