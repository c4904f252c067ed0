// Axis-aligned boxes that hold the extent of a set of points and grow point by point, and the
// planar sphere of collisions. A box is not kept normalised: its corners are what they were set
// to. The reset box (Max at -infinity, Min at +infinity) is the empty box that AddPoint grows
// from. Values; any thread.
#pragma once

#include <limits>

#include "core/math/scalar_math.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/math/vector_support.h"

namespace Pexa::QuolvanCore {

template <class Vector>
struct QVAABB {
  static constexpr bool kThreeD = requires(Vector v) { v.z; };

  constexpr QVAABB() = default;
  // The corners as given, not reordered.
  constexpr QVAABB(const Vector& min, const Vector& max) : Max(max), Min(min) {}

  // Makes this the empty box and returns a copy of it.
  QVAABB Reset() {
    Max = Filled(-std::numeric_limits<decltype(Max.x)>::infinity());
    Min = Filled(std::numeric_limits<decltype(Min.x)>::infinity());
    return *this;
  }
  // Widens this box to hold `v` and returns a copy of it. A NaN on either side makes that
  // component NaN.
  QVAABB AddPoint(const Vector& v) {
    Max = PerComponent(Max, v, [](auto a, auto b) { return VectorSupport::Max(a, b); });
    Min = PerComponent(Min, v, [](auto a, auto b) { return VectorSupport::Min(a, b); });
    return *this;
  }
  // NaN in every component for the reset box.
  constexpr Vector Center() const { return (Max + Min) * static_cast<decltype(Max.x)>(0.5); }

  // Each component below Min becomes Min's, otherwise each above Max becomes Max's. The lower
  // bound is tested first: where Min exceeds Max, a component below Min gives Min and any other
  // gives Max. NaN passes through.
  Vector PointClamp(const Vector& point) const
    requires kThreeD
  {
    Vector clamped = point;
    Clamp(clamped, Min, Max);
    return clamped;
  }
  // The same rule applied to `value` in place, between `min` and `max`; the box is not read.
  void Clamp(Vector& value, const Vector& min, const Vector& max) const
    requires kThreeD
  {
    value = {QVMath::Clamp(value.x, min.x, max.x), QVMath::Clamp(value.y, min.y, max.y),
             QVMath::Clamp(value.z, min.z, max.z)};
  }

  Vector Max;
  Vector Min;

 private:
  static constexpr Vector Filled(decltype(Vector().x) value) {
    if constexpr (kThreeD) {
      return {value, value, value};
    } else {
      return {value, value};
    }
  }
  template <class Combine>
  static Vector PerComponent(const Vector& a, const Vector& b, Combine combine) {
    if constexpr (kThreeD) {
      return {combine(a.x, b.x), combine(a.y, b.y), combine(a.z, b.z)};
    } else {
      return {combine(a.x, b.x), combine(a.y, b.y)};
    }
  }
};

using QVAABB2d = QVAABB<QVVector2d>;
using QVAABB2f = QVAABB<QVVector2f>;
using QVAABB3d = QVAABB<QVVector3d>;

namespace QVCollision {

// A circle in the plane.
struct Sphere {
  constexpr Sphere() = default;
  constexpr Sphere(const QVVector2f& center, float Radius) : Center(center), Radius(Radius) {}

  QVVector2f Center;
  float Radius = 0;
};

}  // namespace QVCollision

}  // namespace Pexa::QuolvanCore
