// A region quad tree over axis-aligned rectangles, for broad-phase queries: which items lie in
// the leaves that a query rectangle reaches. A node keeps its items in a list until it holds more
// than MAX_COUNT and stands above MAX_LEVEL; then it splits into four equal quadrants and hands
// each item to every quadrant it overlaps. Nodes never merge. Each node owns its children; the
// tree is neither copied nor moved, since children point back at their parent. No locks: one
// thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Pexa::QuolvanCore {

class UQuadTree {
 public:
  struct Rect {
    constexpr Rect() = default;
    constexpr Rect(float left, float top, float Width, float Height)
        : x(left), y(top), xMax(left + Width), yMax(top + Height), width(Width), height(Height) {}

    // Compares x, y, width and height only; a NaN makes rectangles unequal.
    constexpr bool operator==(const Rect& other) const {
      return x == other.x && y == other.y && width == other.width && height == other.height;
    }

    float x = 0;
    float y = 0;
    float xMax = 0;
    float yMax = 0;
    float width = 0;
    float height = 0;
  };

  // A stored item. The tree keeps copies and finds an item again by all of its fields.
  struct Leaf {
    constexpr Leaf() = default;
    constexpr Leaf(const Rect& bound, int32_t id) : Bounds(bound), Id(id) {}

    constexpr bool operator==(const Leaf& other) const {
      return Id == other.Id && Bounds == other.Bounds && Bounds.xMax == other.Bounds.xMax &&
             Bounds.yMax == other.Bounds.yMax;
    }

    Rect Bounds;
    int32_t Id = 0;
  };

  struct Vector2 {
    float x = 0;
    float y = 0;
  };

  static constexpr int32_t MAX_COUNT = 10;
  static constexpr int32_t MAX_LEVEL = 7;

  // A root: level 0, no parent, index 0.
  explicit UQuadTree(const Rect& bounds) : UQuadTree(0, bounds, nullptr, 0) {}
  // A child at position `index` of `parent`.
  UQuadTree(int32_t level, const Rect& bounds, UQuadTree* parent, int32_t index);
  UQuadTree(const UQuadTree&) = delete;
  UQuadTree& operator=(const UQuadTree&) = delete;

  // Adds the item to this node, or to every child it overlaps once the node has split. A leaf node
  // takes any item; an item that overlaps no child is dropped when its node splits.
  void Insert(const Leaf& quad);
  // Removes the first equal item from this node's own list; children are not searched.
  void Remove(const Leaf& quad);
  // Keeps the item where it is while its corner (Bounds.x, Bounds.y) lies strictly inside this
  // node; otherwise places it anew through MoveInsert. The item is taken by value, so it may be
  // an element of a node's own list.
  void Move(Leaf quad);
  // Places the item anew from the root: every node that holds it gives up one copy, then the
  // root inserts it, so that it is held once in each leaf it overlaps.
  void MoveInsert(Leaf quad);

  // Every item of every leaf node that `rect` reaches, once per leaf; the items themselves are not
  // tested against `rect`. An unsplit root is reached by any rectangle.
  std::vector<Leaf> Select(const Rect& rect);
  // Appends the leaf nodes that `rect` reaches.
  void SelectTrees(const Rect& rect, std::vector<UQuadTree*>& Trees);
  // Appends the items of each node in `trees`, node by node.
  static void GetLeafs(const std::vector<UQuadTree*>& trees, std::vector<Leaf>& AllLeafs);
  // Appends every item of the subtree, depth first, children in the order 0 to 3.
  void GetAll(std::vector<Leaf>& resultList) const;

  // Makes the four children once; moves no item.
  void Split();
  // For each child 0 to 3: 1 when it overlaps the rectangle, otherwise -1. Throws StateError on a
  // node that has not split.
  std::array<int32_t, 4> GetIndex(const Rect& pRect) const;
  // The same for the square of side 0.1 centred on `pos`.
  std::array<int32_t, 4> GetIndex(const Vector2& pos) const;
  // The overlap of two rectangles, or the all-zero rectangle when they only touch or miss.
  static Rect GetIntsect(const Rect& rect1, const Rect& rect2);

  int32_t level;
  std::vector<Leaf> items;
  std::array<std::unique_ptr<UQuadTree>, 4> nodes;
  UQuadTree* parent;
  Rect Bounds;
  int32_t index;
  int32_t num = 0;
  float middleX;
  float middleY;
  bool splitStatus = false;

 private:
  static bool Overlaps(const Rect& a, const Rect& b);
  void InsertIntoChildren(const Leaf& quad);
  // Removes one copy of the item from the list of each node of the subtree.
  void RemoveEverywhere(const Leaf& quad);
};

}  // namespace Pexa::QuolvanCore
