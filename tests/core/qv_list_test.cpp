/*
 * Checks the growable list and the read-only view over a vector. The list keeps a buffer apart
 * from its item count, and several tests look past the count on purpose: indexing is checked
 * against the buffer, while the walk, Pop and the searches go by the count. Items copies what the
 * walk yields, so its results show the counted items only.
 */
#include "core/qv_list.h"

#include <memory>
#include <string>

#include <gmock/gmock.h>

namespace Pexa::QuolvanCore {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

template <class T>
std::vector<T> Items(QVList<T>& list) {
  std::vector<T> items;
  for (const T& item : list) items.push_back(item);
  return items;
}

TEST(QVList, GrowsByDoublingAndTrimsToItsItems) {
  QVList<int> list;
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_THROW(list[0], StateError);
  for (int i = 0; i < 33; ++i) list.Add(i);
  EXPECT_EQ(list.Capacity(), 64);
  list.Trim();
  EXPECT_EQ(list.Capacity(), 33);
  // Trim shrank the buffer to 33 slots, so index 33 now lies outside it.
  EXPECT_THROW(list[33], RangeError);

  QVList<int> three;
  for (int i : {1, 2, 3}) three.Add(i);
  const std::span<int> array = three.ToArray();
  EXPECT_THAT(array, ElementsAre(1, 2, 3));
  EXPECT_EQ(array.data(), &three[0]) << "the list's own buffer";
  three.Release();
  EXPECT_THAT(three.ToArray(), IsEmpty());
}

TEST(QVList, InsertsRemovesAndPops) {
  QVList<int> list;
  for (int i : {1, 2, 3, 4, 5}) list.Add(i);
  // An index outside the list appends, so 6 and then 7 land at the end; the valid indexes 0 and 2
  // shift the later items up.
  list.Insert(7, 6);
  list.Insert(-1, 7);
  list.Insert(0, 0);
  list.Insert(2, 9);
  EXPECT_THAT(Items(list), ElementsAre(0, 1, 9, 2, 3, 4, 5, 6, 7));

  // Unlike Insert, RemoveAt ignores an index outside the items: 9 equals the size here.
  list.RemoveAt(9);
  list.RemoveAt(-1);
  list.RemoveAt(0);
  EXPECT_THAT(Items(list), ElementsAre(1, 9, 2, 3, 4, 5, 6, 7));
  EXPECT_EQ(list[8], 0) << "the freed slot is cleared";
  EXPECT_TRUE(list.Remove(9));
  EXPECT_FALSE(list.Remove(9));
  EXPECT_EQ(list.IndexOf(4), 3);
  EXPECT_EQ(list.IndexOf([](int item) { return item > 5; }), 5);
  EXPECT_EQ(list.Pop(), 7);
  EXPECT_EQ(list.Size(), 6);

  list.Clear();
  EXPECT_EQ(list.Size(), 0);
  EXPECT_EQ(list[0], 1) << "Clear keeps the old items in the buffer";
  EXPECT_EQ(list.Pop(), 0);
  // Clear only reset the count, so raising it again brings back 1 and 2. SetSize can't go beyond
  // the buffer, hence the throw for 33.
  list.SetSize(2);
  EXPECT_THAT(Items(list), ElementsAre(1, 2));
  EXPECT_THROW(list.SetSize(33), RangeError);
  EXPECT_EQ(QVList<std::string>().Pop(), "");
}

TEST(QVList, EmptySlotsAreSkippedByTheSearchButFoundByRemove) {
  auto a = std::make_shared<int>(1);
  QVList<std::shared_ptr<int>> list;
  list.Add(a);
  list.Add(nullptr);
  list.Add(a);
  // The list does hold a null at index 1, but the search passes over it. Remove finds it and moves
  // the last item down to index 1.
  EXPECT_FALSE(list.Contains(nullptr));
  EXPECT_EQ(list.IndexOf(a), 0);
  EXPECT_TRUE(list.Remove(nullptr));
  EXPECT_EQ(list.Size(), 2);
  EXPECT_EQ(list[1], a);
}

TEST(QVList, TheWalkSeesItemsAddedDuringIt) {
  QVList<int> list;
  list.Add(1);
  std::vector<int> seen;
  for (int item : list) {
    seen.push_back(item);
    // The walk must compare with the current size at each step: 1 adds 2, 2 adds 3, and 3 ends the
    // growth.
    if (item < 3) list.Add(item + 1);
  }
  EXPECT_THAT(seen, ElementsAre(1, 2, 3));
  int count = 0;
  for ([[maybe_unused]] int item : QVList<int>()) ++count;
  EXPECT_EQ(count, 0);
}

TEST(QVList, SortsStably) {
  QVList<std::pair<int, char>> list;
  for (auto item : {std::pair{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}}) list.Add(item);
  // Only the number is compared, so the letters reveal whether equal keys kept their order of
  // insertion.
  list.Sort([](const auto& left, const auto& right) { return left.first - right.first; });
  EXPECT_THAT(Items(list), ElementsAre(std::pair{0, 'e'}, std::pair{1, 'b'}, std::pair{1, 'd'},
                                       std::pair{2, 'a'}, std::pair{2, 'c'}));

  QVList<int> many;
  for (int i = 0; i < 200; ++i) many.Add((i * 37) % 101);
  many.Sort([](int left, int right) { return left - right; });
  const std::vector<int> sorted = Items(many);
  EXPECT_TRUE(std::ranges::is_sorted(sorted));
  EXPECT_THROW(many.Sort(nullptr), ArgumentError);
}

TEST(ReadonlyArray, ViewsWithoutCopying) {
  std::vector<int> source = {1, 2, 3};
  // The view refers to the vector's own storage, which must stay alive and in place while the view
  // is used; ToArray makes an independent copy.
  const ReadonlyArray<int> view(source);
  source[1] = 5;
  EXPECT_EQ(view[1], 5);
  EXPECT_EQ(view.Length(), 3);
  EXPECT_THROW(view[3], RangeError);
  std::vector<int> copy = view.ToArray();
  copy[0] = 9;
  EXPECT_EQ(view[0], 1);
  EXPECT_EQ(ReadonlyArray<int>::Empty().Length(), 0);
  EXPECT_THAT(std::vector(view.begin(), view.end()), ElementsAre(1, 5, 3));
}

}  // namespace
}  // namespace Pexa::QuolvanCore
