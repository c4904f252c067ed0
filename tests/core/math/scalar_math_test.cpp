/*
 * Pins the scalar helpers at their edges: inverted bounds, factors outside 0 to 1, negative wraps,
 * NaN and logarithms of zero or less. The expectations compare exactly, so a change in rounding or
 * in the order of tests shows up here.
 */
#include "core/math/scalar_math.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace Pexa::QuolvanCore {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

TEST(QVMath, ClampTestsTheLowerBoundFirst) {
  // 5 is below the lower bound 10 and returns it at once; 20 passes that test and is then cut to
  // the upper bound 0.
  EXPECT_EQ(QVMath::Clamp(5, 10, 0), 10);
  EXPECT_EQ(QVMath::Clamp(20, 10, 0), 0);
  EXPECT_EQ(QVMath::Clamp(-3, 0, 9), 0);
  EXPECT_EQ(QVMath::Clamp(4, 0, 9), 4);
  EXPECT_EQ(QVMath::Clamp(2.5, 0, 2), 2.0);
  EXPECT_TRUE(std::isnan(QVMath::Clamp(kNan, 0, 1)));
  EXPECT_EQ(QVMath::Clamp01(-0.5f), 0);
  EXPECT_EQ(QVMath::Clamp01(1.5f), 1);
  EXPECT_EQ(QVMath::Clamp01(0.25f), 0.25f);
  EXPECT_TRUE(std::isnan(QVMath::Clamp01(kNan)));
  EXPECT_EQ(QVMath::Clamp02(7.0), 1.0);
}

TEST(QVMath, InterpolatesAndWraps) {
  EXPECT_EQ(QVMath::Lerp(0, 10, 2), 10);
  EXPECT_EQ(QVMath::Lerp(0, 10, -1), 0);
  EXPECT_EQ(QVMath::Lerp(2, 4, 0.5f), 3);
  EXPECT_EQ(QVMath::Repeat(-1, 360), 359);
  EXPECT_EQ(QVMath::Repeat(720, 360), 0);
  EXPECT_TRUE(std::isnan(QVMath::Repeat(5, 0)));
  EXPECT_EQ(QVMath::LerpAngle(10, 350, 0.5f), 0);
  // Half of the short way, +20 degrees, is added to 350; the sum is not wrapped back to 0.
  EXPECT_EQ(QVMath::LerpAngle(350, 10, 0.5f), 360);
  EXPECT_EQ(QVMath::LerpAngle(0, 90, 2), 90);
  EXPECT_EQ(QVMath::Distance(-2, 3), 5);
}

TEST(QVMath, RangesAndLogarithms) {
  EXPECT_TRUE(QVMath::IsRange(1, 0, 1));
  EXPECT_TRUE(QVMath::IsRange(0, 0, 1));
  EXPECT_FALSE(QVMath::IsRange(1.0001f, 0, 1));
  EXPECT_FALSE(QVMath::IsRange(-0.0001f, 0, 1));
  EXPECT_TRUE(QVMath::IsRange(kNan, 0, 1));
  EXPECT_EQ(QVMath::Ln(1.0), 0);
  EXPECT_EQ(QVMath::Ln(0.0), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(QVMath::Ln(-1.0)));
  EXPECT_EQ(QVMath::Ln(8.0f), static_cast<float>(std::log(8.0)));
}

}  // namespace
}  // namespace Pexa::QuolvanCore
