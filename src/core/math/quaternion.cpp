/*
 * Builds quaternions from an angle, directions, axes or a matrix, reads angles and axes back, and
 * blends between rotations. FromAxes and FromRotationMatrix only lay out a 3x3 block and share
 * FromMatrix. The angle and axis readers evaluate matrix terms that hold for unit quaternions and
 * do not normalise, so a scaled quaternion must be normalised beforehand.
 */
#include "core/math/quaternion.h"

#include <cmath>

#include "core/math/vector_support.h"

namespace Pexa::QuolvanCore {
namespace {

// The quaternion of a 3x3 rotation block m[row][column]. Sums and differences of two elements are
// formed in the element type and widened, so a float matrix gives the bits its own arithmetic
// gives; the rest is double.
template <class Element>
QVQuaternion FromMatrix(const Element (&m)[3][3]) {
  const auto sum = [](Element a, Element b) { return static_cast<double>(a + b); };
  const auto difference = [](Element a, Element b) { return static_cast<double>(a - b); };
  const double trace = static_cast<double>(m[0][0] + m[1][1] + m[2][2]);
  // For a rotation the trace is 4w² - 1, so root is 2w and each difference is 4w times a
  // component. Identity: trace 3, root 2, w 1.
  if (trace > QVQuaternion::DZero) {
    const double root = std::sqrt(trace + 1);
    const double f = 0.5 / root;
    return {difference(m[2][1], m[1][2]) * f, difference(m[0][2], m[2][0]) * f,
            difference(m[1][0], m[0][1]) * f, root * 0.5};
  }
  constexpr int kNext[3] = {1, 2, 0};
  int i = 0;
  // With w small, the largest diagonal element picks the component to solve first, which keeps
  // root at 1 or more for a rotation. A half turn about z has the diagonal (-1, -1, 1): i = 2,
  // root = 2, z = 1.
  if (m[1][1] > m[0][0]) i = 1;
  if (m[2][2] > m[i][i]) i = 2;
  const int j = kNext[i];
  const int k = kNext[j];
  const double root = std::sqrt(static_cast<double>(m[i][i] - m[j][j] - m[k][k]) + 1);
  const double f = 0.5 / root;
  QVQuaternion result;
  QVQuaternion::_setQuatIndex(result, i, root * 0.5);
  result.w = difference(m[k][j], m[j][k]) * f;
  QVQuaternion::_setQuatIndex(result, j, sum(m[j][i], m[i][j]) * f);
  QVQuaternion::_setQuatIndex(result, k, sum(m[k][i], m[i][k]) * f);
  return result;
}

}  // namespace

// Roll, Pitch and Yaw each measure one rotated axis within one plane (AxisX in xy, AxisY in yz,
// AxisZ in zx), so together they need not rebuild the rotation.
double QVQuaternion::Roll() const {
  return std::atan2(2 * x * y + 2 * z * w, 1 - (2 * y * y + 2 * z * z));
}

double QVQuaternion::Pitch() const {
  return std::atan2(2 * y * z + 2 * x * w, 1 - (2 * x * x + 2 * z * z));
}

double QVQuaternion::Yaw() const {
  return std::atan2(2 * x * z + 2 * y * w, 1 - (2 * x * x + 2 * y * y));
}

QVVector3d QVQuaternion::AxisX() const {
  return {1 - (2 * y * y + 2 * z * z), 2 * x * y + 2 * z * w, 2 * x * z - 2 * y * w};
}

QVVector3d QVQuaternion::AxisY() const {
  return {2 * x * y - 2 * z * w, 1 - (2 * x * x + 2 * z * z), 2 * y * z + 2 * x * w};
}

QVVector3d QVQuaternion::AxisZ() const {
  return {2 * x * z + 2 * y * w, 2 * y * z - 2 * x * w, 1 - (2 * x * x + 2 * y * y)};
}

double QVQuaternion::Magnitude() const { return std::sqrt(SqrMagnitude()); }

QVQuaternion QVQuaternion::Normalised() const {
  const double n = SqrMagnitude();
  if (n == 0) return *this;
  return *this * (1 / std::sqrt(n));
}

bool QVQuaternion::Equals(const std::any& obj) const {
  const auto* q = std::any_cast<QVQuaternion>(&obj);
  return q != nullptr && Equals(*q);
}

// Goes with the exact Equals: quaternions that `==` accepts as close may hash differently.
int32_t QVQuaternion::GetHashCode() const {
  using VectorSupport::HashOf;
  using VectorSupport::ShiftLeft;
  return HashOf(x) ^ ShiftLeft(HashOf(y), 2) ^ (HashOf(z) >> 2) ^ (HashOf(w) >> 1);
}

QVQuaternion QVQuaternion::FromAngleAxis(const QVVector3d& axis, double radAngle) {
  const double s = std::sin(radAngle / 2);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(radAngle / 2)};
}

QVQuaternion QVQuaternion::FromToRotation(const QVVector3d& from, const QVVector3d& to) {
  const QVVector3d nf = from.Normalized();
  const QVVector3d nt = to.Normalized();
  const double d = QVVector3d::Dot(nt, nf);
  if (1 - d <= DZero) return Identity();
  if (d < DZero - 1) {
    // Opposite directions: turn half a circle about any axis across `from`.
    QVVector3d axis = QVVector3d::Cross(QVVector3d::UnitX(), from);
    // A `from` along x has no cross product with UnitX, so UnitY takes over.
    if (axis.SqrMagnitude() < equalNum) axis = QVVector3d::Cross(QVVector3d::UnitY(), from);
    return FromAngleAxis(axis.Normalized(), 3.141592653589793);
  }
  // s is 2cos(half angle) and c has length sin(angle), so c / s has length sin(half angle). At 90
  // degrees d = 0, s = 1.414 and w = 0.707. If a direction normalised to zero, c is zero and the
  // final Normalised gives the identity.
  const double s = std::sqrt((1 + d) * 2);
  const double r = 1 / s;
  const QVVector3d c = QVVector3d::Cross(nf, nt);
  return QVQuaternion(c.x * r, c.y * r, c.z * r, s * 0.5).Normalised();
}

QVQuaternion QVQuaternion::FromAxes(const QVVector3d& xaxis, const QVVector3d& yaxis,
                                    const QVVector3d& zaxis) {
  const double m[3][3] = {
      {xaxis.x, yaxis.x, zaxis.x}, {xaxis.y, yaxis.y, zaxis.y}, {xaxis.z, yaxis.z, zaxis.z}};
  return FromMatrix(m);
}

QVQuaternion QVQuaternion::FromRotationMatrix(const QVMatrix4X4& src) {
  const float m[3][3] = {
      {src.m00, src.m01, src.m02}, {src.m10, src.m11, src.m12}, {src.m20, src.m21, src.m22}};
  return FromMatrix(m);
}

QVQuaternion QVQuaternion::Lerp(const QVQuaternion& from, const QVQuaternion& to, double frac,
                                bool isShortest) {
  // A dot product of exactly 0 also negates `to` here, whereas Slerp keeps it.
  const QVQuaternion target = from.Dot(to) < DZero && isShortest ? Zero() - to : to;
  return (from + (target - from) * frac).Normalised();
}

QVQuaternion QVQuaternion::Slerp(const QVQuaternion& from, const QVQuaternion& to, double frac,
                                 bool isShortest) {
  double c = from.Dot(to);
  QVQuaternion target = to;
  if (c < 0 && isShortest) {
    c = -c;
    target = -to;
  }
  // Near 1 or -1 the sine is too small to divide by, and beyond them, through rounding or
  // unnormalised input, its root would be NaN.
  if (std::fabs(c) >= 0.99999) return (from * (1 - frac) + target * frac).Normalised();
  const double sine = std::sqrt(1 - c * c);
  const double theta = std::atan2(sine, c);
  // For perpendicular unit inputs at frac 0.5, theta is π/2 and both weights are 0.707.
  const QVQuaternion blend = from * std::sin((1 - frac) * theta) + target * std::sin(frac * theta);
  return {blend.x / sine, blend.y / sine, blend.z / sine, blend.w / sine};
}

void QVQuaternion::_setQuatIndex(QVQuaternion& quat, int index, double val) {
  switch (index) {
    case 0:
      quat.x = val;
      break;
    case 1:
      quat.y = val;
      break;
    case 2:
      quat.z = val;
      break;
    default:
      break;
  }
}

}  // namespace Pexa::QuolvanCore
