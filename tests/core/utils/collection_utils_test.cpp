/*
 * Calls the QVUtils container and enum helpers on small fixed inputs whose results show the rule
 * behind each: what counts as equal, which end a search starts from, how ties are ordered and
 * which indexes a range takes in. Shared pointers with equal text tell identity from equality, and
 * tagged keys make the order of ties visible. The enum tests rest on Element, whose values share
 * bits.
 */
#include "core/collection_utils.h"

#include <memory>
#include <string>
#include <vector>

#include <boost/describe/enum.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/error.h"
#include "core/enum_utils.h"

namespace Pexa::QuolvanCore {

// Steam is Fire and Water together (1 | 2 = 3), and Earth and Ash share the value 8, so one mask
// can match several names.
enum class Element : uint32_t { None = 0, Fire = 1, Water = 2, Steam = 3, Earth = 8, Ash = 8 };
// Name lookup and mask expansion see just the enumerators listed here, so a new one has to be
// added to both lines.
BOOST_DESCRIBE_ENUM(Element, None, Fire, Water, Steam, Earth, Ash)

namespace {

using ::testing::ElementsAre;
using Text = std::shared_ptr<std::string>;

Text MakeText(const char* text) { return std::make_shared<std::string>(text); }

struct Keyed {
  int key;
  char tag;
};

std::string Tags(const std::vector<Keyed>& items) {
  std::string tags;
  for (const Keyed& item : items) tags += item.tag;
  return tags;
}

TEST(CollectionUtils, CopiesAndFindsObjectsByIdentity) {
  const Text a = MakeText("a");
  const Text b = MakeText("b");
  const std::vector<Text> texts{a, b};
  EXPECT_THAT(QVUtils::Add(std::vector<Text>{}, a), ElementsAre(a));
  EXPECT_THAT(QVUtils::Concat(texts, QVUtils::Clone(texts)), ElementsAre(a, b, a, b));
  const std::vector<std::vector<int>> nested{{1}, {}};
  EXPECT_EQ(QVUtils::ShallowClone(nested), nested);

  // Equal text in another object: the lookups compare the pointers, so it is not found.
  const Text twin = MakeText("a");
  EXPECT_TRUE(QVUtils::Contains(texts, b));
  EXPECT_FALSE(QVUtils::Contains(texts, twin));
  EXPECT_EQ(QVUtils::IndexOf(texts, b), 1);
  EXPECT_EQ(QVUtils::IndexOf(texts, twin), -1);
  EXPECT_TRUE(QVUtils::IsSame(texts, std::vector<Text>{a, b}));
  EXPECT_FALSE(QVUtils::IsSame(texts, std::vector<Text>{twin, b}));
  EXPECT_FALSE(QVUtils::IsSame(texts, std::vector<Text>{a}));
}

TEST(CollectionUtils, SearchesFromBothEnds) {
  const std::vector<char> letters{'a', 'b', 'c', 'd'};
  // Both b and d match, yet the result is 3: the search alternates front and back, and index 3 is
  // tried before index 1.
  EXPECT_EQ(QVUtils::indexOf(letters, [](char c) { return c == 'b' || c == 'd'; }), 3);
  EXPECT_EQ(QVUtils::indexOf(letters, [](char c) { return c == 'z'; }), -1);
  EXPECT_EQ(QVUtils::indexOf(std::vector<char>{}, [](char) { return true; }), -1);
  std::vector<int> visits;
  QVUtils::indexOf(std::vector<int>{0, 1, 2, 3, 4}, [&visits](int i) {
    visits.push_back(i);
    return false;
  });
  // With an odd count the middle item is reached from both ends, so the predicate runs on it
  // twice.
  EXPECT_THAT(visits, ElementsAre(0, 4, 1, 3, 2, 2));
}

TEST(CollectionUtils, BubbleSortsKeepEqualKeysInOrder) {
  std::vector<Keyed> items{{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}};
  QVUtils::BubbleSort(items, [](const Keyed& x, const Keyed& y) { return x.key - y.key; });
  EXPECT_EQ(Tags(items), "bedac");

  std::vector<Keyed> others{{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}};
  // This comparer gives true or false and no negative number, so a swap must depend on a positive
  // result alone; 0 keeps ties as they are.
  QVUtils::BubbleSort(others, [](const Keyed& x, const Keyed& y) { return x.key > y.key; });
  EXPECT_EQ(Tags(others), "bedac");
}

TEST(CollectionUtils, QuicksortsRanges) {
  const auto ascending = [](int x, int y) { return x < y ? -1 : x > y ? 1 : 0; };
  std::vector<int> numbers{5, 3, 9, 1, 5, 7, 2, 8, 0, 6, 4};
  QVUtils::sort(numbers, ascending);
  EXPECT_THAT(numbers, ElementsAre(0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9));

  std::vector<int> part{9, 8, 7, 6, 5};
  // Both bounds belong to the range: indexes 1 to 3 are sorted, the 9 and 5 outside stay. That is
  // also why an end of 5 on five items throws below.
  QVUtils::SafeSort(part, 1, 3, ascending);
  EXPECT_THAT(part, ElementsAre(9, 6, 7, 8, 5));
  QVUtils::sort(part, 2, 2, ascending);
  EXPECT_THAT(part, ElementsAre(9, 6, 7, 8, 5));
  std::vector<int> one{1};
  QVUtils::SafeSort(one, ascending);
  EXPECT_THAT(one, ElementsAre(1));
  EXPECT_THROW(QVUtils::sort(part, 0, 5, ascending), RangeError);

  // Every order of four distinct keys comes out sorted.
  std::vector<int> order{0, 1, 2, 3};
  do {
    std::vector<int> copy = order;
    QVUtils::sort(copy, ascending);
    EXPECT_THAT(copy, ElementsAre(0, 1, 2, 3));
  } while (std::ranges::next_permutation(order).found);

  QVUtils::swap(part, 0, 4);
  EXPECT_THAT(part, ElementsAre(5, 6, 7, 8, 9));
  EXPECT_THROW(QVUtils::swap(part, 0, 5), RangeError);
}

TEST(CollectionUtils, ShufflesReproduciblyFromASeed) {
  const std::vector<int> numbers{0, 1, 2, 3, 4, 5, 6, 7};
  std::vector<int> first = numbers;
  std::vector<int> second = numbers;
  QVRandom one(17);
  QVRandom other(17);
  QVUtils::RamdomSort(first, one);
  QVUtils::RamdomSort(second, other);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(std::ranges::is_permutation(first, numbers));

  // The first position receives every item, the last one included, over a few seeds.
  std::vector<bool> seen(numbers.size());
  QVRandom random(1);
  // One generator runs on through all rounds. Each of the eight items should come first about 200
  // / 8 = 25 times, so a missing one points to an item the shuffle cannot bring there.
  for (int round = 0; round < 200; ++round) {
    std::vector<int> shuffled = numbers;
    QVUtils::RamdomSort(shuffled, random);
    seen[static_cast<size_t>(shuffled.front())] = true;
  }
  EXPECT_THAT(seen, ::testing::Each(true));

  std::vector<int> single{42};
  QVUtils::RamdomSort(single);
  QVUtils::RamdomSort(single, random);
  EXPECT_THAT(single, ElementsAre(42));
  std::vector<int> platform = numbers;
  QVUtils::RamdomSort(platform);
  EXPECT_TRUE(std::ranges::is_permutation(platform, numbers));
}

TEST(EnumUtils, ParsesNamesNumbersAndMasks) {
  EXPECT_EQ(QVUtils::EnumParse<Element>(2), Element::Water);
  EXPECT_EQ(QVUtils::EnumParse<Element>(77), static_cast<Element>(77));
  EXPECT_EQ(QVUtils::EnumParse<Element>("Steam"), Element::Steam);
  // Names joined by commas are combined as bits: 1 | 8 = 9.
  EXPECT_EQ(QVUtils::EnumParse<Element>("Fire, Earth"), static_cast<Element>(9));
  EXPECT_EQ(QVUtils::EnumParse<Element>("2"), Element::Water);
  EXPECT_THROW(QVUtils::EnumParse<Element>("fire"), ArgumentError);
  EXPECT_THROW(QVUtils::EnumParse<Element>(""), ArgumentError);

  EXPECT_EQ(QVUtils::StringEnumParse(Element::Water), "Water");
  EXPECT_EQ(QVUtils::StringEnumParse(static_cast<Element>(4)), std::nullopt);

  EXPECT_EQ(QVUtils::CombineMask(std::vector<Element>{Element::Fire, Element::Earth}), 9u);
  // A value is listed when all its bits are in the mask. None has no bits and so fits any mask; 3
  // also holds Steam, and a mask with bit 8 lists both Earth and Ash.
  EXPECT_THAT(QVUtils::MaskToEnums<Element>(0), ElementsAre(Element::None));
  EXPECT_THAT(QVUtils::MaskToEnums<Element>(3),
              ElementsAre(Element::None, Element::Fire, Element::Water, Element::Steam));
  EXPECT_EQ(QVUtils::MaskToEnums<Element>(0xFFFFFFFF).size(), 6u);

  EXPECT_TRUE(QVUtils::flagOn(Element::Steam, Element::Water));
  // Fire has one of Steam's two bits, 1 & 3 = 1, and a part is not enough.
  EXPECT_FALSE(QVUtils::flagOn(Element::Fire, Element::Steam));
}

}  // namespace
}  // namespace Pexa::QuolvanCore
