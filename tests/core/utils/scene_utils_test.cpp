/*
 * Checks vector conversion, object paths and the tasks that move one object towards another. A
 * follower is started on a component of the source object, runs its first pass inside StartTask
 * and then goes on once a frame as the test steps the engine. The callback counts arrivals, so its
 * count tells whether a task has arrived, and that it did so once.
 */
#include "core/scene_utils.h"

#include <cmath>

#include "support/engine_test.h"

namespace Pexa::QuolvanCore {
namespace {

using Engine::SceneObject;
using Engine::Vector3;

class Runner : public Engine::Component {};

class SceneUtilsTest : public Testing::EngineTest {
 protected:
  SceneObject& src = SceneObject::Create("src");
  SceneObject& dst = SceneObject::Create("dst");
  Runner& runner = src.Add<Runner>();
  int calls = 0;
};

TEST(SceneUtils, ConvertsVectorsOnTheGroundPlane) {
  // The ground plane is x and z, so the height 2 is dropped; converting back takes the height as
  // an argument.
  EXPECT_TRUE(QVUtils::ToVector2f({1, 2, 3}).Equals(QVVector2f(1, 3)));
  EXPECT_TRUE(QVUtils::ToVector2d({1, 2, 3}).Equals(QVVector2d(1, 3)));
  EXPECT_TRUE(QVUtils::ToVector3d({1, 2, 3}).Equals(QVVector3d(1, 2, 3)));
  EXPECT_EQ(QVUtils::ToVector3U(QVVector2f(1, 3), 2), (Vector3{1, 2, 3}));
  EXPECT_EQ(QVUtils::ToVector3U(QVVector3d(0.1, 2, 3)), (Vector3{0.1f, 2, 3}));
  EXPECT_EQ(QVUtils::ToVector2U(QVVector2d(1, 2)), (Engine::Vector2{1, 2}));
  EXPECT_TRUE(QVUtils::EquelEpsilon({1, 2, 3}, {1.00005f, 2, 3}, 0.0001f));
  EXPECT_FALSE(QVUtils::EquelEpsilon({1, 2, 3}, {1, 2, 3.0002f}, 0.0001f));
}

TEST_F(SceneUtilsTest, NamesPathsAndPlayingStates) {
  SceneObject& a = SceneObject::Create("a");
  SceneObject& b = SceneObject::Create("b", &a);
  EXPECT_EQ(QVUtils::getFullPath(SceneObject::Create("c", &b)), "/a/b/c");

  EXPECT_EQ(QVUtils::GetCurrentState(nullptr), nullptr);
  auto& animation = a.Add<Engine::Animation>();
  animation.states = {{"idle", false}, {"run", true}, {"jump", true}};
  ASSERT_NE(QVUtils::GetCurrentState(&animation), nullptr);
  // Two states are playing; the first in the list wins.
  EXPECT_EQ(QVUtils::GetCurrentState(&animation)->name, "run");
  animation.states[1].playing = false;
  animation.states[2].playing = false;
  EXPECT_EQ(QVUtils::GetCurrentState(&animation), nullptr);
}

TEST_F(SceneUtilsTest, WorldFollowerSnapsAtOnceWhenItIsThere) {
  src.local.position = {1, 2, 3};
  dst.local.position = {1.005f, 2, 3};
  dst.local.rotation = Engine::Quaternion::FromEuler({0, 90, 0});
  runner.StartTask(QVUtils::WorldTransformFadeTo(src, dst, 1, [this] { ++calls; }));
  // The gap of 0.005 already counts as arrived, so the callback has run before StartTask returns.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(src.WorldTransform().position, dst.WorldTransform().position);
  EXPECT_EQ(src.local.rotation, dst.local.rotation);
}

TEST_F(SceneUtilsTest, WorldFollowerClosesInEachFrame) {
  dst.local.position = {8, 0, 0};
  dst.local.scale = {3, 3, 3};
  // Half the way a frame.
  const float speed = static_cast<float>(0.5 / kFrameTime);
  // Speed times frame time is 0.5, so each frame halves what is left: the position goes 0, 4, 6,
  // the scale 1, 2, 2.5.
  runner.StartTask(QVUtils::WorldTransformFadeTo(src, dst, speed, [this] { ++calls; }));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(src.local.position, (Vector3{0, 0, 0}));  // no frame time yet
  Step();
  EXPECT_EQ(src.local.position, (Vector3{4, 0, 0}));
  EXPECT_EQ(src.local.scale, (Vector3{2, 2, 2}));
  StepUntil([this] { return calls > 0; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(src.local.position, (Vector3{8, 0, 0}));
  // Reaching the position ends the task and sets it exactly; the scale stays where the last step
  // left it.
  EXPECT_NE(src.local.scale, dst.local.scale);
  Step(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(SceneUtilsTest, LocalFollowerWaitsForTheAnglesToo) {
  dst.local.rotation = Engine::Quaternion::FromEuler({0, 90, 0});
  runner.StartTask(QVUtils::TransformFadeTo(src, dst, static_cast<float>(0.5 / kFrameTime),
                                            [this] { ++calls; }));
  // The positions match from the start, so a task that looked at them alone would have ended
  // already.
  EXPECT_EQ(calls, 0);
  StepUntil([this] { return calls > 0; });
  EXPECT_NEAR(src.local.rotation.EulerAngles().y, 90, 0.01);
  EXPECT_EQ(src.local.position, (Vector3{0, 0, 0}));
}

TEST_F(SceneUtilsTest, FollowerEndsWithItsTarget) {
  dst.local.position = {8, 0, 0};
  runner.StartTask(QVUtils::WorldTransformFadeTo(src, dst, 1, [this] { ++calls; }));
  Step();
  dst.Destroy();
  Step(3);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace Pexa::QuolvanCore
