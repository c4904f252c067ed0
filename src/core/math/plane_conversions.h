// Between the 3D vectors and the 2D vectors of the ground plane, where the 2D y is the 3D z.
// Values; any thread.
#pragma once

#include "core/math/vector2.h"
#include "core/math/vector3.h"

namespace Pexa::QuolvanCore::QVMath {

// (v.x, v.z).
template <class T>
constexpr QVVector2<T> ToVector2(const QVVector3<T>& v) {
  return {v.x, v.z};
}

// (v.x, y, v.y).
template <class T>
constexpr QVVector3<T> ToVector3(const QVVector2<T>& v, std::type_identity_t<T> y = 0) {
  return {v.x, y, v.y};
}

}  // namespace Pexa::QuolvanCore::QVMath
