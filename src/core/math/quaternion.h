// A double-precision rotation quaternion: (x, y, z) the vector part, w the scalar part. Nothing
// keeps it normalised; the operations that normalise say so. `==` holds within a squared
// difference below `equalNum`, Equals compares exactly. Values; any thread.
#pragma once

#include <any>
#include <cstdint>

#include "core/math/matrix4x4.h"
#include "core/math/vector3.h"

namespace Pexa::QuolvanCore {

struct QVQuaternion {
  static constexpr double equalNum = 9.999999e-11;
  // Below this the construction algorithms take a value for zero.
  static constexpr double DZero = 1e-15;

  static constexpr QVQuaternion Identity() { return {0, 0, 0, 1}; }
  static constexpr QVQuaternion Zero() { return {0, 0, 0, 0}; }

  constexpr QVQuaternion() = default;
  constexpr QVQuaternion(double x, double y, double z, double w) : x(x), y(y), z(z), w(w) {}
  constexpr void Set(double new_x, double new_y, double new_z, double new_w) {
    *this = {new_x, new_y, new_z, new_w};
  }

  // Euler angles in radians: about z, about x and about y.
  double Roll() const;
  double Pitch() const;
  double Yaw() const;
  // The images of the three unit axes under the rotation.
  QVVector3d AxisX() const;
  QVVector3d AxisY() const;
  QVVector3d AxisZ() const;

  double Magnitude() const;
  constexpr double SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  constexpr double Dot(const QVQuaternion& q) const {
    return x * q.x + y * q.y + z * q.z + w * q.w;
  }
  // Scaled to unit length; the zero quaternion stays as it is.
  QVQuaternion Normalised() const;
  void Normalise() { *this = Normalised(); }
  constexpr QVQuaternion Conjugated() const { return {-x, -y, -z, w}; }
  constexpr void Conjugate() { *this = Conjugated(); }
  // The inverse: Inversed gives Zero for the zero quaternion, Inverse leaves it unchanged.
  constexpr QVQuaternion Inversed() const {
    const double n = SqrMagnitude();
    if (n == 0) return Zero();
    const double r = 1 / n;
    return {-x * r, -y * r, -z * r, w * r};
  }
  constexpr void Inverse() {
    if (SqrMagnitude() != 0) *this = Inversed();
  }
  constexpr void Scale(double value) { *this = *this * value; }
  // this = this * q.
  constexpr void Mul(const QVQuaternion& q) { *this = *this * q; }

  // False for an empty `obj` or one of another type; otherwise the components compared with ==.
  bool Equals(const std::any& obj) const;
  constexpr bool Equals(const QVQuaternion& q) const {
    return x == q.x && y == q.y && z == q.z && w == q.w;
  }
  int32_t GetHashCode() const;

  // (axis * sin(radAngle / 2), cos(radAngle / 2)); the axis is used as given, not normalised.
  static QVQuaternion FromAngleAxis(const QVVector3d& axis, double radAngle);
  // The shortest rotation that turns the direction of `from` into that of `to`.
  static QVQuaternion FromToRotation(const QVVector3d& from, const QVVector3d& to);
  // The rotation whose matrix has the three axes as its columns.
  static QVQuaternion FromAxes(const QVVector3d& xaxis, const QVVector3d& yaxis,
                               const QVVector3d& zaxis);
  // The rotation of the upper-left 3x3 block. Sums of elements are formed in single precision.
  static QVQuaternion FromRotationMatrix(const QVMatrix4X4& src);
  // The normalised linear blend; with isShortest, `to` is negated when the dot product is below
  // DZero. frac is not clamped.
  static QVQuaternion Lerp(const QVQuaternion& from, const QVQuaternion& to, double frac,
                           bool isShortest = false);
  // The spherical blend; with isShortest it heads for -to when the dot product is negative.
  // Nearly parallel quaternions are blended linearly and normalised. frac is not clamped.
  static QVQuaternion Slerp(const QVQuaternion& from, const QVQuaternion& to, double frac,
                            bool isShortest = false);
  // Writes component 0 (x), 1 (y) or 2 (z); any other index writes nothing.
  static void _setQuatIndex(QVQuaternion& quat, int index, double val);

  // The Hamilton product, a on the left.
  friend constexpr QVQuaternion operator*(const QVQuaternion& a, const QVQuaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend constexpr QVQuaternion operator*(const QVQuaternion& q, double s) {
    return {q.x * s, q.y * s, q.z * s, q.w * s};
  }
  friend constexpr QVQuaternion operator*(double s, const QVQuaternion& q) { return q * s; }
  friend constexpr QVQuaternion operator+(const QVQuaternion& a, const QVQuaternion& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  }
  friend constexpr QVQuaternion operator-(const QVQuaternion& a, const QVQuaternion& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
  }
  friend constexpr QVQuaternion operator-(const QVQuaternion& q) {
    return {-q.x, -q.y, -q.z, -q.w};
  }
  // v rotated by q; exact for unit quaternions.
  friend constexpr QVVector3d operator*(const QVQuaternion& q, const QVVector3d& v) {
    const QVVector3d u(q.x, q.y, q.z);
    const QVVector3d t = QVVector3d::Cross(u, v);
    const QVVector3d t2 = QVVector3d::Cross(u, t);
    return v + 2 * q.w * t + 2.0 * t2;
  }
  // Within a squared difference below equalNum; a NaN makes both false.
  friend constexpr bool operator==(const QVQuaternion& a, const QVQuaternion& b) {
    return (a - b).SqrMagnitude() < equalNum;
  }
  friend constexpr bool operator!=(const QVQuaternion& a, const QVQuaternion& b) {
    return (a - b).SqrMagnitude() >= equalNum;
  }

  double x = 0;
  double y = 0;
  double z = 0;
  double w = 0;
};

}  // namespace Pexa::QuolvanCore
