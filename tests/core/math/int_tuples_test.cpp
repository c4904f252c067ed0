/*
 * Covers the integer tuples of two, three and four parts: their text forms, conversion between
 * sizes, and equality. Conversion to a smaller size drops the last parts, and conversion to a
 * larger one fills up with zeros.
 */
#include "core/math/int_tuples.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "base/error.h"

namespace Pexa::QuolvanCore {
namespace {

TEST(IntTuples, PrintBothTextForms) {
  EXPECT_EQ(Int2(3, -4).ToString(), "Int2[3,-4]");
  EXPECT_EQ(Int2(3, -4).ToShortString(), "3_-4");
  EXPECT_EQ(Int3(1, 2).ToString(), "Int3[1,2,0]");
  EXPECT_EQ(Int3(1, 2, 3).ToShortString(), "1_2_3");
  EXPECT_EQ(Int4(1, 2).ToString(), "Int4[1,2,0,0]");
  EXPECT_EQ(Int4(INT_MIN, INT_MAX, 0, -1).ToString(), "Int4[-2147483648,2147483647,0,-1]");
  EXPECT_EQ(Int4(INT_MIN, INT_MAX, 0, -1).ToShortString(), "-2147483648_2147483647_0_-1");
}

TEST(IntTuples, MarkEveryConstructedValueAndConvertBetweenSizes) {
  const Int2 unset;
  EXPECT_FALSE(unset.isInit);
  EXPECT_TRUE(Int2::zero().isInit);
  // The isInit mark takes no part in equality or in the hash, so an unset tuple and a constructed
  // zero are the same key.
  EXPECT_TRUE(unset.Equals(Int2::zero()));
  EXPECT_EQ(unset.GetHashCode(), Int2::zero().GetHashCode());

  const Int2 cut(Int4(7, 8, 9, 10));
  EXPECT_TRUE(cut.isInit);
  EXPECT_EQ(cut.ToString(), "Int2[7,8]");
  EXPECT_EQ(Int3(Int2(1, 2)).ToString(), "Int3[1,2,0]");
  EXPECT_EQ(Int3(Int4(1, 2, 3, 4)).ToString(), "Int3[1,2,3]");
  EXPECT_EQ(Int4(Int3(1, 2, 3)).ToString(), "Int4[1,2,3,0]");
  EXPECT_TRUE(Int3(Int4()).isInit);
}

TEST(IntTuples, EqualsTakesAnyValueButRefusesOtherTypes) {
  // An empty value is simply unequal, whereas a value of another type throws, even a tuple whose
  // leading numbers match.
  EXPECT_FALSE(Int2(1, 2).Equals(std::any()));
  EXPECT_TRUE(Int2(1, 2).Equals(Int2(1, 2)));
  EXPECT_FALSE(Int2(1, 2).Equals(Int2(1, 3)));
  EXPECT_FALSE(Int4(1, 2, 3, 4).Equals(Int4(1, 2, 3, 5)));
  EXPECT_THROW(Int2(1, 2).Equals(Int3(1, 2)), CastError);
  EXPECT_THROW(Int3(1, 2).Equals(std::string("Int3[1,2,0]")), CastError);
  // The hash depends on the order of the parts.
  EXPECT_NE(Int3(1, 2, 3).GetHashCode(), Int3(3, 2, 1).GetHashCode());
}

}  // namespace
}  // namespace Pexa::QuolvanCore
