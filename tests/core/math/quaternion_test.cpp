/*
 * Checks quaternions, the matrices they are read from, and the transform that keeps a position and
 * a heading. Results of trigonometry are compared within 1e-12 through the two ExpectNear helpers,
 * while Equals is used where a result must match exactly. The transform tests then show how bounds
 * act on position changes and how the heading, in degrees, turns into a direction in the x-z
 * plane.
 */
#include "core/math/quaternion.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "base/error.h"
#include "core/math/transform.h"

namespace Pexa::QuolvanCore {
namespace {

// Compares part by part, so q and -q count as different although they describe the same rotation.
// The blending tests rely on this to see a flipped sign.
void ExpectNear(const QVQuaternion& actual, const QVQuaternion& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-12);
  EXPECT_NEAR(actual.y, expected.y, 1e-12);
  EXPECT_NEAR(actual.z, expected.z, 1e-12);
  EXPECT_NEAR(actual.w, expected.w, 1e-12);
}

void ExpectNear(const QVVector3d& actual, const QVVector3d& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-12);
  EXPECT_NEAR(actual.y, expected.y, 1e-12);
  EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

TEST(Quaternion, FromToRotationCoversEqualOppositeAndZeroDirections) {
  EXPECT_TRUE(QVQuaternion::FromToRotation({1, 2, 3}, {2, 4, 6}).Equals(QVQuaternion::Identity()));
  const QVQuaternion opposite = QVQuaternion::FromToRotation({1, 0, 0}, {-1, 0, 0});
  // Half of a half turn is pi / 2, whose cosine in double precision is about 6e-17 and not 0.
  // Equals is exact, so the expected value is computed the same way.
  EXPECT_TRUE(opposite.Equals(QVQuaternion(0, 0, -1, std::cos(std::numbers::pi / 2))));
  EXPECT_TRUE(QVQuaternion::FromToRotation({0, 0, 0}, {0, 1, 0}).Equals(QVQuaternion::Identity()));
  // A quarter turn: x onto y, about z.
  const QVQuaternion quarter = QVQuaternion::FromToRotation({1, 0, 0}, {0, 3, 0});
  // A quarter turn has a half angle of 45 degrees, whose sine and cosine are both the root of 0.5.
  ExpectNear(quarter, {0, 0, std::sqrt(0.5), std::sqrt(0.5)});
  ExpectNear(quarter * QVVector3d(1, 0, 0), {0, 1, 0});
  ExpectNear(quarter * QVVector3d(0, 0, 5), {0, 0, 5});
  EXPECT_NEAR(quarter.Roll(), std::numbers::pi / 2, 1e-12);
  ExpectNear(quarter.AxisX(), {0, 1, 0});
  ExpectNear(quarter.AxisY(), {-1, 0, 0});
  ExpectNear(quarter.AxisZ(), {0, 0, 1});
}

TEST(Quaternion, ProductsInversesAndComparisons) {
  const QVQuaternion a = QVQuaternion::FromAngleAxis({0, 1, 0}, 0.5);
  const QVQuaternion b = QVQuaternion::FromAngleAxis({0, 1, 0}, 0.25);
  ExpectNear(a * b, QVQuaternion::FromAngleAxis({0, 1, 0}, 0.75));
  QVQuaternion c = a;
  c.Mul(a.Inversed());
  // Uses == and not Equals because the product may miss the identity by rounding.
  EXPECT_TRUE(c == QVQuaternion::Identity());
  EXPECT_TRUE(QVQuaternion::Zero().Inversed().Equals(QVQuaternion::Zero()));
  QVQuaternion zero = QVQuaternion::Zero();
  // A zero quaternion has no length to divide by, so inverting and normalising leave it at zero
  // instead of producing NaN.
  zero.Inverse();
  zero.Normalise();
  EXPECT_TRUE(zero.Equals(QVQuaternion::Zero()));
  EXPECT_TRUE(QVQuaternion(0, 0, 0, 2).Normalised().Equals(QVQuaternion::Identity()));
  EXPECT_TRUE(QVQuaternion(1, 2, 3, 4).Conjugated().Equals(QVQuaternion(-1, -2, -3, 4)));

  const QVQuaternion near(0, 0, 5e-6, 1);
  // The operator accepts a difference of 5e-6, Equals accepts none.
  EXPECT_TRUE(near == QVQuaternion::Identity());
  EXPECT_FALSE(near.Equals(QVQuaternion::Identity()));
  EXPECT_FALSE(near.Equals(std::any(QVVector3d())));
  EXPECT_TRUE(near.Equals(std::any(near)));
  const QVQuaternion nan(NAN, 0, 0, 1);
  EXPECT_FALSE(nan == nan);
  // With a NaN part both operators answer false, so != is not the negation of ==.
  EXPECT_FALSE(nan != nan);
  // -0.0 and 0.0 compare equal and must therefore hash alike.
  EXPECT_EQ(QVQuaternion(-0.0, 0, 0, 1).GetHashCode(), QVQuaternion::Identity().GetHashCode());
}

TEST(Quaternion, ReadsRotationMatrices) {
  // A quarter turn about z as columns: x goes to y, y to -x.
  QVMatrix4X4 m;
  m.m10 = 1;
  m.m01 = -1;
  m.m22 = 1;
  m.m33 = 1;
  ExpectNear(QVQuaternion::FromRotationMatrix(m), {0, 0, std::sqrt(0.5), std::sqrt(0.5)});
  ExpectNear(QVQuaternion::FromAxes({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}),
             {0, 0, std::sqrt(0.5), std::sqrt(0.5)});
  // Half a turn about y: the trace is -1, so the largest diagonal element picks the axis.
  ExpectNear(QVQuaternion::FromAxes({-1, 0, 0}, {0, 1, 0}, {0, 0, -1}), {0, 1, 0, 0});
  // Half a turn about x: the diagonal 1, -1, -1 again sums to -1, and its largest element now
  // selects x.
  ExpectNear(QVQuaternion::FromAxes({1, 0, 0}, {0, -1, 0}, {0, 0, -1}), {1, 0, 0, 0});

  EXPECT_EQ(&m[4], &m.m01);
  // Elements lie column by column, at row + 4 * column. Row 4 of column 0 is therefore index 4,
  // the same element as m01.
  EXPECT_EQ(&m(4, 0), &m.m01);
  EXPECT_EQ(&m(3, 3), &m.m33);
  for (const int index : {16, -1}) {
    try {
      m[index] = 0;
      // Reached only if the write did not throw.
      ADD_FAILURE() << index;
    } catch (const RangeError& error) {
      EXPECT_STREQ(error.what(), "Invalid matrix index!");
    }
  }
  QVQuaternion q;
  // An index outside the four parts is ignored, where the matrix throws.
  QVQuaternion::_setQuatIndex(q, 3, 7);
  EXPECT_TRUE(q.Equals(QVQuaternion::Zero()));
}

TEST(Quaternion, BlendsLinearlyAndSpherically) {
  const QVQuaternion a = QVQuaternion::Identity();
  const QVQuaternion b = QVQuaternion::FromAngleAxis({0, 0, 1}, 1);
  ExpectNear(QVQuaternion::Slerp(a, b, 0), a);
  ExpectNear(QVQuaternion::Slerp(a, b, 1), b);
  ExpectNear(QVQuaternion::Slerp(a, b, 0.5), QVQuaternion::FromAngleAxis({0, 0, 1}, 0.5));
  // -b is the same rotation as b but has a negative dot product with a. With the flag set, the
  // sign is flipped and the blend ends at b; without it, the blend ends at -b as given.
  ExpectNear(QVQuaternion::Slerp(a, -b, 1, true), b);
  ExpectNear(QVQuaternion::Slerp(a, -b, 1, false), -b);
  ExpectNear(QVQuaternion::Lerp(a, b, 0.5), QVQuaternion::FromAngleAxis({0, 0, 1}, 0.5));
  // Lerp flips already at a dot product of zero, Slerp only below it.
  const QVQuaternion across(1, 0, 0, 0);
  ExpectNear(QVQuaternion::Lerp(a, across, 1, true), {-1, 0, 0, 0});
  ExpectNear(QVQuaternion::Slerp(a, across, 1, true), across);
}

TEST(Transform, ConfinesItsPositionAndKeepsItsHeadingInOneTurn) {
  QVTransform transform;
  // Headings above 180 come down by a full turn, 540 to 180 and 181 to -179, while -400 is stored
  // as given.
  for (const auto& [given, stored] : {std::pair{540.0, 180.0}, {181.0, -179.0}, {-400.0, -400.0}}) {
    transform.SetDirection(given);
    EXPECT_EQ(transform.Direction(), stored) << given;
  }
  const QVAABB3d box({0, 0, 0}, {10, 10, 10});
  // The constructor applies both rules at once: the position is clamped into the box and 200
  // becomes -160.
  QVTransform bounded({-5, 20, 5}, 200, box);
  EXPECT_TRUE(bounded.Pos().Equals(QVVector3d(0, 10, 5)));
  EXPECT_EQ(bounded.Direction(), -160);
  // This setter bypasses the box, and the position stays outside until another call clamps it.
  bounded.SetPosOutBounds({-5, 20, 5});
  EXPECT_TRUE(bounded.Pos().Equals(QVVector3d(-5, 20, 5)));
  bounded.SetPos({5, 5, 5});
  bounded.SetDirection(0);
  // At heading 0 forward is +z, so z would reach 105 and is held at 10.
  bounded.MoveForward(100);
  EXPECT_TRUE(bounded.Pos().Equals(QVVector3d(5, 5, 10)));
  bounded.SetBounds(std::nullopt);
  bounded.MoveRight(2);
  EXPECT_NEAR(bounded.Pos().x, 7, 1e-12);
  EXPECT_NEAR(bounded.Pos().z, 10, 1e-12);
  // Without bounds the position is stored as it comes, even through the constructor.
  EXPECT_TRUE(QVTransform({-5, 20, 5}).Pos().Equals(QVVector3d(-5, 20, 5)));
}

TEST(Transform, LooksAtPointsAndProjectsAhead) {
  QVTransform transform({1, 0, 1});
  // A target at the transform's own position gives no direction, and the heading stays 0.
  transform.LookAt(QVVector3d(1, 0, 1));
  EXPECT_EQ(transform.Direction(), 0);
  transform.LookAt(QVVector3d(1, 0, -3));
  EXPECT_EQ(transform.Direction(), 180);
  const QVTransform target({2, 0, 1});
  transform.LookAt(target);
  EXPECT_EQ(transform.Direction(), 90);
  ExpectNear(transform.Forward(), {1, 0, std::cos(std::numbers::pi / 2)});
  ExpectNear(transform.GetForward(3), {4, 0, 1});
  // The offset's z runs along the heading and its y goes straight up: x is 1 + 2 = 3 and y is 0 +
  // 5. The cosine of 90 degrees leaves a tiny remainder in z.
  ExpectNear(transform.GetForward(QVVector3d(2, 5, 2)),
             {3, 5, 1 + 2 * std::cos(std::numbers::pi / 2)});
  EXPECT_TRUE(transform.Pos().Equals(QVVector3d(1, 0, 1)));
}

}  // namespace
}  // namespace Pexa::QuolvanCore
