/*
 * Keeps a heading and a position and converts between headings and ground directions. Heading
 * changes pass through HeadingOf; SetPos applies the bounds, which the three-argument constructor
 * therefore stores before calling it. GroundDirection turns degrees into a vector and LookAt does
 * the reverse.
 */
#include "core/math/transform.h"

#include <cmath>

namespace Pexa::QuolvanCore {
namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;

// Takes off a single turn: 270 becomes -90, but 900 becomes 540.
double HeadingOf(double direction) { return direction > 180 ? direction - 360 : direction; }

QVVector3d GroundDirection(double degrees) {
  const double radians = degrees * kRadiansPerDegree;
  return {std::sin(radians), 0, std::cos(radians)};
}

}  // namespace

QVTransform::QVTransform(const QVVector3d& pos, double dir)
    : _mDirection(HeadingOf(dir)), _mPos(pos) {}

QVTransform::QVTransform(const QVVector3d& pos, double dir, const QVAABB3d& bounds)
    : bounds_(bounds) {
  SetPos(pos);
  SetDirection(dir);
}

void QVTransform::SetDirection(double direction) { _mDirection = HeadingOf(direction); }

void QVTransform::SetPos(const QVVector3d& pos) {
  _mPos = bounds_ ? bounds_->PointClamp(pos) : pos;
}

QVVector3d QVTransform::Forward() const { return GroundDirection(_mDirection); }

QVVector3d QVTransform::Right() const { return GroundDirection(_mDirection + 90); }

void QVTransform::LookAt(const QVVector3d& point) {
  // With x as the first argument, 0 faces +z. Height is ignored.
  SetDirection(std::atan2(point.x - _mPos.x, point.z - _mPos.z) * kDegreesPerRadian);
}

QVVector3d QVTransform::GetForward(const QVVector3d& offset) const {
  const QVVector3d forward = Forward();
  return {_mPos.x + offset.x * forward.x, _mPos.y + offset.y, _mPos.z + offset.z * forward.z};
}

}  // namespace Pexa::QuolvanCore
