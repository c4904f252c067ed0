// Three-component vectors of the game's logic layer, apart from the engine's own: QVVector3d in
// double precision and QVVector3f in single precision, one template that computes the same
// formulas in the element type. They differ from a textbook vector in a few fixed rules:
// normalising a vector of length 1e-5 or less gives the zero vector, `==` is true within a squared
// distance below `equalNum` while Equals compares exactly, Lerp clamps its parameter, and Angle is
// the arc cosine in degrees. A few members exist only in the double form. Values; any thread.
#pragma once

#include <any>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "base/error.h"
#include "core/math/number_format.h"
#include "core/math/scalar_math.h"
#include "core/math/vector_support.h"

namespace Pexa::QuolvanCore {

template <std::floating_point T>
struct QVVector3 {
  static constexpr bool kDouble = std::same_as<T, double>;
  // At or below this length, normalising gives the zero vector.
  static constexpr T kEpsilon = static_cast<T>(1e-5);
  // The squared distance below which `==` holds. Not 1e-10.
  static constexpr T equalNum = static_cast<T>(9.999999e-11);

  static constexpr QVVector3 Zero() { return {0, 0, 0}; }
  static constexpr QVVector3 One() { return {1, 1, 1}; }
  static constexpr QVVector3 UnitX() { return {1, 0, 0}; }
  static constexpr QVVector3 UnitY() { return {0, 1, 0}; }
  static constexpr QVVector3 UnitZ() { return {0, 0, 1}; }

  constexpr QVVector3() = default;
  constexpr QVVector3(T x, T y, T z = 0) : x(x), y(y), z(z) {}

  // 0 is x, 1 is y, 2 is z; any other index throws RangeError.
  T& operator[](int index) { return At(*this, index); }
  T operator[](int index) const { return At(*this, index); }

  constexpr void Set(T new_x, T new_y, T new_z) { *this = {new_x, new_y, new_z}; }

  T Magnitude() const { return std::sqrt(SqrMagnitude()); }
  constexpr T SqrMagnitude() const { return x * x + y * y + z * z; }
  QVVector3 Normalized() const {
    const T magnitude = Magnitude();
    return magnitude > kEpsilon ? *this / magnitude : Zero();
  }
  void Normalize() { *this = Normalized(); }
  constexpr QVVector3 Inversed() const { return -*this; }
  constexpr void Inverse() { *this = -*this; }

  static constexpr T Dot(const QVVector3& lhs, const QVVector3& rhs) {
    return lhs.x * rhs.x + lhs.y * rhs.y + lhs.z * rhs.z;
  }
  constexpr T Dot(const QVVector3& rhs) const { return Dot(*this, rhs); }
  static constexpr QVVector3 Cross(const QVVector3& lhs, const QVVector3& rhs) {
    return {lhs.y * rhs.z - lhs.z * rhs.y, lhs.z * rhs.x - lhs.x * rhs.z,
            lhs.x * rhs.y - lhs.y * rhs.x};
  }
  static constexpr QVVector3 Scale(const QVVector3& a, const QVVector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  constexpr void Scale(const QVVector3& scale) { *this = Scale(*this, scale); }
  constexpr void Scale(T v)
    requires kDouble
  {
    *this = *this * v;
  }
  constexpr void Add(const QVVector3& v) { *this = *this + v; }
  constexpr void Sub(const QVVector3& v) { *this = *this - v; }
  constexpr void Mul(const QVVector3& v) { Scale(v); }

  T Distance(const QVVector3& b) const
    requires kDouble
  {
    return std::sqrt(DistanceSquared(b));
  }
  static T Distance(const QVVector3& a, const QVVector3& b)
    requires(!kDouble)
  {
    return (a - b).Magnitude();
  }
  constexpr T DistanceSquared(const QVVector3& b) const
    requires kDouble
  {
    return (*this - b).SqrMagnitude();
  }

  // t is clamped into [0, 1] first; a NaN t stays NaN.
  static constexpr QVVector3 Lerp(const QVVector3& from, const QVVector3& to, T t) {
    return from + (to - from) * QVMath::ClampUnit(t);
  }
  // Moves at most maxDistanceDelta towards target; a negative delta moves away from it.
  static QVVector3 MoveTowards(const QVVector3& current, const QVVector3& target,
                               T maxDistanceDelta) {
    const QVVector3 difference = target - current;
    const T magnitude = difference.Magnitude();
    if (magnitude <= maxDistanceDelta || magnitude == 0) return target;
    return current + difference / magnitude * maxDistanceDelta;
  }
  static QVVector3 ClampMagnitude(const QVVector3& vector, T maxLength) {
    if (vector.SqrMagnitude() > maxLength * maxLength) return vector.Normalized() * maxLength;
    return vector;
  }
  // The zero vector for a zero normal.
  static constexpr QVVector3 Project(const QVVector3& vector, const QVVector3& onNormal) {
    const T squared = onNormal.SqrMagnitude();
    if (squared < std::numeric_limits<T>::denorm_min()) return Zero();
    return onNormal * Dot(vector, onNormal) / squared;
  }
  static constexpr QVVector3 Exclude(const QVVector3& excludeThis, const QVVector3& fromThat) {
    return fromThat - Project(fromThat, excludeThis);
  }
  // Degrees, with the factor 57.29578: opposite vectors give slightly more than 180, and a zero
  // vector on either side gives 90. The float form takes the arc cosine in double.
  static T Angle(const QVVector3& from, const QVVector3& to) {
    const T cosine = QVMath::Clamp(Dot(from.Normalized(), to.Normalized()), -1, 1);
    return static_cast<T>(std::acos(static_cast<double>(cosine)) *
                          static_cast<double>(static_cast<T>(57.29578)));
  }
  static QVVector3 Min(const QVVector3& lhs, const QVVector3& rhs) {
    using VectorSupport::Min;
    return {Min(lhs.x, rhs.x), Min(lhs.y, rhs.y), Min(lhs.z, rhs.z)};
  }
  static QVVector3 Max(const QVVector3& lhs, const QVVector3& rhs) {
    using VectorSupport::Max;
    return {Max(lhs.x, rhs.x), Max(lhs.y, rhs.y), Max(lhs.z, rhs.z)};
  }

  // One step of critically damped smoothing towards target: returns the new position and updates
  // currentVelocity. A step that would pass the target stops on it with a zero velocity.
  static QVVector3 SmoothDamp(const QVVector3& current, const QVVector3& target,
                              QVVector3& currentVelocity, T smoothTime, T maxSpeed = 1,
                              T deltaTime = static_cast<T>(0.02f));

  // The bearing from a to b on the ground plane: 0 towards +z, positive towards +x, in radians
  // within (-pi, pi] or in degrees.
  static T PointRadianXz(const QVVector3& a, const QVVector3& b)
    requires kDouble
  {
    return std::atan2(b.x - a.x, b.z - a.z);
  }
  static T PointAngleXZ(const QVVector3& a, const QVVector3& b)
    requires kDouble
  {
    return PointRadianXz(a, b) * 57.29577951308232;
  }

  // Exact equality, NaN equal to NaN; false for an empty `other` or one of another type.
  bool Equals(const std::any& other) const {
    const auto* vector = std::any_cast<QVVector3>(&other);
    return vector != nullptr && Equals(*vector);
  }
  bool Equals(const QVVector3& other) const {
    using VectorSupport::SameValue;
    return SameValue(x, other.x) && SameValue(y, other.y) && SameValue(z, other.z);
  }
  constexpr int32_t GetHashCode() const {
    using VectorSupport::HashOf;
    return HashOf(x) ^ VectorSupport::ShiftLeft(HashOf(y), 2) ^ (HashOf(z) >> 2);
  }

  // "(1.00, 2.50, -3.00)", or each component in a number format (see FormatNumber).
  std::string ToString() const { return ToString("F"); }
  std::string ToString(std::string_view format) const {
    return fmt::format("({}, {}, {})", FormatNumber(x, format), FormatNumber(y, format),
                       FormatNumber(z, format));
  }

  friend constexpr QVVector3 operator+(const QVVector3& a, const QVVector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend constexpr QVVector3 operator-(const QVVector3& a, const QVVector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend constexpr QVVector3 operator-(const QVVector3& a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr QVVector3 operator*(const QVVector3& a, T d) {
    return {a.x * d, a.y * d, a.z * d};
  }
  friend constexpr QVVector3 operator*(T d, const QVVector3& a) { return a * d; }
  friend constexpr QVVector3 operator/(const QVVector3& a, T d) {
    return {a.x / d, a.y / d, a.z / d};
  }
  // Adds s to every component.
  friend constexpr QVVector3 operator+(const QVVector3& a, T s) {
    return {a.x + s, a.y + s, a.z + s};
  }
  // Within a squared distance below equalNum. A NaN makes both == and != false.
  friend constexpr bool operator==(const QVVector3& a, const QVVector3& b) {
    return (a - b).SqrMagnitude() < equalNum;
  }
  friend constexpr bool operator!=(const QVVector3& a, const QVVector3& b) {
    return (a - b).SqrMagnitude() >= equalNum;
  }

  T x = 0;
  T y = 0;
  T z = 0;

 private:
  template <class Self>
  static auto& At(Self& self, int index) {
    switch (index) {
      case 0:
        return self.x;
      case 1:
        return self.y;
      case 2:
        return self.z;
      default:
        throw RangeError("Invalid Vector3 index!");
    }
  }
};

template <std::floating_point T>
QVVector3<T> QVVector3<T>::SmoothDamp(const QVVector3& current, const QVVector3& target,
                                      QVVector3& currentVelocity, T smoothTime, T maxSpeed,
                                      T deltaTime) {
  smoothTime = VectorSupport::Max(static_cast<T>(0.0001), smoothTime);
  const T omega = 2 / smoothTime;
  const T k = omega * deltaTime;
  const T decay =
      1 / (k + 1 + k * (k * static_cast<T>(0.48)) + k * (k * (k * static_cast<T>(0.235))));
  const QVVector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  const QVVector3 goal = current - change;
  const QVVector3 temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  const QVVector3 output = goal + (change + temp) * decay;
  if (Dot(target - current, output - target) > 0) {
    currentVelocity = Zero();
    return target;
  }
  return output;
}

using QVVector3d = QVVector3<double>;
using QVVector3f = QVVector3<float>;

}  // namespace Pexa::QuolvanCore
