#include "base/text.h"

#include <gmock/gmock.h>

#include "base/delegate.h"
#include "base/digest.h"
#include "base/json.h"
#include "base/numbers.h"
#include "base/pattern.h"

namespace Pexa {
namespace {

using ::testing::ElementsAre;
using ::testing::Optional;

TEST(Text, ConvertsBetweenUtf8AndUtf16AndReplacesWhatIsBroken) {
  EXPECT_EQ(ToUtf16("a中😀"), u"a中😀");
  EXPECT_EQ(ToUtf8(u"a中😀"), "a中😀");
  EXPECT_EQ(ToUtf8(std::u16string{0xD83D, u'x', 0xDE00}), "�x�");
  EXPECT_EQ(ToUtf16("a\xFF\xE4"), u"a��");
}

TEST(Text, TrimsSplitsAndFolds) {
  EXPECT_EQ(Trim("\u3000 a b\t\n"), "a b");
  EXPECT_TRUE(IsBlank(" \u00A0"));
  EXPECT_THAT(Split(",a,,", ','), ElementsAre("", "a", "", ""));
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_TRUE(EqualsIgnoreCase("ÉΣς", "éσΣ"));
  EXPECT_FALSE(EqualsIgnoreCase("ı", "i"));
  EXPECT_TRUE(EqualsIgnoreCase("d41D8cd9-Z", "D41d8CD9-z"));
  EXPECT_FALSE(EqualsIgnoreCase("ab", "abc"));
  EXPECT_FALSE(EqualsIgnoreCase("a[", "A{"));
  EXPECT_TRUE(EqualsIgnoreCase("\u212A", "k"));  // the Kelvin sign folds to a Latin k
}

TEST(Numbers, ParsesWholeTextsThatFit) {
  EXPECT_EQ(TryParseNumber<int32_t>(" +12 "), 12);
  EXPECT_EQ(TryParseNumber<double>("-1.5e3"), -1500);
  for (const char* text : {"", "1x", "+-1", "1.0", "2147483648", "0x10"}) {
    EXPECT_EQ(TryParseNumber<int32_t>(text), std::nullopt) << text;
  }
  EXPECT_THROW(ParseNumber<uint8_t>("256"), FormatError);
}

TEST(Numbers, PrintsTheShortestFormAndTruncatesWithoutOverflow) {
  EXPECT_EQ(NumberText(0.1f), "0.1");
  EXPECT_EQ(NumberText(100000.0), "100000");
  EXPECT_EQ(ParseNumber<float>(NumberText(-INFINITY)), -INFINITY);
  EXPECT_EQ(Truncate<int32_t>(-2.9f), -2);
  EXPECT_EQ(Truncate<int32_t>(2147483648.0f), INT32_MAX);
  EXPECT_EQ(Truncate<int32_t>(NAN), 0);
}

TEST(Json, RefusesDeepNestingButNotBracketsInStrings) {
  const auto nested = [](size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  EXPECT_NO_THROW(ParseJson(nested(128)));
  EXPECT_THROW(ParseJson(nested(129)), FormatError);
  EXPECT_FALSE(TryParseJson(nested(100'000)));
  EXPECT_NO_THROW(ParseJson("\"\\\"" + nested(200) + "\""));
  EXPECT_THROW(ParseJson("1e999"), FormatError);
  EXPECT_FALSE(TryParseJson("{"));
}

TEST(Json, KeepsOrderAndGivesEveryValueAText) {
  const Json value = ParseJson(R"({"z":true,"a":"7","n":null,"f":2.5,"o":{"k":[1]}})");
  EXPECT_EQ(ToJsonText(value), R"({"z":true,"a":"7","n":null,"f":2.5,"o":{"k":[1]}})");
  std::vector<std::string> texts;
  for (const Json& member : value) texts.push_back(TextOf(member));
  EXPECT_THAT(texts, ElementsAre("True", "7", "", "2.5", R"({"k":[1]})"));
  EXPECT_EQ(NumberOf<int32_t>(Member(value, "a")), 7);
  EXPECT_TRUE(Member(Member(value, "f"), "missing").is_null());
  EXPECT_EQ(ToJsonText("\xFF"), "\"�\"");
}

TEST(Digest, MatchesPublishedValues) {
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  Digest sha1(Digest::Kind::Sha1);
  sha1.Add(AsBytes("forgotten")).Finish();
  EXPECT_EQ(sha1.Add(AsBytes("a")).Add(AsBytes("bc")).FinishHex(),
            "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Base64, MakesTheRoundTripAndRefusesOtherShapes) {
  for (const auto& [plain, coded] :
       {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}}) {
    EXPECT_EQ(ToBase64(AsBytes(plain)), coded);
    EXPECT_EQ(AsText(FromBase64(coded)), plain);
  }
  EXPECT_EQ(AsText(FromBase64("Zm\r\n9v")), "foo");
  for (const char* text : {"Zg", "Z=g=", "====", "Zm9-", "Zm9v----", "Zm_v"}) {
    EXPECT_THROW(FromBase64(text), FormatError) << text;
  }
}

TEST(Pattern, FindsGroupsAndGivesUpOnRunawaySearches) {
  EXPECT_THAT(Pattern("(\\w+)=(x)?(\\d)").Search("- 名=1"),
              Optional(ElementsAre("名=1", "名", "", "1")));
  EXPECT_TRUE(Pattern("^" + Pattern::Escape("a.\\E*") + "$").Matches("a.\\E*"));
  EXPECT_FALSE(Pattern("^(a+)+$").Matches(std::string(200, 'a') + "!"));
  EXPECT_THROW(Pattern("("), FormatError);
}

TEST(Event, RemovesByIdentityAndSurvivesChangesDuringACall) {
  Event<int> event;
  std::vector<int> calls;
  const auto record = [&](int value) { calls.push_back(value); };
  const Event<int>::Listener first = record;
  event.Add([&](int) { event.Remove(first); });
  event.Add(first);
  event.Add(record);
  event(1);
  event(2);
  EXPECT_THAT(calls, ElementsAre(1, 1, 2));
}

}  // namespace
}  // namespace Pexa
