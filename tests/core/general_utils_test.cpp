/*
 * Pins the text helpers of QVUtils down by example: numbers read from text, small comparisons,
 * property changes, hex dumps, formatted and tagged text, and typed access to argument lists. Two
 * families of number readers are set against each other, one that digs digits out of surrounding
 * text and one that answers 0 for text it cannot read as a whole. Bad input therefore ends in one
 * of three ways, a default value, a logged error or an exception, and the tests fix which one
 * applies where.
 */
#include "core/general_utils.h"

#include <limits>

#include <gmock/gmock.h>

#include "core/recording_logger.h"
#include "support/engine_test.h"

namespace Pexa::QuolvanCore {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace QVUtils;

// Some of these change the colour switch or the logger, which the engine's end restores.
using QVUtilsTest = Pexa::Testing::EngineTest;

TEST_F(QVUtilsTest, LenientNumbersStartAtTheFirstDigit) {
  // A minus sign counts only directly before a digit: "abc-12x3" gives -12, while the space in "-
  // 5" detaches the sign and leaves 5. Reading stops at the first character after the digits, so
  // "3.7" gives 3.
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"", 0},
      {"abc-12x3", -12},
      {"3.7", 3},
      {"lv99", 99},
      {"- 5", 5},
      {"x-", 0},
      {"4294967297", 1},                         // wraps
      {"١٢", (0x661 - 48) * 10 + (0x662 - 48)},  // Unicode digits count, by their units
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ToInt(text), value) << text;
  EXPECT_EQ(ToLong("id:-9000000000"), -9'000'000'000);
  // The unsigned reader passes over the sign instead of wrapping, so "-7" is 7 and not 4294967289.
  EXPECT_EQ(ToUInt("-7"), 7u);
  EXPECT_EQ(ToUInt("none"), 0u);
}

TEST_F(QVUtilsTest, StrictNumbersGiveZeroForWhatTheyDoNotRead) {
  EXPECT_EQ(ToByte(" 255 "), 255);
  // A value outside the target type gives 0; it is neither clamped to 255 nor wrapped.
  EXPECT_EQ(ToByte("256"), 0);
  EXPECT_EQ(ToShort("-32768"), -32768);
  EXPECT_EQ(ToShort("1.5"), 0);
  EXPECT_EQ(ToFloat("abc"), 0);
  EXPECT_EQ(ToFloat("1,234.5"), 1234.5f);
  EXPECT_EQ(ToDouble("-2.5e3"), -2500);
  EXPECT_THAT(ToFloatArray("1.5,x,2", ','), ElementsAre(1.5f, 0, 2));
  // An empty piece between separators still takes a place, as 0, so the positions of later values
  // hold. Only a wholly empty text gives an empty list.
  EXPECT_THAT(ToIntArray("1,,3", ','), ElementsAre(1, 0, 3));
  EXPECT_THAT(ToIntArray("", ','), IsEmpty());
  EXPECT_THAT(ToLongArray("5|-6", '|'), ElementsAre(5, -6));
  EXPECT_THAT(ToDoubleArray("0.25", ','), ElementsAre(0.25));
}

TEST_F(QVUtilsTest, SmallComparisons) {
  EXPECT_TRUE(toBool("TRUE"));
  EXPECT_FALSE(toBool("yes"));
  EXPECT_FALSE(toBool(""));
  EXPECT_TRUE(valid("icon", "none"));
  EXPECT_FALSE(valid("none", "none"));
  EXPECT_FALSE(valid("", "none"));
  EXPECT_TRUE(valid(std::vector{1}));
  EXPECT_FALSE(valid(std::vector<int>{}));
  // The float nearest to 1.0001 lies about 0.00010002 above 1, just over the tolerance, so the
  // pair counts as different.
  EXPECT_FALSE(FloatEquel(1, 1.0001f, 0.0001f));
  EXPECT_TRUE(FloatEquel(1, 1.00005f, 0.0001f));
  // The third argument is added before the division, as in (7 + 4) mod 5 = 1. The result takes the
  // sign of the divisor, so 3 by -5 gives -2, and a divisor of 0 returns the bare sum, 3 + 2 = 5.
  EXPECT_EQ(modulo(-1, 5, 0), 4);
  EXPECT_EQ(modulo(7, 5, 4), 1);
  EXPECT_EQ(modulo(3, 0, 2), 5);
  EXPECT_EQ(modulo(3, -5, 0), -2);
  // The built-in % is undefined for this pair, because the quotient does not fit in 32 bits, so
  // the case needs its own answer.
  EXPECT_EQ(modulo(INT32_MIN, -1, 0), 0);
  EXPECT_EQ(modulo(INT32_MAX, 10, 1), 2) << "the sum wraps to INT32_MIN";
}

TEST_F(QVUtilsTest, PropertyChangesRoundPercentagesInSinglePrecision) {
  // With the arguments 200 and 50, a bare number replaces the value and a sign changes 200 by it.
  // One percent sign takes a share of 50, two take a share of 200: "+10%%" is 200 + 20. The shares
  // 3.5, 4.5 and 5.5 give 4, 4 and 6, so rounding each half upwards would fail at "9%".
  const std::vector<std::pair<std::string, float>> cases = {
      {"30", 30}, {"-30", 170},   {"+30", 230},  {"7%", 4},    {"9%", 4},
      {"11%", 6}, {"+10%%", 220}, {"-5%%", 190}, {"+-5", 395},
  };
  for (const auto& [change, value] : cases) {
    EXPECT_EQ(PropFormat(change, 200, 50, 0.01f), value) << change;
  }
  EXPECT_THROW(PropFormat("x%", 200, 50, 0.01f), FormatError);
  EXPECT_EQ(PropFormat("12.5%"), 12.5f);
  EXPECT_EQ(PropAdd("10%", "5%"), "15%");
  EXPECT_EQ(PropAdd("1.5", "2"), "3.5");
  // Both changes must be of the same kind, since a plain amount and a percentage have no common
  // sum.
  EXPECT_THROW(PropAdd("1", "2%"), FormatError);
}

TEST_F(QVUtilsTest, HexDumpsReadBack) {
  EXPECT_EQ(ToHexString(Bytes{0x0A, 0xFF}), "0A FF ");
  EXPECT_EQ(ToHexString({}), "");
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(FromHexString(ToHexString(all)), all);
  // Each byte is closed by a space, the last one too. What follows the last space is dropped, so
  // the unclosed FF is lost here.
  EXPECT_EQ(FromHexString("0A FF"), Bytes{0x0A});
  EXPECT_EQ(FromHexString("\ta\t ff "), (Bytes{0x0A, 0xFF})) << "white space around a piece";
  EXPECT_THROW(FromHexString("0A  FF "), FormatError) << "an empty piece";
  EXPECT_THROW(FromHexString("0G "), FormatError);
  EXPECT_THROW(FromHexString("100 "), FormatError);
}

TEST_F(QVUtilsTest, FormatsAndTags) {
  // Without arguments the text comes back as it is, and its braces are not read as items.
  EXPECT_EQ(format("x{0}"), "x{0}");
  EXPECT_EQ(format("{1}-{0}", 1, "a"), "a-1");
  EXPECT_THROW(format("{1}", 1), FormatError);
  EXPECT_EQ(red("x{0}", 5), "<color=red>x5</color>");
  EXPECT_EQ(teal(3.5), "<color=teal>3.5</color>");
  EXPECT_EQ(size("t", 12), "<size=12>t</size>");
  EXPECT_EQ(italic("{0}", "i"), "<i>i</i>");
  // Switching colours off removes the colour tag but still fills in the arguments. Bold does not
  // depend on the switch.
  use_color = false;
  EXPECT_EQ(red("x{0}", 5), "x5");
  EXPECT_EQ(green(7), "7");
  EXPECT_EQ(bold("b"), "<b>b</b>");
}

TEST_F(QVUtilsTest, FormatItemsTakeAnAlignmentAndANumberFormat) {
  enum class Tier : int16_t { Gold = 3 };
  // Hex digits follow the width of the argument's type, so -2 as int16_t gives FFFE and -1 as int
  // gives eight digits. D pads the digits without counting the sign, and halves round away from
  // zero: 2.5 gives 3 and -0.25 gives -0.3. Alignment comes last, on the finished text.
  const std::pair<std::string, std::string> cases[] = {
      {format("[{0,4}]", 5), "[   5]"},
      {format("[{0,-4}]", 5), "[5   ]"},
      {format("[{0 , -3 }]", "ab"), "[ab ]"},
      {format("[{0,3}]", "中文"), "[ 中文]"},  // UTF-16 units
      {format("[{0,3}]", "toolong"), "[toolong]"},
      {format("{0:D3}|{1:d}|{2:D5}", 7, -12, int64_t{-42}), "007|-12|-00042"},
      {format("{0:X}|{1:x4}|{2:X}|{3:X}", 255, 255, -1, int16_t{-2}), "FF|00ff|FFFFFFFF|FFFE"},
      {format("{0:X}", std::numeric_limits<int64_t>::min()), "8000000000000000"},
      {format("{0:D}", std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {format("{0:F2}|{1:F}|{2:F0}|{3:f1}", 1.5, 2, 2.5, -0.25f), "1.50|2.00|3|-0.3"},
      {format("{0:F2}", 0.125), "0.13"},
      {format("{0:N}|{1:N0}|{2:n3}", 1234567.891, -1234567, uint64_t{1000}),
       "1,234,567.89|-1,234,567|1,000.000"},
      {format("{0:D2}", Tier::Gold), "03"},
      {format("{0,8:F1}|{1,-6:X}|", 3.14159, 171), "     3.1|AB    |"},
      {format("{0:D3}", "text"), "text"},  // a format says nothing to a text
      {format("{{{0}}} }}{{", 1), "{1} }{"},
  };
  for (const auto& [formatted, expected] : cases) EXPECT_EQ(formatted, expected);

  // A format text that must be refused, with the piece that the error message has to quote.
  struct Bad {
    std::string_view text;
    std::string_view names;
  };
  const Bad bad[] = {
      {"{0:E}", "{0:E}"},      {"{0:C2}", "{0:C2}"},     {"{0:D3}", "{0:D3}"},  // D for a fraction
      {"{0,x}", "{0,x}"},      {"{0:D100}", "{0:D100}"}, {"{2}", "{2}"},       {"{0", "not closed"},
      {"a}b", "stands alone"}, {"{-1}", "{-1}"},         {"{}", "{}"},
  };
  for (const Bad& b : bad) {
    // The single argument 1.5 is at index 0, so "{2}" fails for want of an argument and not for
    // its syntax.
    EXPECT_THAT([&] { format(b.text, 1.5); },
                ::testing::ThrowsMessage<FormatError>(::testing::HasSubstr(b.names)))
        << b.text;
  }
}

TEST_F(QVUtilsTest, GetsTypedArguments) {
  auto errors = Testing::RecordingLogger::Install(Log::LogLevel::Error);
  const std::vector<std::any> args = {1, std::string("a")};
  EXPECT_EQ(get<int>(args, 0), 1);
  EXPECT_EQ(get<std::string>(args, 1), "a");
  // An index past the end gives the default value and logs nothing, unlike a wrong type, which
  // gives the default and logs one error.
  EXPECT_EQ(get<int>(args, 3), 0);
  EXPECT_TRUE(errors->Lines().empty());
  EXPECT_EQ(get<int>(args, 1), 0);
  ASSERT_EQ(errors->Lines().size(), 1u);
  // The expected type name is the one libstdc++ gives its string, so this text depends on that
  // library. The type held is shown in red, the type asked for in green.
  EXPECT_THAT(
      errors->Lines()[0],
      testing::StartsWith("error Error:参数类型不正确： <color=red>std::__cxx11::basic_string"));
  EXPECT_THAT(errors->Lines()[0], testing::HasSubstr(" <color=green>int</color>\n"));
  EXPECT_THROW(get<int>(args, -1), RangeError);
  // The list has one element, but that element holds no value, which throws instead of giving a
  // default.
  EXPECT_THROW(get<int>(std::vector<std::any>(1), 0), ArgumentError);
}

TEST_F(QVUtilsTest, JoinsLists) {
  EXPECT_EQ(QVUtils::ToString(std::vector{1, 2, 3}, ','), "1,2,3");
  EXPECT_EQ(QVUtils::ToString(std::vector<int>{}, ','), "");
  EXPECT_EQ(QVUtils::ToString(std::vector<std::string>{"a", "b"}, '|'), "a|b");
}

}  // namespace
}  // namespace Pexa::QuolvanCore
