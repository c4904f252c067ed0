// Between the library's vectors and the engine's, and helpers for scene objects: a path text, the
// playing animation state and two routines that make one object follow another. The 2D library
// vectors lie in the ground plane, so their second component is the engine's z where a 3D
// engine vector is made or read. Main thread for everything that touches scene objects.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "engine/animation.h"
#include "engine/geometry.h"
#include "engine/scene_object.h"
#include "engine/task.h"

namespace Pexa::QuolvanCore::QVUtils {

// (x, y, z), narrowed to float.
template <class T>
Engine::Vector3 ToVector3U(const QVVector3<T>& src) {
  return {static_cast<float>(src.x), static_cast<float>(src.y), static_cast<float>(src.z)};
}
// (src.x, y, src.y), narrowed to float.
template <class T>
Engine::Vector3 ToVector3U(const QVVector2<T>& src, std::type_identity_t<T> y) {
  return {static_cast<float>(src.x), static_cast<float>(y), static_cast<float>(src.y)};
}
// (x, y), narrowed to float.
template <class T>
Engine::Vector2 ToVector2U(const QVVector2<T>& src) {
  return {static_cast<float>(src.x), static_cast<float>(src.y)};
}
// (src.x, src.z).
inline QVVector2f ToVector2f(const Engine::Vector3& src) { return {src.x, src.z}; }
inline QVVector2d ToVector2d(const Engine::Vector3& src) { return {src.x, src.z}; }
inline QVVector3f ToVector3f(const Engine::Vector3& src) { return {src.x, src.y, src.z}; }
inline QVVector3d ToVector3d(const Engine::Vector3& src) { return {src.x, src.y, src.z}; }

// Whether every axis differs by less than `epsilon`.
bool EquelEpsilon(const Engine::Vector3& src, const Engine::Vector3& dst, float epsilon);

// "/a/b/c" for c under b under the root a.
std::string getFullPath(const Engine::SceneObject& go);

// The first of the component's states whose clip is playing, in its own order; null for a missing
// component or when none plays.
const Engine::AnimationState* GetCurrentState(const Engine::Animation* anim);

// Routines for Component::StartTask, a step a frame. Each frame `src` moves towards `dst` by the
// frame time times `speed` (clamped to 1) of the way, turning and scaling along; once their
// positions meet within 0.01 on every axis, `src` snaps to `dst`, `callBack` runs and the routine
// ends, at its first step already if they meet then. The world routine works in world space and
// tests positions only; the local one works in the parents' spaces and also waits for the Euler
// angles to meet. The scale, always local, is never snapped. The routine ends without a call back
// when either object is destroyed.
Engine::Task WorldTransformFadeTo(Engine::SceneObject& src, Engine::SceneObject& dst, float speed,
                                  std::function<void()> callBack);
Engine::Task TransformFadeTo(Engine::SceneObject& src, Engine::SceneObject& dst, float speed,
                             std::function<void()> callBack);

}  // namespace Pexa::QuolvanCore::QVUtils
