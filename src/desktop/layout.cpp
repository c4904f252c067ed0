/*
 * Turns the scene's anchors, sizes and positions, where y grows upwards, into rectangles in
 * pixels, where y grows downwards. The constructor sorts the outermost canvases and walks each
 * one's tree, with scale_ and takes_clicks_ holding the values of the canvas being walked. The
 * walk lists a parent before its children, so items_ runs from back to front and HitTest reads it
 * from the end. The items point into the scene, so a layout is good only until the scene changes.
 */
#include "desktop/layout.h"

#include <algorithm>
#include <cmath>

namespace Pexa::Desktop {
namespace {

using Engine::SceneObject;

// The canvases at or under `object` that lie under no other canvas.
void CollectCanvases(SceneObject& object, std::vector<Engine::Canvas*>& canvases) {
  if (!object.ActiveSelf()) return;
  // The search stops here, so a canvas inside another is walked as part of the outer one, at its
  // scale.
  if (auto* canvas = object.Get<Engine::Canvas>()) return canvases.push_back(canvas);
  for (SceneObject* child : object.Children()) CollectCanvases(*child, canvases);
}

float ScaleOf(const SceneObject& canvas, Engine::ScreenSize screen) {
  const auto* scaler = canvas.Get<Engine::CanvasScaler>();
  const float scale = scaler ? scaler->ScaleFor(screen) : 1;
  // A scale of zero, or one that is not a number, would spoil the rectangles computed from it, so
  // it becomes 1.
  return std::isfinite(scale) && scale > 0 ? scale : 1;
}

}  // namespace

int WholePixel(float value) {
  constexpr float kFar = 1 << 24;
  // Neither a NaN nor a value beyond int may be cast, and clamp lets a NaN through, so it is
  // caught first. Rounding is downwards on both sides of zero: -0.5 gives -1, where a plain cast
  // would give 0.
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::floor(std::clamp(value, -kFar, kFar)));
}

Rect Rect::Intersect(const Rect& other) const {
  const float left = std::max(x, other.x);
  const float top = std::max(y, other.y);
  const float right = std::min(x + width, other.x + other.width);
  const float bottom = std::min(y + height, other.y + other.height);
  // Rectangles that lie apart give a size of 0, not a negative one.
  return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

ScreenLayout::ScreenLayout(Engine::ScreenSize screen, Typesetter& typesetter)
    : screen_(screen), typesetter_(typesetter) {
  std::vector<Engine::Canvas*> canvases;
  for (SceneObject* root : Engine::RootObjects()) CollectCanvases(*root, canvases);
  // Stable, so that canvases of equal order keep the scene's order and the later one lies on top.
  std::ranges::stable_sort(canvases, {}, &Engine::Canvas::sorting_order);
  const Rect whole{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
  for (const Engine::Canvas* canvas : canvases) {
    scale_ = ScaleOf(canvas->Owner(), screen);
    takes_clicks_ = canvas->Owner().Get<Engine::GraphicRaycaster>() != nullptr;
    Walk(canvas->Owner(), whole, whole);
  }
}

const Placed* ScreenLayout::Find(const SceneObject& object) const {
  const auto found = std::ranges::find(items_, &object, &Placed::object);
  return found == items_.end() ? nullptr : &*found;
}

const Placed* ScreenLayout::HitTest(float x, float y) const {
  for (auto item = items_.rbegin(); item != items_.rend(); ++item) {
    // The clip keeps the part of a widget that is scrolled out of its view from being hit.
    if (!item->takes_clicks || !item->rect.Intersect(item->clip).Contains(x, y)) continue;
    // A widget with neither lets the pointer through to what lies behind. A picture alone is
    // enough to stop it.
    if (item->object->Get<Engine::Image>() || item->object->Get<Engine::Control>()) return &*item;
  }
  return nullptr;
}

float ScreenLayout::Overflow(const Engine::ScrollView& view) const {
  const auto found = overflows_.find(&view);
  return found == overflows_.end() ? 0 : found->second;
}

std::vector<Rect> ScreenLayout::OptionRows(const Placed& dropdown) const {
  const Rect& field = dropdown.rect;
  const size_t count = dropdown.object->Get<Engine::Dropdown>()->options.size();
  const float height = field.height * static_cast<float>(count);
  float top = field.y + field.height;
  // The options open upwards only if they would run off the bottom and fit above. With a screen
  // 1280 high, a field at 1200 that is 50 high and 4 options, the rows would end at 1450, so they
  // start at 1200 - 200 = 1000.
  if (top + height > static_cast<float>(screen_.height) && field.y >= height)
    top = field.y - height;
  std::vector<Rect> rows;
  for (size_t i = 0; i < count; ++i) {
    rows.push_back(
        {field.x, top + field.height * static_cast<float>(i), field.width, field.height});
  }
  return rows;
}

void ScreenLayout::Walk(SceneObject& object, Rect rect, Rect clip) {
  items_.push_back({&object, rect, clip, scale_, takes_clicks_});
  if (const auto* view = object.Get<Engine::ScrollView>()) {
    return WalkScrollView(object, *view, rect, clip);
  }
  if (const auto* rows = object.Get<Engine::VerticalLayout>()) {
    return WalkRows(object, *rows, rect, clip);
  }
  for (SceneObject* child : object.Children()) {
    if (child->ActiveSelf()) Walk(*child, Child(*child, rect), clip);
  }
}

void ScreenLayout::WalkScrollView(SceneObject& object, const Engine::ScrollView& view, Rect rect,
                                  Rect clip) {
  bool first = true;
  for (SceneObject* child : object.Children()) {
    if (!child->ActiveSelf()) continue;
    // Only the first active child is the content that scrolls. Its later siblings are placed as
    // usual and are not clipped to the view.
    if (!std::exchange(first, false)) {
      Walk(*child, Child(*child, rect), clip);
      continue;
    }
    Rect content = Child(*child, rect);
    content.height = ContentHeight(*child, content);
    // Content 1000 high in a view of 400 overflows by 600. Position 1 puts its top at the view's
    // top, 0 moves it up by 600 so that the bottoms meet, and 0.5 moves it up by 300.
    const float overflow = std::max(0.0f, content.height - rect.height);
    overflows_[&view] = overflow;
    content.y = rect.y - overflow * (1 - std::clamp(view.normalized_position.y, 0.0f, 1.0f));
    Walk(*child, content, clip.Intersect(rect));
  }
}

void ScreenLayout::WalkRows(SceneObject& object, const Engine::VerticalLayout& rows, Rect rect,
                            Rect clip) {
  float top = rect.y;
  for (SceneObject* child : object.Children()) {
    if (!child->ActiveSelf()) continue;
    // Only the left edge and the width are kept from the anchors; the rows are stacked by their
    // own heights, whatever their vertical anchors say.
    Rect row = Child(*child, rect);
    row.y = top;
    row.height = child->layout.size.y * scale_;
    top += row.height + rows.spacing * scale_;
    Walk(*child, row, clip);
  }
}

// The size is added to the span between the anchors. In a parent 400 wide, anchors 0 and 1 with a
// size of -20 give 380, centred. Anchored to the top edge with a size of 40 and a position of -20,
// a child's centre lies 20 below that edge, so its top touches it.
Rect ScreenLayout::Child(const SceneObject& child, const Rect& parent) const {
  const Engine::Layout& layout = child.layout;
  const float left = parent.x + layout.anchor_min.x * parent.width;
  const float right = parent.x + layout.anchor_max.x * parent.width;
  const float top = parent.y + (1 - layout.anchor_max.y) * parent.height;
  const float bottom = parent.y + (1 - layout.anchor_min.y) * parent.height;
  const float width = right - left + layout.size.x * scale_;
  const float height = bottom - top + layout.size.y * scale_;
  const float centre_x = (left + right) / 2 + child.local.position.x * scale_;
  const float centre_y = (top + bottom) / 2 - child.local.position.y * scale_;
  return {centre_x - width / 2, centre_y - height / 2, width, height};
}

float ScreenLayout::ContentHeight(const SceneObject& content, const Rect& rect) {
  if (const auto* rows = content.Get<Engine::VerticalLayout>()) {
    float height = 0;
    int count = 0;
    for (const SceneObject* child : content.Children()) {
      if (!child->ActiveSelf()) continue;
      // Has to add up to what WalkRows lays out, or the scrolling would end short of the last row
      // or beyond it. Three rows of 50 with a spacing of 10 at scale 2 make 3 * 100 + 2 * 20 =
      // 340.
      height += child->layout.size.y * scale_ + (count++ > 0 ? rows->spacing * scale_ : 0);
    }
    return height;
  }
  if (const auto* text = content.Get<Engine::Text>()) {
    // Needs the final width, which is why WalkScrollView places the content before asking for its
    // height.
    const auto lines = typesetter_.Wrap(text->style, scale_, text->text, WholePixel(rect.width));
    return static_cast<float>(lines.size() * typesetter_.LineHeight(text->style, scale_));
  }
  return rect.height;
}

}  // namespace Pexa::Desktop
