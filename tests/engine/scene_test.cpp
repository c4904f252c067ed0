/*
 * Checks the scene's life cycle, tasks, messages, lookup and placement by stepping the engine by
 * hand. A component on a child object writes down what reaches it, and the tests compare that list
 * with the expected order. Nothing moves on between steps, so the frame numbers and times in the
 * expectations are exact.
 */
#include "engine/clock.h"
#include "engine/widgets.h"
#include "support/engine_test.h"

namespace Pexa::Engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Calls = std::vector<std::string>;

class Recorder : public Component {
 public:
  explicit Recorder(Calls& calls) : calls_(calls) {}

  // The name is taken by value because the coroutine outlives the call: a reference to the
  // temporary made from "a" would dangle after the first suspension.
  Task Count(std::string name, int steps) {
    for (int step = 0; step < steps; ++step) {
      calls_.push_back(fmt::format("{}{}@{}", name, step, FrameCount()));
      co_await NextFrame();
    }
  }

  Task DestroyAfter(double seconds) {
    co_await Seconds(seconds);
    Owner().Destroy();
    // Runs after Destroy() on purpose: the component must stay readable until the running task
    // suspends, and the wait below must then never resume.
    calls_.push_back("still in memory: " + Name());
    co_await NextFrame();
    calls_.push_back("resumed after destruction");
  }

  Task CatchInner() {
    co_await Count("inner", 1);
    try {
      co_await Fail();
    } catch (const Error& error) {
      calls_.push_back(error.what());
    }
    // This second failure has no handler here, so it leaves the outer task and ends up among the
    // host's errors.
    co_await Fail();
  }

  // Off by default, so that tests about tasks and messages find no life-cycle entries in the list.
  bool records_frames = false;

 private:
  static Task Fail() {
    co_await NextFrame();
    throw Error("failed");
  }

  void Frame(const char* call) {
    if (records_frames) calls_.push_back(call);
  }
  void OnCreate() override { Frame("create"); }
  void OnStart() override { Frame("start"); }
  void OnFixedUpdate() override { Frame("fixed"); }
  void OnUpdate() override { Frame("update"); }
  void OnLateUpdate() override { Frame("late"); }
  void OnFocus(bool) override { Frame("focus"); }
  void OnDestroy() override { Frame("destroy"); }
  bool OnMessage(std::string_view method, std::string_view argument) override {
    if (method == "Say") calls_.emplace_back(argument);
    // The result says whether the method was known; a false one shows up as a warning that names
    // the method.
    return method == "Say";
  }

  Calls& calls_;
};

class SceneTest : public Testing::EngineTest {
 protected:
  // Members are built in this order: the list must exist before the recorder takes a reference to
  // it, and the parent before its child.
  Calls calls;
  SceneObject& parent = SceneObject::Create("parent");
  SceneObject& object = SceneObject::Create("object", &parent);
  Recorder& recorder = object.Add<Recorder>(calls);
};

TEST_F(SceneTest, CallbacksComeInOrderAndOnlyWhileActive) {
  // Raised after the fixture has added the component, so a "create" made during Add is not in the
  // list.
  recorder.records_frames = true;
  parent.SetActive(false);
  Step();
  EXPECT_THAT(calls, IsEmpty());
  parent.SetActive(true);
  Step();
  runtime->SetFocus(false);
  parent.Destroy();
  Step();
  EXPECT_THAT(calls, ElementsAre("start", "fixed", "update", "late", "focus", "destroy"));
}

TEST_F(SceneTest, TasksStepAtOnceAndThenOnceAFrame) {
  // The posted task starts inside frame 1, hence a0@1, while "b" takes its first step within
  // StartTask, before any frame, hence b0@0.
  Post([&] { recorder.StartTask(recorder.Count("a", 2)); });
  const TaskId stopped = recorder.StartTask(recorder.Count("b", 9));
  Step();
  recorder.StopTask(stopped);
  Step(3);
  EXPECT_THAT(calls, ElementsAre("b0@0", "a0@1", "b1@1", "a1@2"));
}

TEST_F(SceneTest, AnInnerTaskHandsItsErrorToTheOuterOneAndThatToTheConsole) {
  recorder.StartTask(recorder.CatchInner());
  Step(5);
  EXPECT_THAT(calls, ElementsAre("inner0@0", "failed"));
  EXPECT_THAT(host.Errors(), ElementsAre("failed"));
}

TEST_F(SceneTest, AComponentDestroysItselfFromItsOwnTask) {
  const Weak<Recorder> weak = recorder;
  recorder.StartTask(recorder.DestroyAfter(1));
  // Both waits end at second 1. The first task to resume destroys the owner, which must end the
  // second one too, so a single entry is expected.
  recorder.StartTask(recorder.DestroyAfter(1));
  StepUntil([&] { return !weak; });
  EXPECT_EQ(Time(), 1);
  Step(2);
  EXPECT_THAT(calls, ElementsAre("still in memory: object"));
}

TEST_F(SceneTest, AComponentDestroysItselfFromItsOwnButton) {
  auto& button = object.Add<Button>();
  // Clears the list that holds the running handler and destroys its button. The 100-character name
  // lies on the heap, so reading it afterwards shows that the handler itself was kept; substr(99)
  // leaves one "x".
  button.on_click.Add([&, name = std::string(100, 'x')] {
    button.on_click.Clear();
    parent.Destroy();
    calls.push_back(name.substr(99));
  });
  // Called after the button is gone, the wrapped action must do nothing.
  const Action late = WhileAlive(button, [] { FAIL(); });
  Post([&] { button.Click(); });
  Post([&] { button.Click(); });
  Step();
  late();
  EXPECT_THAT(calls, ElementsAre("x"));
  EXPECT_THAT(RootObjects(), IsEmpty());
}

TEST_F(SceneTest, FindsActiveObjectsByWholeNamesAndDeliversMessages) {
  EXPECT_EQ(FindObject("parent/object"), &object);
  // "ent/object" is a tail of the full path but not a whole name, so it must not match.
  EXPECT_EQ(FindObject("ent/object"), nullptr);
  SendMessage("object", "Say", "hello");
  SendMessage("object", "Shout", "hello");
  Step();
  EXPECT_THAT(calls, ElementsAre("hello"));
  EXPECT_THAT(host.Warnings(), ElementsAre(HasSubstr("Shout")));

  object.SetActive(false);
  EXPECT_EQ(FindObject("object"), nullptr);
  // A search from the parent still finds an inactive child, unlike the global one.
  EXPECT_EQ(parent.Find("object"), &object);
  EXPECT_THROW(parent.SetParent(&object), ArgumentError);
}

TEST_F(SceneTest, OnlyKeptObjectsSurviveASceneLoad) {
  SceneObject::Create("level");
  parent.KeepAcrossScenes();
  UnloadScene();
  EXPECT_THAT(RootObjects(), ElementsAre(&parent));
  EXPECT_TRUE(recorder.IsAlive());
}

TEST_F(SceneTest, WorldPlacementFollowsTheParent) {
  const auto expect_near = [](Vector3 a, Vector3 b) {
    EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z), 0, 1e-3);
  };
  parent.local = {{10, 0, 0}, Quaternion::FromEuler({0, 0, 90}), {2, 2, 2}};
  object.local.position = {1, 0, 0};
  // (1,0,0) is scaled to (2,0,0), turned by 90 degrees to (0,2,0) and moved to (10,2,0).
  expect_near(object.WorldTransform().position, {10, 2, 0});
  object.SetWorldPosition({6, 0, 0});
  // The way back: (6,0,0) less the parent's position is (-4,0,0), turned back (0,4,0), and halved
  // (0,2,0).
  expect_near(object.local.position, {0, 2, 0});
  object.SetWorldRotation(Quaternion::FromEuler({20, 300, 40}));
  expect_near(object.WorldTransform().rotation.EulerAngles(), {20, 300, 40});
  // From 0 to 280 degrees the shorter way is -80; a quarter of it is -20, which reads as 340.
  expect_near(Quaternion::Slerp({}, Quaternion::FromEuler({0, 280, 0}), 0.25f).EulerAngles(),
              {0, 340, 0});
}

}  // namespace
}  // namespace Pexa::Engine
