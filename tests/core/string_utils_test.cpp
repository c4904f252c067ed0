/*
 * Checks the text helpers and then the lookup of classes by name. Strings are held in UTF-8, yet
 * indexes and hashes count UTF-16 units, which the non-ASCII cases tell apart. The wildcard and
 * URL tests include long inputs that must finish in reasonable time. The last test works on the
 * process's module list and logger, so its steps build on each other and their order matters.
 */
#include "core/string_utils.h"

#include <chrono>
#include <list>

#include <gmock/gmock.h>

#include "base/describe.h"
#include "core/log.h"
#include "core/qv_runtime.h"
#include "core/recording_logger.h"
#include "core/text_utils.h"
#include "support/engine_test.h"

namespace Pexa::QuolvanCore {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using namespace StringUtils;

TEST(StringUtils, ComparesIgnoringCase) {
  EXPECT_TRUE(IEquals("ÉcoLE", "école"));
  EXPECT_TRUE(IStartsWith("Hello", "hE"));
  // The prefix test does not fold the case of É, although IEquals does.
  EXPECT_FALSE(IStartsWith("É", "é"));
  EXPECT_FALSE(IStartsWith("he", "hello"));
  EXPECT_TRUE(IStartsWith("x", ""));
  EXPECT_TRUE(IEndsWith("File.TXT", ".txt"));
  EXPECT_FALSE(IEndsWith("a", "ba"));
  EXPECT_EQ(IIndexOf("中文ABC", "bc"), 3);  // UTF-16 units
  // ß is one letter and is not expanded to SS, so the search fails. In the next line the emoji
  // takes two units, which puts the match at 2.
  EXPECT_EQ(IIndexOf("😀Straße", "STRASSE"), -1);
  EXPECT_EQ(IIndexOf("😀ΣΑ", "σα"), 2);
  EXPECT_TRUE(IContains("Hello", "LL"));
}

TEST(StringUtils, HashesUtf16Units) {
  EXPECT_EQ(HashCode(""), 0);
  // Each step multiplies by 31 and adds the unit: 97 * 31 + 98 = 3105. The cases below reach the
  // same value by skipping leading units.
  EXPECT_EQ(HashCode("ab"), 3105);
  EXPECT_EQ(IHashCode("AB"), 3105);
  EXPECT_EQ(HashCode("xxab", 2), 3105);
  EXPECT_EQ(HashCode("xab", 1, 2), 3105);
  EXPECT_EQ(HashCode("中"), 0x4E2D);
  // No units to hash is 0, wherever the range starts.
  for (const int32_t start : {2, 3, 4, -1}) {
    for (const int32_t length : {0, -1}) {
      EXPECT_EQ(HashCode("abc", start, length), 0) << start << " " << length;
      EXPECT_EQ(IHashCode("abc", start, length), 0) << start << " " << length;
    }
  }
  // The folding that turns AB into ab leaves É as it is.
  EXPECT_EQ(IHashCode("É"), HashCode("É"));
  EXPECT_EQ(HashCode(std::string(100, 'z')), 921283200) << "wraps in 32 bits";
  // A range of two units from 2 ends at 4, past the three there are. A start of 4 without a length
  // throws as well, though with a length of 0 it is accepted above.
  EXPECT_THROW(HashCode("abc", 2, 2), RangeError);
  EXPECT_THROW(HashCode("abc", 4), RangeError);
}

TEST(StringUtils, TrimsByteOrderMarks) {
  EXPECT_EQ(TrimBom(Bytes{0xEF, 0xBB, 0xBF, 0x41}, Encoding::UTF8()), Bytes{0x41});
  // An incomplete mark is data and stays.
  EXPECT_EQ(TrimBom(Bytes{0xEF, 0xBB}, Encoding::UTF8()), (Bytes{0xEF, 0xBB}));
  const std::vector<Encoding> encodings = {Encoding::UTF8(), Encoding::Unicode()};
  // The UTF-8 mark doesn't fit, so the next encoding in the list is tried and its two bytes are
  // removed.
  EXPECT_EQ(TrimBom(Bytes{0xFF, 0xFE, 0x41, 0}, encodings), (Bytes{0x41, 0}));
  EXPECT_EQ(TrimBom(Bytes{0xFF}, encodings), Bytes{0xFF});
  Bytes results;
  // An encoding with an empty mark counts as matched and removes nothing. The result therefore
  // says that the mark matched, not that the bytes got shorter.
  EXPECT_TRUE(TrimBom(Bytes{1, 2}, Encoding{"UTF-8", {}}, results));
  EXPECT_EQ(results, (Bytes{1, 2}));
  EXPECT_FALSE(TrimBom(Bytes{1, 2}, Encoding::UTF8(), results));

  EXPECT_EQ(TrimBom("\uFEFFabc", Encoding::UTF8()), "abc");
  // In a string the mark is the character U+FEFF, whichever encoding is named, so the big-endian
  // one removes it too.
  EXPECT_EQ(TrimBom("\uFEFFabc", Encoding::BigEndianUnicode()), "abc");
  EXPECT_EQ(TrimBom("abc", Encoding::UTF8()), "abc");
}

TEST(StringUtils, WildcardsMatchTheWholeText) {
  // Only the star is special: a question mark stands for itself, so a?c does not match abc. A star
  // may cover nothing, as in ac, but an empty text matches only an empty pattern here.
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"abc", "a*c", true},     {"ac", "a*c", true},    {"abc", "a?c", false},
      {"", "", true},           {"a", "", false},       {"", "*", false},
      {"abcbc", "*bc", true},   {"abcb", "a*c", false}, {"中文字", "中*字", true},
      {"axbyc", "a*b*c", true}, {"ab", "a**b*", true},
  };
  for (const auto& [text, pattern, matches] : cases) {
    EXPECT_EQ(WildcardMatch(text, pattern), matches) << text << " ~ " << pattern;
  }
  // A text that would make a backtracking matcher take for ever.
  const std::string many(5000, 'a');
  // The text has no b, so every way of placing the 40 stars fails. The matcher must find that out
  // without trying them all.
  const std::string stars = [] {
    std::string pattern;
    for (int i = 0; i < 40; ++i) pattern += "*a";
    return pattern + "b";
  }();
  EXPECT_FALSE(WildcardMatch(many, stars));
}

TEST(StringUtils, TwoWayWildcardsLetAStarInTheTextStandForAPiece) {
  // Two sides match when some text fits both. For ab*z and a*yz that text is abyz: the first star
  // stands for y and the second for b.
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"a*", "abc", true}, {"abc", "a*", true},    {"a*", "a*c", true},   {"*c", "ab*", true},
      {"ab*", "a*", true}, {"a*d", "abc*", true},  {"b*", "a*", false},   {"a*x", "a*c", false},
      {"a*", "x*", false}, {"ab*z", "a*yz", true}, {"a.b*", "a.*", true},
  };
  for (const auto& [text, pattern, matches] : cases) {
    EXPECT_EQ(WildcardMatchTwoWay(text, pattern), matches) << text << " ~ " << pattern;
  }
  // Bounded work, whatever the texts: this one gives up, which is the right answer here.
  EXPECT_FALSE(WildcardMatchTwoWay("*" + std::string(3000, 'a') + "c",
                                   "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*ab"));
}

TEST(StringUtils, RegularExpressionsAndUrls) {
  // As an expression a+b does not match this text, which has a plus sign before the b; equal
  // strings match before the expression counts.
  EXPECT_TRUE(RegexMatch("a+b", "a+b"));
  // The expression may match anywhere in the text. An empty text or an empty pattern gives false
  // in the two lines below.
  EXPECT_TRUE(RegexMatch("xaab", "a+b"));
  EXPECT_FALSE(RegexMatch("", "a"));
  EXPECT_FALSE(RegexMatch("a", ""));
  EXPECT_THROW(RegexMatch("a", "("), FormatError);
  EXPECT_TRUE(IsUrl("https://cdn-1.example.com?v=1&x=2"));
  EXPECT_TRUE(IsUrl("ftp://host"));
  // A query may follow the host directly, but a path is refused.
  EXPECT_FALSE(IsUrl("https://host/path"));
  EXPECT_FALSE(IsUrl("://host"));
  EXPECT_FALSE(IsUrl("http://" + std::string(20000, 'a') + "-" + std::string(20000, 'a') + "!"));
}

TEST(StringUtils, ParsesQueriesAsTheyStand) {
  // Only the first equals sign splits a piece, so b keeps 2=3. Pieces without one, here c and the
  // empty piece, gather under no name. Repeated names collect their values in order, and %20 is
  // not decoded.
  const NameValueCollection pairs = QueryToCollection("?a=1&b=2=3&c&&d=&a=%20");
  EXPECT_THAT(pairs.Entries(),
              ElementsAre(Pair(std::optional<std::string>("a"), ElementsAre("1", "%20")),
                          Pair(std::optional<std::string>("b"), ElementsAre("2=3")),
                          Pair(std::nullopt, ElementsAre("c", "")),
                          Pair(std::optional<std::string>("d"), ElementsAre(""))));
  EXPECT_EQ(QueryToCollection("").Count(), 0u);
  EXPECT_EQ(QueryToCollection("?").Count(), 0u);
  // Both x and the empty piece after it have no name, so they share a single entry.
  EXPECT_EQ(QueryToCollection("x&").Count(), 1u);
  EXPECT_EQ(pairs.GetValues("zz"), nullptr);
}

TEST(StringUtils, MakesUniqueNames) {
  EXPECT_EQ(Unique("Item", std::vector<std::string>{"Item", "Item 1"}), "Item 2");
  EXPECT_EQ(Unique("Item", std::vector<std::string>{}), "Item");
  // The empty name counts as taken even in an empty list, so it gets a number at once.
  EXPECT_EQ(Unique("", std::list<std::string>{}), " 1");
  using Named = std::pair<int, std::string>;
  const std::vector<Named> named = {{1, "x"}, {2, "x 1"}};
  const auto name = [](const Named& item) { return item.second; };
  EXPECT_EQ(Unique<Named>("x", named, name), "x 2");
  // Items that are not strings are compared by their text, so the number 3 blocks the name 3.
  EXPECT_EQ(Unique("3", std::vector<int>{3, 4}), "3 1");
}

TEST(TextUtils, JoinsARangeWithCommas) {
  const std::vector<int> numbers = {1, 2, 3};
  EXPECT_EQ(TextUtils::ToString<int>(numbers), "1,2,3");
  // The end is exclusive: indexes 1 and 2 are joined. An end beyond the size throws.
  EXPECT_EQ(TextUtils::ToString<int>(numbers, 1, 3), "2,3");
  EXPECT_EQ(TextUtils::ToString<int>(numbers, 1, 1), "");
  std::string builder = "old";
  // The builder is cleared first, so its old text does not appear in the result.
  EXPECT_EQ(TextUtils::ToString<int>(numbers, 0, 2, builder), "1,2");
  EXPECT_THROW(TextUtils::ToString<int>(numbers, 0, 4), RangeError);
}

struct Widget : Described {
  static void Describe(ClassBuilder<Widget>& type) { type.Name("Ui.Widget").Module("ui"); }
};
struct Button : Widget {
  static void Describe(ClassBuilder<Button>& type) {
    type.Name("Ui.Button").Module("ui").Base<Widget>();
  }
};
// Shares its class name with Button but lives in another module and does not derive from Widget.
// This makes the order of modules visible and lets the cast fail below.
struct OtherButton : Described {
  static void Describe(ClassBuilder<OtherButton>& type) { type.Name("Ui.Button").Module("extra"); }
};

struct Gadget : Described {
  static void Describe(ClassBuilder<Gadget>& type) { type.Name("Gadget").Module("ui"); }
};

// The module list and the logger are the process's; the engine's end restores them.
using QVRuntimeTest = Pexa::Testing::EngineTest;

TEST_F(QVRuntimeTest, FindsClassesInTheModulesInOrder) {
  RegisterTypes<Widget, Button, OtherButton, Gadget>();
  auto errors = Testing::RecordingLogger::Install(Log::LogLevel::Error);

  EXPECT_EQ(QVRuntime::GetType("Ui.Button", false), &TypeOf<Button>()) << "no modules yet";
  EXPECT_EQ(QVRuntime::GetType("Ui.Button, extra", false), &TypeOf<OtherButton>());
  EXPECT_EQ(QVRuntime::GetType("Ui.Nothing", false), nullptr);
  EXPECT_TRUE(errors->Lines().empty()) << "only a lookup in modules logs";

  QVRuntime::SetAssemblyList({"extra", "ui"});
  // Setting the same list twice must not store its entries twice, or the single Remove below would
  // leave extra in place and OtherButton would still be found.
  QVRuntime::SetAssemblyList({"extra", "ui"});
  // Both modules have a class of this name when case is ignored; extra comes first in the list and
  // wins.
  EXPECT_EQ(QVRuntime::GetType("ui.button", true), &TypeOf<OtherButton>());
  QVRuntime::Remove("extra");
  EXPECT_EQ(QVRuntime::GetType("Ui.Button", false), &TypeOf<Button>());

  EXPECT_EQ(QVRuntime::GetType("Ui.Nothing", false), nullptr);
  // The failed lookup before the modules were set logged nothing, so this one error comes from the
  // lookup just made.
  ASSERT_EQ(errors->Lines().size(), 1u);
  EXPECT_THAT(errors->Lines()[0], testing::StartsWith("error Error:Ui.Nothing is null\n"));

  EXPECT_NE(QVRuntime::Instance<Widget>("Ui.Widget", false), nullptr);
  EXPECT_EQ(QVRuntime::Instance<Widget>("Ui.Nothing", false), nullptr);
  // Button derives from Widget, so it may be returned as one. OtherButton in the next line exists
  // but is no Widget, which throws instead of giving null.
  EXPECT_NE(QVRuntime::Instance<Widget>("Ui.Button", false), nullptr);
  EXPECT_THROW(QVRuntime::Instance<Widget>("Ui.Button, extra", false), CastError);
  EXPECT_NE(QVRuntime::Instance<Gadget>(false), nullptr);
  // Without a type argument an unknown name throws, whereas the typed form above returns null.
  EXPECT_THROW(QVRuntime::Instance("Ui.Nothing", false, {}), ArgumentError);
  EXPECT_NE(dynamic_cast<Button*>(QVRuntime::Instance("Ui.Button", false, {}).get()), nullptr);
}

}  // namespace
}  // namespace Pexa::QuolvanCore
