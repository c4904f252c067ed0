// Where each visible widget lies on the screen. It is worked out afresh for every frame and every
// pointer event, since a script may move anything at any time. Main thread.
#pragma once

#include <map>
#include <vector>

#include "desktop/typesetter.h"
#include "engine/host.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"

namespace Pexa::Desktop {

// In pixels, from the top left of the screen, with y pointing down.
struct Rect {
  bool Contains(float px, float py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  // The part that lies in both; empty when they do not meet.
  Rect Intersect(const Rect& other) const;
  bool IsEmpty() const { return width <= 0 || height <= 0; }

  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

// A coordinate in whole pixels, rounded down, and held to a range that no screen leaves, so that a
// wild size or position in a template cannot overflow. NaN counts as 0.
int WholePixel(float value);

struct Placed {
  Engine::SceneObject* object;
  Rect rect;
  Rect clip;    // the part of the screen that may show it
  float scale;  // pixels per unit of its canvas
  bool takes_clicks;
};

class ScreenLayout {
 public:
  // Lays out the active canvases, lowest sorting order first; canvases of one order keep the
  // order of the scene.
  ScreenLayout(Engine::ScreenSize screen, Typesetter& typesetter);

  // In drawing order: parents before their children, later siblings after earlier ones.
  const std::vector<Placed>& Items() const { return items_; }
  const Placed* Find(const Engine::SceneObject& object) const;

  // The topmost widget at a point that stops a click: one with an image or a control, on a canvas
  // with a raycaster, inside what its scroll views show. Null when there is none.
  const Placed* HitTest(float x, float y) const;

  // How far the content of a scroll view reaches past its bottom, in pixels.
  float Overflow(const Engine::ScrollView& view) const;

  // Where the options of an open drop-down lie: rows as tall as the drop-down, below it, or above
  // it when they do not fit below.
  std::vector<Rect> OptionRows(const Placed& dropdown) const;

 private:
  void Walk(Engine::SceneObject& object, Rect rect, Rect clip);
  void WalkScrollView(Engine::SceneObject& object, const Engine::ScrollView& view, Rect rect,
                      Rect clip);
  void WalkRows(Engine::SceneObject& object, const Engine::VerticalLayout& rows, Rect rect,
                Rect clip);
  // The rectangle that an object's layout gives it inside its parent's.
  Rect Child(const Engine::SceneObject& child, const Rect& parent) const;
  // How tall the content of a scroll view must be, in pixels.
  float ContentHeight(const Engine::SceneObject& content, const Rect& rect);

  Engine::ScreenSize screen_;
  Typesetter& typesetter_;
  std::vector<Placed> items_;
  std::map<const Engine::ScrollView*, float> overflows_;
  float scale_ = 1;
  bool takes_clicks_ = false;
};

}  // namespace Pexa::Desktop
