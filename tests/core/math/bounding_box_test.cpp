/*
 * Checks how boxes grow and how points are clamped. Growth starts at the reset box, whose bounds
 * are inverted infinities, so the first point becomes both bounds and later ones push them apart.
 * Clamping works on each axis alone and keeps a fixed order of tests, which matters once the
 * bounds are inverted or a coordinate is NaN.
 */
#include "core/math/bounding_box.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace Pexa::QuolvanCore {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(BoundingBox, GrowsFromTheResetBox) {
  QVAABB3d box;
  const QVAABB3d reset = box.Reset();
  EXPECT_EQ(reset.Max.x, -INFINITY);
  EXPECT_EQ(reset.Min.z, INFINITY);
  // The centre of the reset box adds plus and minus infinity, which gives NaN.
  EXPECT_TRUE(std::isnan(box.Center().y));

  const QVAABB3d once = box.AddPoint({1, 2, 3});
  EXPECT_TRUE(box.Min.Equals(QVVector3d(1, 2, 3)));
  EXPECT_TRUE(box.Max.Equals(QVVector3d(1, 2, 3)));
  box.AddPoint({-1, 5, 3});
  EXPECT_TRUE(box.Min.Equals(QVVector3d(-1, 2, 3)));
  EXPECT_TRUE(box.Max.Equals(QVVector3d(1, 5, 3)));
  EXPECT_TRUE(box.Center().Equals(QVVector3d(0, 3.5, 3)));
  // The copies that Reset and AddPoint return do not follow the box.
  EXPECT_TRUE(once.Min.Equals(QVVector3d(1, 2, 3)));
  EXPECT_EQ(reset.Max.x, -INFINITY);

  // NaN takes over both bounds of its axis, while y still grows as usual, from 2 down to 0.
  box.AddPoint({kNan, 0, 0});
  EXPECT_TRUE(std::isnan(box.Min.x) && std::isnan(box.Max.x));
  EXPECT_EQ(box.Min.y, 0);
}

TEST(BoundingBox, PlaneBoxesGrowToo) {
  QVAABB2f box;
  box.Reset();
  box.AddPoint({1, 2});
  box.AddPoint({3, -2});
  EXPECT_TRUE(box.Min.Equals(QVVector2f(1, -2)));
  EXPECT_TRUE(box.Center().Equals(QVVector2f(2, 0)));
  const QVAABB2d fixed({0, 0}, {2, 4});
  EXPECT_TRUE(fixed.Center().Equals(QVVector2d(1, 2)));
}

TEST(BoundingBox, ClampsTestingTheLowerBoundFirst) {
  const QVAABB3d box({0, 0, 0}, {10, 10, 10});
  EXPECT_TRUE(box.PointClamp({-5, 20, 5}).Equals(QVVector3d(0, 10, 5)));
  EXPECT_TRUE(std::isnan(box.PointClamp({kNan, 1, 1}).x));

  const QVAABB3d inverted({10, 10, 10}, {0, 0, 0});
  EXPECT_TRUE(inverted.Min.Equals(QVVector3d(10, 10, 10)));
  // 5 lies below the lower bound 10, so it gives 10; 20 gives the upper bound 0.
  EXPECT_TRUE(inverted.PointClamp({5, 20, -1}).Equals(QVVector3d(10, 0, 10)));

  QVVector3d value(-1, 5, 11);
  const QVVector3d low(0, 0, 0);
  const QVVector3d high(1, 1, 1);
  // Clamp works with the bounds it is given and not with those of the box it is called on, so a
  // default box will do.
  QVAABB3d().Clamp(value, low, high);
  EXPECT_TRUE(value.Equals(QVVector3d(0, 1, 1)));
}

TEST(Collision, SphereKeepsItsCentreAndRadius) {
  const QVCollision::Sphere sphere({1, 2}, 3);
  EXPECT_TRUE(sphere.Center.Equals(QVVector2f(1, 2)));
  EXPECT_EQ(sphere.Radius, 3);
}

}  // namespace
}  // namespace Pexa::QuolvanCore
