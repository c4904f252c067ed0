/*
 * Exercises the two vector templates in float and double, the conversions between them and the
 * number formatter that their texts share a notation with. The typed suites run one body per
 * precision, while plain tests hold what differs between precisions or needs exact constants. Most
 * expectations use Equals or exact equality, because the vectors' == operator tolerates small
 * differences and would hide a changed result. Where Vector2 and Vector3 behave differently, each
 * suite fixes its own side.
 */
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "base/error.h"
#include "core/math/number_format.h"
#include "core/math/plane_conversions.h"

namespace Pexa::QuolvanCore {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

template <class T>
class Vector3Test : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(Vector3Test, Precisions);

template <class T>
class Vector2Test : public ::testing::Test {};
TYPED_TEST_SUITE(Vector2Test, Precisions);

TYPED_TEST(Vector3Test, NormalisesToZeroAtTheEpsilon) {
  using V = QVVector3<TypeParam>;
  EXPECT_TRUE(V(3, 4, 0).Normalized().Equals(V(TypeParam(0.6), TypeParam(0.8), 0)));
  // A length equal to kEpsilon still counts as zero; only a longer vector, such as 1.1e-5 in the
  // next line, is scaled to length 1.
  EXPECT_TRUE(V(V::kEpsilon, 0, 0).Normalized().Equals(V::Zero()));
  EXPECT_TRUE(V(TypeParam(1.1e-5), 0, 0).Normalized().Equals(V::UnitX()));
  V v(0, -2, 0);
  v.Normalize();
  EXPECT_TRUE(v.Equals(V(0, -1, 0)));
}

TYPED_TEST(Vector3Test, ComparesApproximatelyWithOperatorsAndExactlyWithEquals) {
  using V = QVVector3<TypeParam>;
  const V a(1, 0, 0);
  // The squared distance is about 2.5e-11, under the bound of about 1e-10, so the operators call
  // these equal although the components differ.
  const V near(TypeParam(1 + 5e-6), 0, 0);
  EXPECT_TRUE(a == near);
  EXPECT_FALSE(a != near);
  EXPECT_FALSE(a.Equals(near));
  const V nan(TypeParam(kNan), 0, 0);
  // A NaN distance fails both the "below" and the "not below" comparison, so == and != are both
  // false and neither can be written as the negation of the other. Equals instead lets NaN match
  // itself.
  EXPECT_FALSE(nan == nan);
  EXPECT_FALSE(nan != nan);
  EXPECT_TRUE(nan.Equals(nan));
  EXPECT_TRUE(V(-0.0, 1, 2).Equals(V(0, 1, 2)));
  // Since Equals treats -0 and 0 as equal, their hashes must agree too, although the bits of the
  // two zeros differ.
  EXPECT_EQ(V(-0.0, 1, 2).GetHashCode(), V(0, 1, 2).GetHashCode());
  EXPECT_FALSE(a.Equals(std::any()));
  EXPECT_FALSE(a.Equals(std::any(QVVector2<TypeParam>(1, 0))));
  EXPECT_TRUE(a.Equals(std::any(a)));
}

TEST(Vector3, TheBoundOfEqualityIsItsOwnConstant) {
  // equalNum bounds a squared length and kEpsilon a plain length. The float bound is not the
  // square of kEpsilon recomputed, so it is pinned to its exact value.
  EXPECT_EQ(QVVector3f::equalNum, 9.999998745735539e-11f);
  EXPECT_EQ(QVVector3f::kEpsilon, 9.999999747378752e-06f);
  EXPECT_EQ(QVVector2f::equalNum, 9.999999e-11);
  // The last lengths on either side of the bound.
  float inside = std::sqrt(QVVector3f::equalNum);
  while (inside * inside >= QVVector3f::equalNum) inside = std::nextafter(inside, 0.0f);
  // inside is now a float whose square stays under the bound, and outside is its direct neighbour,
  // whose square reaches it. Together they show that the comparison is strict: a squared distance
  // equal to the bound is already unequal.
  const float outside = std::nextafter(inside, 1.0f);
  ASSERT_GE(outside * outside, QVVector3f::equalNum);
  EXPECT_TRUE(QVVector3f(inside, 0, 0) == QVVector3f::Zero());
  EXPECT_FALSE(QVVector3f(outside, 0, 0) == QVVector3f::Zero());
  EXPECT_TRUE(QVVector3f(outside, 0, 0) != QVVector3f::Zero());
}

TEST(Vector3, HashesTheComponentsAsSpecified) {
  // h(1.0) = 0x3FF00000, h(2.0) = 0x40000000, h(-4.0) = 0xC0100000.
  const int32_t expected = 0x3FF00000 ^ static_cast<int32_t>(0x40000000u << 2) ^
                           (static_cast<int32_t>(0xC0100000u) >> 2);
  // The y part shifts its only set bit out of 32 bits and adds nothing. The z part shifts with its
  // sign, 0xC0100000 to 0xF0040000, so the hash is 0x3FF00000 ^ 0xF0040000 = 0xCFF40000.
  EXPECT_EQ(QVVector3d(1, 2, -4).GetHashCode(), expected);
  EXPECT_EQ(QVVector3f(1, 0, 0).GetHashCode(), 0x3F800000);
  EXPECT_EQ(QVVector3f(0, 0, -1).GetHashCode(), static_cast<int32_t>(0xBF800000u) >> 2);
  // NaNs of either sign must hash alike, because Equals takes NaN components as equal.
  EXPECT_EQ(QVVector3d(kNan, 0, 0).GetHashCode(), QVVector3d(-kNan, 0, 0).GetHashCode());
}

TYPED_TEST(Vector3Test, AnglesAreArcCosinesInDegrees) {
  using V = QVVector3<TypeParam>;
  EXPECT_EQ(V::Angle(V::UnitX(), V::UnitX()), 0);
  if constexpr (std::same_as<TypeParam, double>) {
    // A zero vector gives a cosine of 0 and so a right angle, not NaN.
    EXPECT_EQ(V::Angle(V::Zero(), V::UnitX()), std::acos(0.0) * 57.29578);
    EXPECT_EQ(V::Angle(V::UnitX(), -V::UnitX()), std::numbers::pi * 57.29578);
    // The factor 57.29578 is slightly more than 180 / pi, so in double a straight angle comes out
    // just above 180. Code that takes 180 as the upper limit has to allow for this; in float the
    // result rounds to 180 exactly.
    EXPECT_GT(V::Angle(V::UnitX(), -V::UnitX()), 180);
  } else {
    EXPECT_EQ(V::Angle(V::Zero(), V::UnitX()), 90);
    EXPECT_EQ(V::Angle(V::UnitX(), -V::UnitX()), 180);
  }
  EXPECT_NEAR(V::Angle(V(1, 0, 0), V(1, 1, 0)), 45, 1e-4);
}

TYPED_TEST(Vector3Test, InterpolatesMovesAndProjects) {
  using V = QVVector3<TypeParam>;
  const V a(1, 2, 3);
  const V b(3, 2, 1);
  // The factor is clamped to 0 to 1 here, unlike in Vector2, where Lerp runs on past the end.
  EXPECT_TRUE(V::Lerp(a, b, 2).Equals(b));
  EXPECT_TRUE(V::Lerp(a, b, -1).Equals(a));
  EXPECT_TRUE(V::Lerp(a, b, TypeParam(0.5)).Equals(V(2, 2, 2)));
  EXPECT_TRUE(V::MoveTowards(V::Zero(), V(10, 0, 0), 3).Equals(V(3, 0, 0)));
  // A negative step moves away from the target. When both points coincide there is no direction to
  // move in, and the next line expects the target back.
  EXPECT_TRUE(V::MoveTowards(V::Zero(), V(10, 0, 0), -3).Equals(V(-3, 0, 0)));
  EXPECT_TRUE(V::MoveTowards(a, a, -1).Equals(a));
  EXPECT_TRUE(V::ClampMagnitude(V(0, 0, 10), 2).Equals(V(0, 0, 2)));
  EXPECT_TRUE(V::ClampMagnitude(a, 10).Equals(a));
  // Projecting on a zero vector gives zero instead of dividing by its squared length, so Exclude
  // with a zero vector leaves its other argument unchanged.
  EXPECT_TRUE(V::Project(a, V::Zero()).Equals(V::Zero()));
  EXPECT_TRUE(V::Project(a, V(0, 2, 0)).Equals(V(0, 2, 0)));
  EXPECT_TRUE(V::Exclude(V::Zero(), a).Equals(a));
  EXPECT_TRUE(V::Exclude(V::UnitY(), a).Equals(V(1, 0, 3)));
  EXPECT_TRUE(V::Cross(V::UnitX(), V::UnitY()).Equals(V::UnitZ()));
  EXPECT_EQ(V::Dot(a, b), 10);
  // A NaN in the first argument survives Min, so swapping the operands of its comparison could
  // change this result.
  EXPECT_TRUE(std::isnan(V::Min(V(TypeParam(kNan), 1, 5), a).x));
  EXPECT_TRUE(V::Max(V(0, 1, 5), a).Equals(V(1, 2, 5)));
  EXPECT_TRUE((a + TypeParam(1)).Equals(V(2, 3, 4)));
  EXPECT_TRUE((TypeParam(2) * a / TypeParam(2)).Equals(a));
}

TYPED_TEST(Vector3Test, SmoothDampStopsOnTheTarget) {
  using V = QVVector3<TypeParam>;
  V velocity;
  EXPECT_TRUE(V::SmoothDamp(V(1, 1, 1), V(1, 1, 1), velocity, 1).Equals(V(1, 1, 1)));
  EXPECT_TRUE(velocity.Equals(V::Zero()));

  // At this speed a whole second would carry the point past the target at 1. The result is then
  // set to the target and the velocity to zero, so that no swing back follows.
  velocity = V(100, 0, 0);
  EXPECT_TRUE(
      V::SmoothDamp(V::Zero(), V(1, 0, 0), velocity, TypeParam(0.1), 100, 1).Equals(V(1, 0, 0)));
  EXPECT_TRUE(velocity.Equals(V::Zero()));

  velocity = V::Zero();
  const V step = V::SmoothDamp(V::Zero(), V(10, 0, 0), velocity, 1, 100);
  EXPECT_GT(step.x, 0);
  EXPECT_LT(step.x, 1);
  EXPECT_GT(velocity.x, 0);
}

TEST(Vector3, SmoothDampFollowsTheFormulaInDouble) {
  // One step, worked by hand: smoothTime 1, maxSpeed 1, the default delta of 0.02f.
  const double dt = 0.019999999552965164;
  const double omega = 2;
  const double k = omega * dt;
  // With k about 0.04 the decay is about 0.9608. The step then ends near 1 - 1.04 * 0.9608 =
  // 0.00075 and the velocity near 0.0769. The grouping of the products matters, as the results are
  // compared without a tolerance.
  const double decay = 1 / (k + 1 + k * (k * 0.48) + k * (k * (k * 0.235)));
  const double change = -1;  // (0 - 10) clamped to length 1
  const double temp = (0 + omega * change) * dt;
  QVVector3d velocity;
  const QVVector3d step =
      QVVector3d::SmoothDamp(QVVector3d::Zero(), QVVector3d(10, 0, 0), velocity, 1);
  EXPECT_EQ(step.x, (0 - change) + (change + temp) * decay);
  EXPECT_EQ(velocity.x, (0 - omega * temp) * decay);
}

TEST(Vector3, IndexesBearingsAndTexts) {
  QVVector3d v(1, 2.5, -3);
  v[1] = 7;
  EXPECT_EQ(v[1], 7);
  const QVVector3d& read = v;
  EXPECT_EQ(read[2], -3);
  for (const int index : {3, -1}) {
    try {
      v[index] = 0;
      ADD_FAILURE() << index;
    } catch (const RangeError& error) {
      EXPECT_STREQ(error.what(), "Invalid Vector3 index!");
    }
  }
  EXPECT_EQ(QVVector3d(1, 2.5, -3).ToString(), "(1.00, 2.50, -3.00)");
  // 0.125 and -0.375 are exact halves in binary and round away from zero. 2.675 is stored slightly
  // below its decimal value, so it rounds down to 2.67.
  EXPECT_EQ(QVVector3d(0.125, -0.375, 2.675).ToString(), "(0.13, -0.38, 2.67)");
  EXPECT_EQ(QVVector3f(1, 2.5f, -3).ToString("F1"), "(1.0, 2.5, -3.0)");
  EXPECT_EQ(QVVector3d(0.1, 1e20, -1e-7).ToString("G"), "(0.1, 1E+20, -1E-07)");
  // Bearings on this plane start at +Z and turn towards +X, so a point on +X lies at pi / 2.
  // Height plays no part: in the next check y is 5 and the point behind still gives 180.
  EXPECT_DOUBLE_EQ(QVVector3d::PointRadianXz(QVVector3d::Zero(), QVVector3d(1, 0, 0)),
                   std::numbers::pi / 2);
  EXPECT_EQ(QVVector3d::PointAngleXZ(QVVector3d::Zero(), QVVector3d(0, 5, -1)), 180);
  EXPECT_EQ(QVVector3f::Distance(QVVector3f(0, 3, 0), QVVector3f(4, 0, 0)), 5);
  EXPECT_EQ(QVVector3d(0, 3, 0).Distance(QVVector3d(4, 0, 0)), 5);
}

TYPED_TEST(Vector2Test, NormalisesComparesAndInterpolates) {
  using V = QVVector2<TypeParam>;
  EXPECT_TRUE(V(TypeParam(1e-5), 0).Normalized().Equals(V::Zero()));
  EXPECT_TRUE(V(0, -3).Normalized().Equals(V(0, -1)));
  EXPECT_TRUE(V(1, 0) == V(TypeParam(1 + 5e-6), 0));
  // Unlike Vector3, NaN components are unequal here even under Equals.
  EXPECT_FALSE(V(TypeParam(kNan), 0).Equals(V(TypeParam(kNan), 0)));
  EXPECT_FALSE(V(TypeParam(kNan), 0) == V(TypeParam(kNan), 0));
  EXPECT_FALSE(V(TypeParam(kNan), 0) != V(TypeParam(kNan), 0));
  EXPECT_FALSE(V(1, 2).Equals(std::any()));
  // An empty any is merely unequal, but one holding another type throws, whereas Vector3 answers
  // false to both.
  EXPECT_THROW(V(1, 2).Equals(std::any(1)), CastError);
  EXPECT_TRUE(V(1, 2).Equals(std::any(V(1, 2))));
  EXPECT_EQ(V(-0.0, 1).GetHashCode(), V(0, 1).GetHashCode());
  const V a(1, 2);
  const V b(3, 6);
  // No clamping: 1 + (3 - 1) * 2 = 5 and 2 + (6 - 2) * 2 = 10.
  EXPECT_TRUE(V::Lerp(a, b, 2).Equals(V(5, 10)));
  EXPECT_TRUE((a * 3).Equals(b));
  EXPECT_TRUE((b / 3).Equals(a));
  EXPECT_EQ(V::Distance(V(0, 3), V(4, 0)), 5);
  EXPECT_EQ(V::Max().x, std::numeric_limits<TypeParam>::max());
}

TYPED_TEST(Vector2Test, AnglesPointTowardsTheOtherPoint) {
  using V = QVVector2<TypeParam>;
  EXPECT_EQ(V(0, 0).Angle(V(0, -1)), -90);
  // The angle runs from this point to the other, measured from +X in degrees. Coinciding points
  // give 0.
  EXPECT_EQ(V(0, 0).Angle(V(-1, 0)), 180);
  EXPECT_EQ(V(2, 2).Angle(V(2, 2)), 0);
  EXPECT_EQ(V::Angle(V(0, 0), V(1, 1)), 45);
  V walker;
  walker.MoveForward(TypeParam(std::numbers::pi / 2), 2);
  // The cosine of a rounded pi / 2 is tiny but not zero, hence the tolerance on x alone.
  EXPECT_NEAR(walker.x, 0, 1e-6);
  EXPECT_EQ(walker.y, 2);
}

TYPED_TEST(Vector2Test, AddsArraysAndPrintsFourDecimals) {
  using V = QVVector2<TypeParam>;
  const std::vector<TypeParam> three{1, 2, 99};
  // The first two elements are used and the 99 is ignored; an array with fewer than two throws.
  EXPECT_TRUE((V(1, 1) + three).Equals(V(2, 3)));
  EXPECT_TRUE((V(1, 1) - three).Equals(V(0, -1)));
  const std::vector<TypeParam> one{1};
  EXPECT_THROW(V(1, 1) + one, RangeError);
  V v(1, 2);
  v.Mul(0.5f, 2);
  EXPECT_TRUE(v.Equals(V(0.5, 4)));
  EXPECT_EQ(V(1, 2).ToString(), "SimpleVector2(1.0000, 2.0000)");
}

TEST(Vector2, FloatAngleRoundsLikeSinglePrecision) {
  // The arc tangent is rounded to float before the scaling, and each later operation rounds again.
  // Computing in double and rounding once at the end could differ in the last bit.
  const float expected = static_cast<float>(std::atan2(1.0, 3.0)) * 180.0f / 3.1415927f;
  EXPECT_EQ(QVVector2f(0, 0).Angle(QVVector2f(3, 1)), expected);
  EXPECT_EQ(QVVector2d(0, 0).Angle(QVVector2d(3, 1)),
            std::atan2(1.0, 3.0) * 180 / std::numbers::pi);
}

TEST(PlaneConversions, PutTheSecondComponentOnZ) {
  const QVVector3d v(1, 2, 3);
  EXPECT_TRUE(QVMath::ToVector2(v).Equals(QVVector2d(1, 3)));
  // The plane has no height, so the round trip only works when y is handed back in; without it y
  // becomes 0.
  EXPECT_TRUE(QVMath::ToVector3(QVMath::ToVector2(v), v.y).Equals(v));
  EXPECT_TRUE(QVMath::ToVector3(QVVector2f(1, 3)).Equals(QVVector3f(1, 0, 3)));
}

TEST(NumberFormat, WritesTheStandardFormats) {
  struct Case {
    double value;
    const char* format;
    const char* text;
  };
  // Rounding can carry into a new digit: 999.5 needs a group separator after it, and 9.96 raises
  // the exponent. G turns to exponents when the value has more digits than the precision or is too
  // small, as 0.00001 is but 0.0001 is not.
  const Case cases[] = {
      {1234.5678, "F", "1234.57"},
      {1234.5678, "f1", "1234.6"},
      {-0.001, "F2", "-0.00"},
      {1234567.891, "N", "1,234,567.89"},
      {-1234.5, "N0", "-1,235"},
      {0.125, "F2", "0.13"},
      {-0.125, "F2", "-0.13"},
      {2.675, "F2", "2.67"},
      {2.5, "F0", "3"},
      {9.995, "F2", "9.99"},
      {9.9951, "F2", "10.00"},
      {999.5, "N0", "1,000"},
      {1.25, "E1", "1.3E+000"},
      {-9.5, "E0", "-1E+001"},
      {9.96, "e1", "1.0e+001"},
      {0.1234, "P1", "12.3 %"},
      {1234.5678, "E", "1.234568E+003"},
      {1234.5678, "e2", "1.23e+003"},
      {123456, "G5", "1.2346E+05"},
      {0.0001, "G", "0.0001"},
      {0.00001, "G", "1E-05"},
      {1e15, "", "1E+15"},
      {123456789012345, "R", "123456789012345"},
      {0.1 + 0.2, "G", "0.30000000000000004"},
      {kNan, "F", "NaN"},
      {-INFINITY, "G", "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format), c.text) << c.format;
  // The float overload writes the shortest digits that identify the float. Widened to double
  // first, 0.1f would show the digits of its rounding error.
  EXPECT_EQ(FormatNumber(0.1f, "G"), "0.1");
  EXPECT_EQ(FormatNumber(0.125f, "F2"), "0.13") << "exact halves round away from zero";
  EXPECT_EQ(FormatNumber(1e7f, "G"), "1E+07");
  EXPECT_EQ(FormatNumber(1234567.0f, "G"), "1234567");
  // An unknown letter, a bad or too large precision and a custom pattern all throw instead of
  // falling back to a default format.
  for (const char* bad : {"X", "F-1", "F100", "F2x", "0.00"}) {
    EXPECT_THROW(FormatNumber(1.0, bad), FormatError) << bad;
  }
}

}  // namespace
}  // namespace Pexa::QuolvanCore
