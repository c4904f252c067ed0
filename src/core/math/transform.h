// A planar transform of the logic layer: a position in space, a heading in degrees about the
// vertical axis (0 faces +z, 90 faces +x) and optional bounds that confine every position set
// through Pos. A heading above 180 is stored less one turn; any other is stored as given. Not
// safe for several threads at once.
#pragma once

#include <optional>

#include "core/math/bounding_box.h"
#include "core/math/vector3.h"

namespace Pexa::QuolvanCore {

class QVTransform {
 public:
  QVTransform() = default;
  // The position is stored as given.
  explicit QVTransform(const QVVector3d& pos, double dir = 0);
  // The bounds are set first, so the position is confined to them.
  QVTransform(const QVVector3d& pos, double dir, const QVAABB3d& bounds);

  double Direction() const { return _mDirection; }
  void SetDirection(double direction);

  const QVVector3d& Pos() const { return _mPos; }
  // Confines each component to the bounds, when there are any.
  void SetPos(const QVVector3d& pos);
  // Stores the position without confining it.
  void SetPosOutBounds(const QVVector3d& pos) { _mPos = pos; }

  const std::optional<QVAABB3d>& Bounds() const { return bounds_; }
  // Does not move the current position.
  void SetBounds(const std::optional<QVAABB3d>& bounds) { bounds_ = bounds; }

  // Unit vectors on the ground plane along the heading and a quarter turn to its right.
  QVVector3d Forward() const;
  QVVector3d Right() const;

  // Turns the heading towards a point, or towards the target's position.
  void LookAt(const QVVector3d& point);
  void LookAt(const QVTransform& target) { LookAt(target.Pos()); }

  // Moves along Forward or Right, confined to the bounds.
  void MoveForward(double delta) { SetPos(_mPos + Forward() * delta); }
  void MoveRight(double delta) { SetPos(_mPos + Right() * delta); }
  // The point `offset` ahead, not confined; the transform does not change.
  QVVector3d GetForward(double offset) const { return _mPos + Forward() * offset; }
  // (x + offset.x * Forward.x, y + offset.y, z + offset.z * Forward.z).
  QVVector3d GetForward(const QVVector3d& offset) const;

 private:
  double _mDirection = 0;
  QVVector3d _mPos;
  std::optional<QVAABB3d> bounds_;
};

}  // namespace Pexa::QuolvanCore
