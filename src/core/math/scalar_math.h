// Scalar helpers of the game's logic layer: clamps, interpolation, wrapping, logarithms and the
// conversions between the 3D vectors and the 2D vectors of the ground plane. All of it is pure
// arithmetic on values; any thread.
#pragma once

#include <cmath>
#include <type_traits>

namespace Pexa::QuolvanCore::QVMath {

// `min` when v is below it, otherwise `max` when v is above that, otherwise v. The lower bound is
// tested first, so with min above max every v that is not below min gives max. A NaN v stays NaN.
template <class T>
  requires std::is_arithmetic_v<T>
constexpr T Clamp(T v, std::type_identity_t<T> min, std::type_identity_t<T> max) {
  if (v < min) return min;
  if (v > max) return max;
  return v;
}

// Clamps into [0, 1]; a NaN stays NaN. Clamp01 is the float form, Clamp02 the double form.
template <class T>
  requires std::is_floating_point_v<T>
constexpr T ClampUnit(T v) {
  if (v < 0) return 0;
  return v > 1 ? 1 : v;
}
constexpr float Clamp01(float v) { return ClampUnit(v); }
constexpr double Clamp02(double v) { return ClampUnit(v); }

// from + (to - from) * t with t clamped into [0, 1].
constexpr float Lerp(float from, float to, float t) { return (to - from) * Clamp01(t) + from; }

// t wrapped into [0, length) for a positive length; a length of 0 gives NaN.
float Repeat(float t, float length);

// Moves from angle a towards angle b, in degrees, along the shorter way. The result is not wrapped:
// LerpAngle(350, 10, 0.5) is 360.
float LerpAngle(float a, float b, float t);

inline float Distance(float a, float b) { return std::fabs(a - b); }

// The natural logarithm: 0 gives minus infinity, a negative number NaN. The float form computes in
// double and rounds once.
double Ln(double a);
float Ln(float a);

// Both ends belong to the range, and so does NaN.
constexpr bool IsRange(float value, float min, float max) { return !(value > max || value < min); }

}  // namespace Pexa::QuolvanCore::QVMath
