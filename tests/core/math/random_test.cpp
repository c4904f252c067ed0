#include "core/math/random.h"

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace Pexa::QuolvanCore {
namespace {

// The state after which the next step gives n: the step multiplies the masked state by 16807
// modulo 2^31 - 1, so the masked state is n times the inverse of 16807.
int32_t StateBefore(int32_t n) {
  constexpr int64_t kInverse = 1407677000;
  static_assert(QVRandom::A * kInverse % QVRandom::M == 1);
  return static_cast<int32_t>(n * kInverse % QVRandom::M) ^ QVRandom::MASK;
}

std::vector<int32_t> Draw(QVRandom& random, int count) {
  std::vector<int32_t> values;
  for (int i = 0; i < count; ++i) values.push_back(random.randomInt());
  return values;
}

TEST(QVRandom, GivesTheKnownSequence) {
  QVRandom random(0);
  EXPECT_EQ(Draw(random, 3), (std::vector<int32_t>{520932930, 2109814277, 1372167785}));
  EXPECT_EQ(random.getSeed(), 1372167785);

  QVRandom masked(QVRandom::MASK);
  EXPECT_EQ(masked.randomInt(), 0);
  EXPECT_EQ(masked.randomInt(), 520932930);
}

TEST(QVRandom, ResumesFromAnySavedState) {
  QVRandom a(42);
  QVRandom b(7);
  Draw(a, 5);
  b.setSeed(a.getSeed());
  EXPECT_EQ(Draw(a, 10), Draw(b, 10));
  for (const int32_t state : {-1, -123456789, INT_MIN, INT_MAX}) {
    QVRandom negative(state);
    const int32_t value = negative.randomInt();
    EXPECT_GE(value, 0) << state;
    EXPECT_LE(value, 2147483646) << state;
  }
}

TEST(QVRandom, DrawsRangesWithBothBoundsIncluded) {
  QVRandom random(1);
  EXPECT_EQ(random.randomValue(5, 5), 5);
  EXPECT_EQ(random.getSeed(), 1);
  EXPECT_EQ(random.randomValue(2.5f, 2.5f), 2.5f);
  EXPECT_TRUE(std::isnan(random.randomValue(std::nan(""), 1.0)));
  EXPECT_EQ(random.randomValue(1.0f, NAN), 1.0f);
  EXPECT_EQ(random.getSeed(), 1);

  QVRandom up(99);
  QVRandom down(99);
  std::set<int32_t> seen;
  for (int i = 0; i < 200; ++i) {
    const int32_t value = up.randomValue(3, 9);
    EXPECT_EQ(down.randomValue(9, 3), value);
    seen.insert(value);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{3, 4, 5, 6, 7, 8, 9}));

  // Bounds further apart than the generator's range still give a value between them.
  QVRandom wide(StateBefore(2147483646));
  EXPECT_EQ(wide.randomValue(INT_MIN, INT_MAX), INT_MIN + 2147483646);
}

TEST(QVRandom, ScalesStepsIntoTheUnitInterval) {
  QVRandom random(StateBefore(2147483584));
  EXPECT_EQ(random.randomFloat(), 1.0f);
  random.setSeed(StateBefore(2147483583));
  EXPECT_LT(random.randomFloat(), 1.0f);
  random.setSeed(StateBefore(2147483646));
  EXPECT_EQ(random.randomDouble(), 2147483646 / 2147483647.0);
  random.setSeed(StateBefore(1 << 30));
  EXPECT_EQ(random.randomFloat(), 0.5f);
  random.setSeed(StateBefore(1 << 30));
  EXPECT_EQ(random.randomValue(10.0f, 2.0f), 6.0f);
  constexpr int32_t kQuarter = 536870911;
  random.setSeed(StateBefore(kQuarter));
  EXPECT_EQ(random.randomValue(-1.0, 3.0), -1.0 + 4.0 * (kQuarter / 2147483647.0));
}

TEST(QVRandom, SeedsItselfFromTheClock) {
  QVRandom a;
  QVRandom b;
  // Two generators made within the same second or the next one start alike or one apart.
  EXPECT_LE(static_cast<int64_t>(b.getSeed()) - a.getSeed(), 1);
  EXPECT_GE(static_cast<int64_t>(b.getSeed()) - a.getSeed(), 0);
}

}  // namespace
}  // namespace Pexa::QuolvanCore
