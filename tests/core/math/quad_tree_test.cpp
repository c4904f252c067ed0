#include "core/math/quad_tree.h"

#include <cmath>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/error.h"

namespace Pexa::QuolvanCore {
namespace {

using Leaf = UQuadTree::Leaf;
using Rect = UQuadTree::Rect;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A tree over (0, 0) to (100, 100); its children are 0 right-top (50, 0), 1 (0, 0), 2 (0, 50)
// and 3 (50, 50), each 50 by 50.
class QuadTreeTest : public ::testing::Test {
 protected:
  // Small items in child 1, numbered from 0.
  void FillChildOne(int count) {
    for (int i = 0; i < count; ++i) {
      tree.Insert(Leaf(Rect(1.0f + static_cast<float>(i), 1, 1, 1), i));
    }
  }
  // Ten items in child 1 and the eleventh, numbered 10, in child 3.
  void SplitRoot() {
    FillChildOne(10);
    tree.Insert(Leaf(Rect(70, 70, 1, 1), 10));
  }

  static std::vector<int32_t> Ids(const std::vector<Leaf>& leafs) {
    std::vector<int32_t> ids;
    for (const Leaf& leaf : leafs) ids.push_back(leaf.Id);
    return ids;
  }

  UQuadTree tree{Rect(0, 0, 100, 100)};
};

TEST_F(QuadTreeTest, SplitsOnTheEleventhItem) {
  FillChildOne(10);
  EXPECT_FALSE(tree.splitStatus);
  EXPECT_EQ(tree.items.size(), 10u);
  tree.Insert(Leaf(Rect(40, 40, 20, 20), 99));  // covers the centre
  ASSERT_TRUE(tree.splitStatus);
  EXPECT_THAT(tree.items, IsEmpty());
  for (const int child : {0, 2, 3}) EXPECT_THAT(Ids(tree.nodes[child]->items), ElementsAre(99));
  // Child 1 got eleven items in turn and split as well; the centre item reaches only its child 3.
  const UQuadTree& crowded = *tree.nodes[1];
  ASSERT_TRUE(crowded.splitStatus);
  EXPECT_EQ(crowded.nodes[1]->items.size(), 10u);
  EXPECT_THAT(Ids(crowded.nodes[3]->items), ElementsAre(99));
  EXPECT_EQ(crowded.nodes[3]->level, 2);

  const UQuadTree& corner = *tree.nodes[0];
  EXPECT_EQ(corner.level, 1);
  EXPECT_EQ(corner.parent, &tree);
  EXPECT_EQ(corner.index, 0);
  EXPECT_EQ(corner.Bounds, Rect(50, 0, 50, 50));
  EXPECT_EQ(corner.middleX, 75);
  EXPECT_EQ(corner.middleY, 25);
  EXPECT_EQ(tree.nodes[3]->Bounds, Rect(50, 50, 50, 50));
}

TEST_F(QuadTreeTest, DropsItemsThatOverlapNoChild) {
  SplitRoot();
  tree.Insert(Leaf(Rect(10, 10, 0, 5), 50));    // zero width
  tree.Insert(Leaf(Rect(200, 200, 5, 5), 51));  // outside
  tree.Insert(Leaf(Rect(50, 60, 10, 10), 52));  // on the edge between 2 and 3: only 3
  std::vector<Leaf> all;
  tree.GetAll(all);
  EXPECT_EQ(all.size(), 12u);
  EXPECT_THAT(Ids(tree.nodes[3]->items), ElementsAre(10, 52));
  EXPECT_THAT(tree.nodes[2]->items, IsEmpty());
}

TEST_F(QuadTreeTest, StopsSplittingAtTheDeepestLevel) {
  UQuadTree deepest(7, Rect(0, 0, 1, 1), nullptr, 0);
  UQuadTree above(6, Rect(0, 0, 1, 1), nullptr, 0);
  for (int i = 0; i < 11; ++i) {
    deepest.Insert(Leaf(Rect(0.1f, 0.1f, 0.1f, 0.1f), i));
    above.Insert(Leaf(Rect(0.1f, 0.1f, 0.1f, 0.1f), i));
  }
  EXPECT_FALSE(deepest.splitStatus);
  EXPECT_EQ(deepest.items.size(), 11u);
  EXPECT_TRUE(above.splitStatus);
  EXPECT_EQ(above.nodes[1]->level, 7);
}

TEST_F(QuadTreeTest, SelectsTheLeavesThatARectangleReaches) {
  UQuadTree unsplit(Rect(0, 0, 100, 100));
  unsplit.Insert(Leaf(Rect(1, 1, 1, 1), 1));
  unsplit.Insert(Leaf(Rect(300, 1, 1, 1), 2));
  EXPECT_THAT(Ids(unsplit.Select(Rect(500, 500, 1, 1))), ElementsAre(1, 2));

  SplitRoot();
  tree.Insert(Leaf(Rect(60, 60, 5, 5), 20));
  tree.Insert(Leaf(Rect(45, 70, 10, 5), 21));  // in 2 and 3
  EXPECT_THAT(Ids(tree.Select(Rect(60, 60, 1, 1))), ElementsAre(10, 20, 21));
  // Across 2 and 3: item 21 comes once from each leaf.
  EXPECT_THAT(Ids(tree.Select(Rect(40, 70, 20, 1))), ElementsAre(21, 10, 20, 21));
  std::vector<UQuadTree*> trees;
  tree.SelectTrees(Rect(0, 0, 100, 100), trees);
  EXPECT_EQ(trees.size(), 4u);
  std::vector<Leaf> all;
  tree.GetAll(all);
  EXPECT_THAT(Ids(all), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 21, 10, 20, 21));
}

TEST_F(QuadTreeTest, RemovesOnlyFromTheNodesOwnList) {
  SplitRoot();
  const Leaf first(Rect(1, 1, 1, 1), 0);
  tree.Remove(first);
  EXPECT_EQ(tree.nodes[1]->items.size(), 10u);
  tree.nodes[1]->Remove(first);
  EXPECT_EQ(tree.nodes[1]->items.size(), 9u);
  tree.nodes[1]->Remove(Leaf(Rect(2, 1, 1, 1), 77));  // other id: not found
  EXPECT_EQ(tree.nodes[1]->items.size(), 9u);
}

TEST_F(QuadTreeTest, MovesAnItemInFromTheRootAndHoldsItOnceInEachLeaf) {
  tree.Split();
  const Leaf spanning(Rect(40, 10, 20, 5), 30);  // in 0 and 1; its corner lies in 1
  tree.Insert(spanning);
  tree.Insert(Leaf(Rect(60, 10, 5, 5), 31));
  tree.nodes[1]->Move(spanning);
  EXPECT_THAT(Ids(tree.nodes[1]->items), ElementsAre(30));
  // Out of child 0 and in again from the root, which hands it to both children: once each, also
  // when it moves again and again.
  for (int move = 0; move < 100; ++move) tree.nodes[0]->Move(spanning);
  EXPECT_THAT(Ids(tree.nodes[0]->items), ElementsAre(31, 30));
  EXPECT_THAT(Ids(tree.nodes[1]->items), ElementsAre(30));
  std::vector<Leaf> all;
  tree.GetAll(all);
  EXPECT_EQ(all.size(), 3u);

  // The item may be an element of the node's own list, which shifts as it is taken out.
  UQuadTree small(Rect(0, 0, 10, 10));
  small.Insert(Leaf(Rect(-1, 1, 2, 2), 1));
  small.Insert(Leaf(Rect(1, 1, 2, 2), 2));
  small.Move(small.items[0]);
  EXPECT_THAT(Ids(small.items), ElementsAre(2, 1));
}

TEST(QuadTree, IntersectsOnlyRealOverlaps) {
  const Rect overlap = UQuadTree::GetIntsect(Rect(0, 0, 10, 10), Rect(5, 2, 10, 3));
  EXPECT_EQ(overlap, Rect(5, 2, 5, 3));
  EXPECT_EQ(overlap.xMax, 10);
  EXPECT_EQ(overlap.yMax, 5);
  const Rect edge = UQuadTree::GetIntsect(Rect(0, 0, 10, 10), Rect(10, 0, 5, 5));
  EXPECT_EQ(edge, Rect());
  EXPECT_EQ(edge.xMax, 0);
  EXPECT_EQ(UQuadTree::GetIntsect(Rect(NAN, 0, 10, 10), Rect(0, 0, 10, 10)), Rect());

  Rect moved(1, 2, 3, 4);
  moved.xMax = 99;
  EXPECT_EQ(moved, Rect(1, 2, 3, 4));
  EXPECT_NE(Rect(NAN, 2, 3, 4), Rect(NAN, 2, 3, 4));
}

TEST(QuadTree, TellsWhichChildrenARectangleOrPointReaches) {
  UQuadTree tree(Rect(0, 0, 100, 100));
  EXPECT_THROW(tree.GetIndex(Rect(0, 0, 1, 1)), StateError);
  tree.Split();
  tree.Split();
  EXPECT_EQ(tree.nodes[0]->level, 1);
  EXPECT_THAT(tree.GetIndex(Rect(10, 10, 50, 5)), ElementsAre(1, 1, -1, -1));
  EXPECT_THAT(tree.GetIndex(UQuadTree::Vector2{50, 50}), ElementsAre(1, 1, 1, 1));
  EXPECT_THAT(tree.GetIndex(UQuadTree::Vector2{75, 80}), ElementsAre(-1, -1, -1, 1));
  EXPECT_EQ(tree.num, 0);
}

}  // namespace
}  // namespace Pexa::QuolvanCore
