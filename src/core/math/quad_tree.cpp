/*
 * Sorts rectangles into a tree whose nodes split into four once they hold too many, so that a
 * query enters just the branches it overlaps. An unsplit node keeps items itself; a split one
 * passes them to its children, and an item crossing a border lands in several. Insertion,
 * selection and GetIndex choose children through Overlaps. Reinserting a moved item starts at the
 * root, after its copies are cleared.
 */
#include "core/math/quad_tree.h"

#include <algorithm>

#include "base/error.h"
#include "core/math/vector_support.h"

namespace Pexa::QuolvanCore {

UQuadTree::UQuadTree(int32_t level, const Rect& bounds, UQuadTree* parent, int32_t index)
    : level(level),
      parent(parent),
      Bounds(bounds),
      index(index),
      middleX(bounds.x + bounds.width * 0.5f),
      middleY(bounds.y + bounds.height * 0.5f) {}

void UQuadTree::Insert(const Leaf& quad) {
  if (splitStatus) {
    InsertIntoChildren(quad);
    return;
  }
  items.push_back(quad);
  // A node at MAX_LEVEL keeps growing instead. Split does not move the items, so they are handed
  // down here, which may split a child in turn.
  if (items.size() > static_cast<size_t>(MAX_COUNT) && level < MAX_LEVEL) {
    Split();
    for (const Leaf& item : items) InsertIntoChildren(item);
    items.clear();
  }
}

void UQuadTree::InsertIntoChildren(const Leaf& quad) {
  for (const auto& child : nodes) {
    if (Overlaps(child->Bounds, quad.Bounds)) child->Insert(quad);
  }
}

// Searches this node's own items, not its children, and erases the first match.
void UQuadTree::Remove(const Leaf& quad) {
  if (const auto found = std::ranges::find(items, quad); found != items.end()) items.erase(found);
}

void UQuadTree::Move(Leaf quad) {
  const float corner_x = quad.Bounds.x;
  const float corner_y = quad.Bounds.y;
  // The comparisons are strict, so a corner exactly on an edge counts as outside and causes a
  // reinsertion.
  if (Bounds.x < corner_x && corner_x < Bounds.x + Bounds.width && Bounds.y < corner_y &&
      corner_y < Bounds.y + Bounds.height) {
    return;
  }
  MoveInsert(quad);
}

void UQuadTree::MoveInsert(Leaf quad) {
  UQuadTree* root = this;
  while (root->parent != nullptr) root = root->parent;
  // An item that spans several leaves is in each of them; inserting it from the root again
  // without taking it out of all of them would copy it.
  root->RemoveEverywhere(quad);
  root->Insert(quad);
}

void UQuadTree::RemoveEverywhere(const Leaf& quad) {
  Remove(quad);
  if (!splitStatus) return;
  for (const auto& child : nodes) child->RemoveEverywhere(quad);
}

// Items are copied from each overlapping leaf without being tested against `rect`, so some may lie
// outside it, and an item held by several of those leaves appears once for each.
std::vector<UQuadTree::Leaf> UQuadTree::Select(const Rect& rect) {
  std::vector<UQuadTree*> trees;
  SelectTrees(rect, trees);
  std::vector<Leaf> leafs;
  GetLeafs(trees, leafs);
  return leafs;
}

void UQuadTree::SelectTrees(const Rect& rect, std::vector<UQuadTree*>& Trees) {
  if (!splitStatus) {
    Trees.push_back(this);
    return;
  }
  for (const auto& child : nodes) {
    if (Overlaps(child->Bounds, rect)) child->SelectTrees(rect, Trees);
  }
}

void UQuadTree::GetLeafs(const std::vector<UQuadTree*>& trees, std::vector<Leaf>& AllLeafs) {
  for (const UQuadTree* tree : trees) {
    AllLeafs.insert(AllLeafs.end(), tree->items.begin(), tree->items.end());
  }
}

void UQuadTree::GetAll(std::vector<Leaf>& resultList) const {
  resultList.insert(resultList.end(), items.begin(), items.end());
  if (!splitStatus) return;
  for (const auto& child : nodes) child->GetAll(resultList);
}

void UQuadTree::Split() {
  if (splitStatus) return;
  const float half_width = Bounds.width / 2;
  const float half_height = Bounds.height / 2;
  // The order fixes the slots of GetIndex: bounds (0, 0, 100, 100) give children at (50, 0), (0,
  // 0), (0, 50) and (50, 50).
  const float origins[4][2] = {{Bounds.x + half_width, Bounds.y},
                               {Bounds.x, Bounds.y},
                               {Bounds.x, Bounds.y + half_height},
                               {Bounds.x + half_width, Bounds.y + half_height}};
  for (int32_t i = 0; i < 4; ++i) {
    const Rect rect(origins[i][0], origins[i][1], half_width, half_height);
    nodes[static_cast<size_t>(i)] = std::make_unique<UQuadTree>(level + 1, rect, this, i);
  }
  splitStatus = true;
}

std::array<int32_t, 4> UQuadTree::GetIndex(const Rect& pRect) const {
  if (!splitStatus) throw StateError("a quad tree node that has not split has no children");
  std::array<int32_t, 4> result{};
  for (size_t i = 0; i < 4; ++i) result[i] = Overlaps(nodes[i]->Bounds, pRect) ? 1 : -1;
  return result;
}

// Tests a 0.1-wide box around `pos`, so a point near a dividing line marks the children on both
// sides.
std::array<int32_t, 4> UQuadTree::GetIndex(const Vector2& pos) const {
  return GetIndex(Rect(pos.x - 0.05f, pos.y - 0.05f, 0.1f, 0.1f));
}

UQuadTree::Rect UQuadTree::GetIntsect(const Rect& rect1, const Rect& rect2) {
  Rect overlap;
  using VectorSupport::Max;
  using VectorSupport::Min;
  const float x = Max(rect1.x, rect2.x);
  const float y = Max(rect1.y, rect2.y);
  const float x_max = Min(rect1.xMax, rect2.xMax);
  const float y_max = Min(rect1.yMax, rect2.yMax);
  // Strict, so rectangles that merely touch return the default Rect, whose zeros Overlaps takes as
  // no overlap.
  if (x < x_max && y < y_max) {
    overlap.x = x;
    overlap.y = y;
    overlap.xMax = x_max;
    overlap.yMax = y_max;
    overlap.width = x_max - x;
    overlap.height = y_max - y;
  }
  return overlap;
}

bool UQuadTree::Overlaps(const Rect& a, const Rect& b) {
  const Rect overlap = GetIntsect(a, b);
  return overlap.x != 0 || overlap.y != 0 || overlap.width != 0 || overlap.height != 0;
}

}  // namespace Pexa::QuolvanCore
