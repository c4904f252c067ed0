// Two-component vectors of the game's logic layer: QVVector2d in double precision and QVVector2f in
// single precision, one template. Like the 3D vectors they normalise short vectors to zero and
// compare with `==` within a squared distance; unlike them, Lerp does not clamp, Angle is the
// direction to a point in degrees, MoveForward walks a heading in radians, and Equals with a value
// of another type throws CastError. Values; any thread.
#pragma once

#include <any>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include <fmt/format.h>

#include "base/error.h"
#include "core/math/number_format.h"
#include "core/math/vector_support.h"

namespace Pexa::QuolvanCore {

template <std::floating_point T>
struct QVVector2 {
  static constexpr bool kDouble = std::same_as<T, double>;
  // Both constants are double in both forms: a float magnitude or squared distance is widened.
  static constexpr double kEpsilon = 1e-5;
  static constexpr double equalNum = 9.999999e-11;

  static constexpr QVVector2 Zero() { return {0, 0}; }
  static constexpr QVVector2 One() { return {1, 1}; }
  static constexpr QVVector2 UnitX() { return {1, 0}; }
  static constexpr QVVector2 UnitY() { return {0, 1}; }
  // Both components the largest finite value.
  static constexpr QVVector2 Max() {
    return {std::numeric_limits<T>::max(), std::numeric_limits<T>::max()};
  }

  constexpr QVVector2() = default;
  constexpr QVVector2(T x, T y) : x(x), y(y) {}

  constexpr void Set(T _x, T _y) { *this = {_x, _y}; }

  T Magnitude() const { return std::sqrt(SqrMagnitude()); }
  constexpr T SqrMagnitude() const { return x * x + y * y; }
  QVVector2 Normalized() const {
    const T magnitude = Magnitude();
    if (magnitude <= kEpsilon) return Zero();
    return {x / magnitude, y / magnitude};
  }
  void Normalize() { *this = Normalized(); }
  constexpr QVVector2 Inversed() const { return {-x, -y}; }
  constexpr void Inverse() { *this = Inversed(); }

  constexpr void Add(const QVVector2& a) { *this = *this + a; }
  constexpr void Add(T _x, T _y) { *this = *this + QVVector2(_x, _y); }
  constexpr void Sub(const QVVector2& a) { *this = *this - a; }
  constexpr void Sub(T _x, T _y) { *this = *this - QVVector2(_x, _y); }
  // The factors are single precision in both forms.
  constexpr void Mul(float _x, float _y) { *this = {x * _x, y * _y}; }
  constexpr void Mul(const QVVector2& v)
    requires kDouble
  {
    *this = {x * v.x, y * v.y};
  }
  constexpr T Dot(const QVVector2& v) const { return x * v.x + y * v.y; }

  // Walks `speed` along the heading `angle`, in radians: 0 towards +x, positive towards +y. The
  // float form rounds the cosine and sine to single precision first.
  void MoveForward(T angle, T speed) {
    x += static_cast<T>(std::cos(static_cast<double>(angle))) * speed;
    y += static_cast<T>(std::sin(static_cast<double>(angle))) * speed;
  }

  T Distance(const QVVector2& b) const { return std::sqrt(DistanceSquared(b)); }
  constexpr T DistanceSquared(const QVVector2& b) const { return (*this - b).SqrMagnitude(); }
  constexpr T DistanceSquaredY(const QVVector2& b) const
    requires kDouble
  {
    return (y - b.y) * (y - b.y);
  }
  // The direction from this point to b in degrees, in (-180, 180], 0 towards +x. The float form
  // takes the arc tangent in double and the rest in single precision.
  T Angle(const QVVector2& b) const {
    const auto radians =
        static_cast<T>(std::atan2(static_cast<double>(b.y - y), static_cast<double>(b.x - x)));
    return radians * 180 / static_cast<T>(3.141592653589793);
  }
  static T Distance(const QVVector2& a, const QVVector2& b) { return a.Distance(b); }
  static T Angle(const QVVector2& from, const QVVector2& to) { return from.Angle(to); }

  // t is not clamped.
  static constexpr QVVector2 Lerp(const QVVector2& from, const QVVector2& to, T t) {
    return from + (to - from) * t;
  }

  // Compares x and y with ==, so NaN equals nothing. False for an empty `obj`; a value of another
  // type throws CastError.
  bool Equals(const std::any& obj) const {
    if (!obj.has_value()) return false;
    if (const auto* vector = std::any_cast<QVVector2>(&obj)) return Equals(*vector);
    throw CastError("a vector was compared with a value of another type");
  }
  constexpr bool Equals(const QVVector2& other) const { return x == other.x && y == other.y; }
  constexpr int32_t GetHashCode() const {
    using VectorSupport::HashOf;
    return HashOf(x) ^ VectorSupport::ShiftLeft(HashOf(y), 2);
  }

  // "SimpleVector2(1.0000, 2.0000)".
  std::string ToString() const {
    return fmt::format("SimpleVector2({}, {})", FormatNumber(x, "f4"), FormatNumber(y, "f4"));
  }

  friend constexpr QVVector2 operator+(const QVVector2& a, const QVVector2& b) {
    return {a.x + b.x, a.y + b.y};
  }
  friend constexpr QVVector2 operator-(const QVVector2& a, const QVVector2& b) {
    return {a.x - b.x, a.y - b.y};
  }
  // (a.x ± arr[0], a.y ± arr[1]); later elements are ignored, fewer than two throw RangeError.
  friend QVVector2 operator+(const QVVector2& a, std::span<const T> arr) {
    return a + FirstTwo(arr);
  }
  friend QVVector2 operator-(const QVVector2& a, std::span<const T> arr) {
    return a - FirstTwo(arr);
  }
  friend constexpr QVVector2 operator*(const QVVector2& a, T d) { return {a.x * d, a.y * d}; }
  friend constexpr QVVector2 operator/(const QVVector2& a, T d) { return {a.x / d, a.y / d}; }
  // n is converted to the element type first.
  friend constexpr QVVector2 operator*(const QVVector2& a, int32_t n) {
    return a * static_cast<T>(n);
  }
  friend constexpr QVVector2 operator/(const QVVector2& a, int32_t n) {
    return a / static_cast<T>(n);
  }
  // Within a squared distance below equalNum. A NaN makes both == and != false.
  friend constexpr bool operator==(const QVVector2& a, const QVVector2& b) {
    return static_cast<double>(a.DistanceSquared(b)) < equalNum;
  }
  friend constexpr bool operator!=(const QVVector2& a, const QVVector2& b) {
    return static_cast<double>(a.DistanceSquared(b)) >= equalNum;
  }

  T x = 0;
  T y = 0;

 private:
  static QVVector2 FirstTwo(std::span<const T> arr) {
    if (arr.size() < 2) throw RangeError("a vector needs two numbers, not {}", arr.size());
    return {arr[0], arr[1]};
  }
};

using QVVector2d = QVVector2<double>;
using QVVector2f = QVVector2<float>;

}  // namespace Pexa::QuolvanCore
