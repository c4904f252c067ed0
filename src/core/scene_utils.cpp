/*
 * Compares engine vectors, finds an object's path and playing animation, and makes one object
 * follow another. Both fade routines run the same coroutine, which takes its space as a template
 * argument; a space supplies the meeting test, the final snap and the partial approach. Each frame
 * tests first, then either snaps, calls back and ends, or moves, scales and waits. The target's
 * pose is read again every frame, so a moving target is followed.
 */
#include "core/scene_utils.h"

#include <utility>

#include "core/general_utils.h"
#include "core/math/scalar_math.h"
#include "engine/clock.h"

namespace Pexa::QuolvanCore::QVUtils {
namespace {

constexpr float kMeetingDistance = 0.01f;

// Does not clamp: from 0 to 10 with t = 1.5 gives 15, so callers pass the clamped share.
Engine::Vector3 Towards(const Engine::Vector3& from, const Engine::Vector3& to, float t) {
  return from + (to - from) * t;
}

// The share of the way that this frame covers: the unclamped one turns, the clamped one moves.
struct Step {
  float rotation;
  float position;
};

Step ThisFrame(float speed) {
  // At speed 5 a frame of 0.02 s covers 0.1 of what remains, so the motion slows near the target.
  // A frame of 0.5 s gives 2.5, which the clamp cuts to 1: src lands on the target, not beyond it.
  const float d = Engine::DeltaTime() * speed;
  return {d, QVMath::Clamp01(d)};
}

// The world follower: positions decide when the objects meet.
struct WorldSpace {
  static bool Met(const Engine::SceneObject& src, const Engine::SceneObject& dst) {
    return EquelEpsilon(dst.WorldTransform().position, src.WorldTransform().position,
                        kMeetingDistance);
  }
  static void Snap(Engine::SceneObject& src, const Engine::SceneObject& dst) {
    // Copied before src is written, so position and rotation come from one pose even if moving src
    // also moves dst, as when dst is its child.
    const Engine::Transform to = dst.WorldTransform();
    src.SetWorldPosition(to.position);
    src.SetWorldRotation(to.rotation);
  }
  static void Approach(Engine::SceneObject& src, const Engine::SceneObject& dst, Step step) {
    const Engine::Transform from = src.WorldTransform();
    const Engine::Transform to = dst.WorldTransform();
    src.SetWorldPosition(Towards(from.position, to.position, step.position));
    src.SetWorldRotation(Engine::Quaternion::Slerp(from.rotation, to.rotation, step.rotation));
  }
};

// The local follower: positions and Euler angles in the parents' spaces must both meet.
struct LocalSpace {
  static bool Met(const Engine::SceneObject& src, const Engine::SceneObject& dst) {
    return EquelEpsilon(dst.local.position, src.local.position, kMeetingDistance) &&
           EquelEpsilon(dst.local.rotation.EulerAngles(), src.local.rotation.EulerAngles(),
                        kMeetingDistance);
  }
  static void Snap(Engine::SceneObject& src, const Engine::SceneObject& dst) {
    src.local.position = dst.local.position;
    src.local.rotation = Engine::Quaternion::FromEuler(dst.local.rotation.EulerAngles());
  }
  static void Approach(Engine::SceneObject& src, const Engine::SceneObject& dst, Step step) {
    src.local.position = Towards(src.local.position, dst.local.position, step.position);
    src.local.rotation =
        Engine::Quaternion::Slerp(src.local.rotation, dst.local.rotation, step.rotation);
  }
};

// The weak references and the callback are taken by value and so live in the coroutine frame
// across waits.
template <class Space>
Engine::Task Follow(Engine::Weak<Engine::SceneObject> src_ref,
                    Engine::Weak<Engine::SceneObject> dst_ref, float speed,
                    std::function<void()> callBack) {
  // Tested again after each wait, because either object may be destroyed meanwhile; for the same
  // reason the plain references are fetched anew inside the loop.
  while (src_ref && dst_ref) {
    Engine::SceneObject& src = *src_ref.Get();
    const Engine::SceneObject& dst = *dst_ref.Get();
    if (Space::Met(src, dst)) {
      Space::Snap(src, dst);
      // Runs after the snap, so it sees src in its final place.
      if (callBack) callBack();
      co_return;
    }
    const Step step = ThisFrame(speed);
    Space::Approach(src, dst, step);
    // Reached only in frames before the meeting, so any difference in scale left at that point
    // stays.
    src.local.scale = Towards(src.local.scale, dst.local.scale, step.position);
    co_await Engine::NextFrame();
  }
}

}  // namespace

bool EquelEpsilon(const Engine::Vector3& src, const Engine::Vector3& dst, float epsilon) {
  // Tests a box, not a sphere: with epsilon 0.01, a gap of 0.009 on all three axes passes although
  // the distance is about 0.0156.
  return FloatEquel(src.x, dst.x, epsilon) && FloatEquel(src.y, dst.y, epsilon) &&
         FloatEquel(src.z, dst.z, epsilon);
}

std::string getFullPath(const Engine::SceneObject& go) { return go.Path(); }

const Engine::AnimationState* GetCurrentState(const Engine::Animation* anim) {
  if (anim == nullptr) return nullptr;
  for (const Engine::AnimationState& state : anim->states) {
    // The result points into the component's own states, so it must not outlive them.
    if (anim->IsPlaying(state.name)) return &state;
  }
  return nullptr;
}

Engine::Task WorldTransformFadeTo(Engine::SceneObject& src, Engine::SceneObject& dst, float speed,
                                  std::function<void()> callBack) {
  // The references become weak ones in this call, before the coroutine can first wait.
  return Follow<WorldSpace>(src, dst, speed, std::move(callBack));
}

Engine::Task TransformFadeTo(Engine::SceneObject& src, Engine::SceneObject& dst, float speed,
                             std::function<void()> callBack) {
  return Follow<LocalSpace>(src, dst, speed, std::move(callBack));
}

}  // namespace Pexa::QuolvanCore::QVUtils
