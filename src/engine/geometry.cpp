/*
 * Quaternion and transform arithmetic for placing objects. Quaternion products are normalized
 * again, so rounding does not build up along a chain of turns. A Transform scales first, then
 * rotates, then moves; Undo takes these steps back in reverse.
 */
#include "engine/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Pexa::Engine {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

Vector3 Cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 Scaled(Vector3 v, Vector3 scale) { return {v.x * scale.x, v.y * scale.y, v.z * scale.z}; }

// A parent scaled to 0 on an axis has lost the child's value there, so the answer is 0 instead of
// an infinity.
Vector3 Unscaled(Vector3 v, Vector3 scale) {
  const auto divide = [](float a, float b) { return b == 0 ? 0 : a / b; };
  return {divide(v.x, scale.x), divide(v.y, scale.y), divide(v.z, scale.z)};
}

float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quaternion Normalized(Quaternion q) {
  const float length = std::sqrt(Dot(q, q));
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// The axis must have unit length. 90 degrees about Y gives roughly (0, 0.707, 0, 0.707), as a
// quaternion holds half the angle.
Quaternion About(Vector3 axis, float degrees) {
  const double half = degrees * kDegree / 2;
  const Vector3 v = axis * static_cast<float>(std::sin(half));
  return {v.x, v.y, v.z, static_cast<float>(std::cos(half))};
}

// Brings atan2's and asin's negative angles into range: -90 becomes 270, while -0.0005 counts as
// noise and becomes 0.
float ToDegrees(double radians) {
  // Rounding must not turn an angle of 0 into 359.9999.
  constexpr double kNoise = 1e-3;
  const double degrees = radians / kDegree;
  return static_cast<float>(degrees < -kNoise ? degrees + 360 : std::max(degrees, 0.0));
}

}  // namespace

// The rightmost factor turns first.
Quaternion Quaternion::FromEuler(Vector3 degrees) {
  return About({0, 1, 0}, degrees.y) * About({1, 0, 0}, degrees.x) * About({0, 0, 1}, degrees.z);
}

Quaternion Quaternion::Slerp(Quaternion from, Quaternion to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float cosine = Dot(from, to);
  float a = 1 - t;
  float b = t;
  // For nearly equal rotations both sines approach 0, so the linear weights stay. The usual
  // division by the angle's sine is left to Normalized.
  if (std::abs(cosine) < 0.9995f) {
    const float angle = std::acos(std::abs(cosine));
    a = std::sin(a * angle);
    b = std::sin(b * angle);
  }
  // q and -q are the same rotation; flipping one side takes the shorter arc.
  if (cosine < 0) b = -b;
  return Normalized(
      {a * from.x + b * to.x, a * from.y + b * to.y, a * from.z + b * to.z, a * from.w + b * to.w});
}

Vector3 Quaternion::EulerAngles() const {
  const double sine = 2.0 * (w * x - y * z);
  // This branch also keeps asin below from getting a value that rounding pushed past 1.
  if (std::abs(sine) > 0.999999) {
    // Straight up or down, where Y and Z turn about the same axis: Y takes all of it.
    return {sine > 0 ? 90.0f : 270.0f,
            ToDegrees(std::atan2(2.0 * (w * y - x * z), 1 - 2.0 * (y * y + z * z))), 0};
  }
  return {ToDegrees(std::asin(sine)),
          ToDegrees(std::atan2(2.0 * (w * y + x * z), 1 - 2.0 * (x * x + y * y))),
          ToDegrees(std::atan2(2.0 * (w * z + x * y), 1 - 2.0 * (x * x + z * z)))};
}

Quaternion operator*(Quaternion a, Quaternion b) {
  return Normalized({a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                     a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                     a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                     a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z});
}

Vector3 operator*(Quaternion rotation, Vector3 v) {
  const Vector3 axis{rotation.x, rotation.y, rotation.z};
  const Vector3 twice = Cross(axis, v) * 2;
  return v + twice * rotation.w + Cross(axis, twice);
}

Vector3 Transform::Apply(Vector3 point) const { return position + rotation * Scaled(point, scale); }

// A child at x 1 under a parent at x 10 with scale 2 lands at x 12; Undo gets back (12 - 10) / 2 =
// 1.
Transform Transform::Apply(const Transform& child) const {
  return {Apply(child.position), rotation * child.rotation, Scaled(child.scale, scale)};
}

Transform Transform::Undo(const Transform& placed) const {
  const Quaternion back = rotation.Inverse();
  return {Unscaled(back * (placed.position - position), scale), back * placed.rotation,
          Unscaled(placed.scale, scale)};
}

}  // namespace Pexa::Engine
