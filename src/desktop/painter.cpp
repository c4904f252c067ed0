/*
 * Paints one frame in software onto an SDL surface: background first, then the laid-out widgets in
 * drawing order, then the options of an open drop-down on top. Draw hands an item to DrawItem,
 * which picks a routine by component type; these share the typesetter for text and the shape
 * functions for boxes and lines. The frame's clip rectangle is state that the routines pass on to
 * one another, so the order in which it is set and reset matters. Pictures are decoded once and
 * kept, with one scaled copy, for as long as their sprite lives.
 */
#include "desktop/painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "desktop/pictures.h"
#include "desktop/shapes.h"
#include "engine/clock.h"
#include "engine/console.h"

namespace Pexa::Desktop {
namespace {

using Engine::Color;
using Alignment = Engine::TextStyle::Alignment;

constexpr Color kBackground{0x1E, 0x24, 0x30};
constexpr Color kWhite{0xFF, 0xFF, 0xFF};
constexpr Color kFrameLine{0xD5, 0xDC, 0xE8};
constexpr Color kUncheckedLine{0x9A, 0xA5, 0xB8};
constexpr Color kChosenRow{0xE8, 0xED, 0xF5};
// The space between a field's edge and its text, in canvas units.
constexpr float kPadding = 16;

// Replaces the frame's clip instead of narrowing it, so a caller that must stay within a widget's
// clip intersects with that first.
void ClipTo(SDL_Surface& frame, const Rect& rect) {
  const SDL_Rect clip = ToPixels(rect);
  SDL_SetClipRect(&frame, &clip);
}

// Too small a rectangle comes out with a negative size, which IsEmpty counts as empty: a width of
// 20 with dx 16 gives -12.
Rect Inset(const Rect& rect, float dx, float dy) {
  return {rect.x + dx, rect.y + dy, rect.width - 2 * dx, rect.height - 2 * dy};
}

// Scales the alpha that the colour already has, so fading adds up; `share` must lie from 0 to 1.
// An alpha of 255 at 0.5 gives 128.
Color Faded(Color color, float share) {
  color.a = static_cast<uint8_t>(std::lround(color.a * share));
  return color;
}

// The product is worked out as an int, so it cannot overflow the byte: 255 gives 19890 / 100 =
// 198.
uint8_t Dimmed(uint8_t channel) { return static_cast<uint8_t>(channel * 78 / 100); }

// The left edge for something `width` wide. In a rectangle at x 10 and 100 wide, a width of 40
// gives 40 when centred, 70 at the right and 10 at the left. Something wider than the rectangle
// sticks out on both sides when centred, and on the left when right-aligned.
float AlignedX(Alignment alignment, const Rect& rect, float width) {
  switch (alignment) {
    case Alignment::Center:
      return rect.x + (rect.width - width) / 2;
    case Alignment::Right:
      return rect.x + rect.width - width;
    case Alignment::Left:
    case Alignment::TopLeft:
      break;
  }
  return rect.x;
}

// The dots stand on a ring that starts at the top and runs clockwise, since y points down. The
// ring is one dot's radius smaller than the rectangle allows, so that the dots stay inside it.
void DrawSpinner(SDL_Surface& frame, const Rect& rect, Color color) {
  constexpr int kDots = 12;
  const float radius = std::min(rect.width, rect.height) / 2;
  const float dot = radius * 0.14f;
  const Point centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
  // One turn a second, on the real clock, so that it turns while the game is paused too.
  const auto head = static_cast<int>(std::fmod(Engine::RealTime(), 1.0) * kDots);
  for (int i = 0; i < kDots; ++i) {
    const double angle = 2 * std::numbers::pi * i / kDots - std::numbers::pi / 2;
    // Steps since the head passed this dot; adding kDots keeps the remainder from going negative.
    // With the head at 2, dot 5 is (2 - 5 + 12) % 12 = 9 behind and keeps a quarter of its alpha.
    const int behind = (head - i + kDots) % kDots;
    const Point at{centre.x + (radius - dot) * static_cast<float>(std::cos(angle)),
                   centre.y + (radius - dot) * static_cast<float>(std::sin(angle))};
    FillCircle(frame, at, dot, Faded(color, 1 - static_cast<float>(behind) / kDots));
  }
}

// Two strokes that meet at the low corner, with positions given as shares of the box, so the mark
// grows with it.
void DrawCheckMark(SDL_Surface& frame, const Rect& box, Color color) {
  const auto at = [&box](float x, float y) {
    return Point{box.x + x * box.width, box.y + y * box.height};
  };
  const float width = box.width * 0.12f;
  DrawLine(frame, at(0.26f, 0.52f), at(0.43f, 0.69f), width, color);
  DrawLine(frame, at(0.43f, 0.69f), at(0.75f, 0.33f), width, color);
}

}  // namespace

void Painter::Draw(SDL_Surface& frame, const ScreenLayout& layout,
                   const Engine::Dropdown* open_dropdown) {
  // Frees the pictures of sprites that no longer exist; the weak pointers here do not keep a
  // sprite alive.
  std::erase_if(sprites_, [](const auto& entry) { return entry.second.asset.expired(); });
  // SDL fills only inside the clip, so an old clip would leave part of the last frame standing.
  SDL_SetClipRect(&frame, nullptr);
  SDL_FillRect(&frame, nullptr,
               SDL_MapRGB(frame.format, kBackground.r, kBackground.g, kBackground.b));
  // Each widget is drawn in its own try block, so one that throws does not stop those after it.
  // Messages are remembered by their text, or a lasting error would be logged again at every
  // frame.
  const auto draw = [&](auto action) {
    try {
      action();
    } catch (const std::exception& error) {
      if (reported_.insert(error.what()).second) Engine::Console::Error(error.what());
    }
  };
  for (const Placed& item : layout.Items()) {
    if (item.clip.Intersect(item.rect).IsEmpty()) continue;
    draw([&] { DrawItem(frame, item); });
  }
  if (open_dropdown) draw([&] { DrawOptions(frame, layout, *open_dropdown); });
  // Widgets leave their own clip behind, and the caller gets the frame back without one.
  SDL_SetClipRect(&frame, nullptr);
}

void Painter::DrawItem(SDL_Surface& frame, const Placed& item) {
  ClipTo(frame, item.clip);
  // The image goes first wherever it stands among the components, so that it cannot cover the text
  // or control of its own object.
  if (const auto* image = item.object->Get<Engine::Image>()) DrawImage(frame, item, *image);
  for (const Engine::Component* component : item.object->Components()) {
    if (const auto* text = dynamic_cast<const Engine::Text*>(component)) {
      DrawText(frame, text->style, text->text, item.rect, item.scale);
    } else if (const auto* toggle = dynamic_cast<const Engine::Toggle*>(component)) {
      DrawToggle(frame, item, *toggle);
    } else if (const auto* field = dynamic_cast<const Engine::InputField*>(component)) {
      DrawInputField(frame, item, *field);
    } else if (const auto* dropdown = dynamic_cast<const Engine::Dropdown*>(component)) {
      DrawDropdown(frame, item, *dropdown);
    }
  }
}

void Painter::DrawImage(SDL_Surface& frame, const Placed& item, const Engine::Image& image) {
  const float radius = image.corner_radius * item.scale;
  Color color = image.color;
  // A control that the player cannot operate shows it, as greyed out.
  if (const auto* control = item.object->Get<Engine::Control>();
      control && !control->interactable) {
    color = Faded({Dimmed(color.r), Dimmed(color.g), Dimmed(color.b), color.a}, 0.5f);
  }
  if (image.sprite) {
    DrawSprite(frame, item.rect, image.sprite, color);
  } else if (image.shape == Engine::Image::Shape::Spinner) {
    // Returns early because a spinner takes no border.
    return DrawSpinner(frame, item.rect, color);
  } else {
    FillRoundedBox(frame, item.rect, radius, color);
  }
  if (image.border_width > 0) {
    StrokeRoundedBox(frame, item.rect, radius, image.border_width * item.scale, image.border_color);
  }
}

void Painter::DrawSprite(SDL_Surface& frame, const Rect& rect,
                         const std::shared_ptr<Engine::Sprite>& sprite, Color color) {
  CachedSprite& cached = SpriteFor(sprite);
  // The picture could not be decoded; that was reported when it was tried.
  if (!cached.picture) return;
  SDL_Rect target = ToPixels(rect);
  if (target.w <= 0 || target.h <= 0) return;
  // Compared by area, in 64 bits because the product of two large sides can overflow an int. On a
  // frame of 800x600, a target of 1000x500 is already too large to keep.
  if (static_cast<int64_t>(target.w) * target.h > static_cast<int64_t>(frame.w) * frame.h) {
    // Far larger than what shows of it: scaled as it is drawn, roughly, rather than kept.
    SDL_SetSurfaceColorMod(cached.picture.get(), color.r, color.g, color.b);
    SDL_SetSurfaceAlphaMod(cached.picture.get(), color.a);
    SDL_BlitScaled(cached.picture.get(), nullptr, &frame, &target);
    return;
  }
  // Only one size is kept for a sprite, so widgets that show the same sprite at different sizes
  // make it scale anew each time.
  if (!cached.scaled || cached.scaled->w != target.w || cached.scaled->h != target.h) {
    cached.scaled = ScalePicture(*cached.picture, target.w, target.h);
  }
  // The tint stays on the surface, which several widgets may share, so it is set before each blit.
  SDL_SetSurfaceColorMod(cached.scaled.get(), color.r, color.g, color.b);
  SDL_SetSurfaceAlphaMod(cached.scaled.get(), color.a);
  SDL_BlitSurface(cached.scaled.get(), nullptr, &frame, &target);
}

// The reference stays good while other sprites are added, since a map does not move its entries.
Painter::CachedSprite& Painter::SpriteFor(const std::shared_ptr<Engine::Sprite>& sprite) {
  CachedSprite& cached = sprites_[sprite.get()];
  // A new entry has an empty weak pointer, which also counts as expired. The same test catches a
  // new sprite at the address of one that is gone.
  if (cached.asset.expired()) {
    // The asset is stored before decoding, so a failure is remembered as a null picture and not
    // tried again at the next frame.
    cached = {.asset = sprite, .picture = nullptr, .scaled = nullptr};
    try {
      cached.picture = DecodePng(sprite->Name(), sprite->Data());
    } catch (const FormatError& error) {
      Engine::Console::Error(error.what());
    }
  }
  return cached;
}

void Painter::DrawText(SDL_Surface& frame, const Engine::TextStyle& style, std::string_view text,
                       const Rect& rect, float scale) {
  const auto lines = typesetter_.Wrap(style, scale, text, WholePixel(rect.width));
  const auto line_height = static_cast<float>(typesetter_.LineHeight(style, scale));
  const float height = line_height * static_cast<float>(lines.size());
  // Only TopLeft starts at the top; the other alignments centre the block vertically. Two lines of
  // 20 in a rectangle at y 100 and 60 tall start at 110.
  float top = style.alignment == Alignment::TopLeft ? rect.y : rect.y + (rect.height - height) / 2;
  const SDL_Rect& clip = frame.clip_rect;
  for (const std::string_view line : lines) {
    // A long text in a scroll view shows only a few of its lines.
    if (top + line_height > static_cast<float>(clip.y) &&
        top < static_cast<float>(clip.y + clip.h)) {
      DrawTextLine(frame, style, line, rect, top, scale);
    }
    top += line_height;
  }
}

void Painter::DrawTextLine(SDL_Surface& frame, const Engine::TextStyle& style,
                           std::string_view line, const Rect& rect, float top, float scale) {
  const Surface rendered = typesetter_.Render(style, scale, line);
  if (!rendered) return;
  const float x = AlignedX(style.alignment, rect, static_cast<float>(rendered->w));
  // Rounded first because WholePixel rounds down: 10.6 becomes 11, not 10. SDL uses only the
  // position of a blit's target, so its size may stay 0.
  SDL_Rect target{WholePixel(std::round(x)), WholePixel(std::round(top)), 0, 0};
  SDL_BlitSurface(rendered.get(), nullptr, &frame, &target);
}

void Painter::DrawToggle(SDL_Surface& frame, const Placed& item, const Engine::Toggle& toggle) {
  const Rect& rect = item.rect;
  // The box sits in a square cell at the left edge, at most 44 units wide. At scale 1 and a height
  // of 60, the cell is 44 and the box 31.68, set in by 6.16.
  const float cell = std::min(rect.height, 44 * item.scale);
  const float side = cell * 0.72f;
  const Rect box{rect.x + (cell - side) / 2, rect.y + (rect.height - side) / 2, side, side};
  const float radius = side * 0.22f;
  // One that the player cannot operate is drawn faint.
  const float share = toggle.interactable ? 1 : 0.5f;
  if (toggle.IsOn()) {
    FillRoundedBox(frame, box, radius, Faded(toggle.color, share));
    DrawCheckMark(frame, box, Faded(kWhite, share));
  } else {
    FillRoundedBox(frame, box, radius, Faded(kWhite, share));
    StrokeRoundedBox(frame, box, radius, std::max(1.5f, 2 * item.scale),
                     Faded(kUncheckedLine, share));
  }
}

void Painter::DrawInputField(SDL_Surface& frame, const Placed& item,
                             const Engine::InputField& field) {
  const float scale = item.scale;
  const Rect inner = Inset(item.rect, kPadding * scale, 0);
  // Keeps a long text out of the padding as well as inside the widget's own clip.
  ClipTo(frame, item.clip.Intersect(inner));
  const Engine::TextStyle& style = field.style;
  const auto line_height = static_cast<float>(typesetter_.LineHeight(style, scale));
  const float top = item.rect.y + (item.rect.height - line_height) / 2;
  const float caret_width = std::max(1.5f, 2 * scale);
  float caret_x = inner.x;
  if (field.Text().empty() && field.composition.empty()) {
    Engine::TextStyle hint = style;
    hint.color = Faded(style.color, 0.45f);
    DrawTextLine(frame, hint, field.hint, inner, top, scale);
    // The caret stands where typing will begin, before the hint.
    const auto hint_width = static_cast<float>(typesetter_.Width(style, scale, field.hint));
    // The width is capped so that a hint wider than the field cannot push the caret out past the
    // left edge.
    caret_x = AlignedX(style.alignment, inner, std::min(hint_width, inner.width));
  } else {
    // Text still being composed is shown at the caret, and the caret is drawn after it.
    const std::string before = field.ShownText(0, field.Caret()) + field.composition;
    const std::string line = before + field.ShownText(field.Caret(), field.Text().size());
    const auto before_width = static_cast<float>(typesetter_.Width(style, scale, before));
    const auto width = static_cast<float>(typesetter_.Width(style, scale, line));
    // A long text scrolls so that the caret stays in sight.
    float x = AlignedX(style.alignment, inner, width);
    // With 200 pixels of room, 230 before the caret and a caret of 2, the text moves left by 32
    // and the caret ends exactly at the right edge. When the caret is near the start, the shift is
    // 0.
    if (width > inner.width) x = inner.x - std::max(0.0f, before_width + caret_width - inner.width);
    // The rectangle is as wide as the line itself, so alignment does not shift it a second time.
    DrawTextLine(frame, style, line, {x, inner.y, width, inner.height}, top, scale);
    caret_x = x + before_width;
    if (!field.composition.empty()) {
      // The underline marks only the composed part, which ends at the caret.
      const float start =
          caret_x - static_cast<float>(typesetter_.Width(style, scale, field.composition));
      DrawLine(frame, {start, top + line_height * 0.92f}, {caret_x, top + line_height * 0.92f},
               std::max(1.0f, scale), style.color);
    }
  }
  if (field.IsFocused()) {
    FillRoundedBox(frame, {caret_x, top + line_height * 0.12f, caret_width, line_height * 0.76f}, 0,
                   style.color);
  }
}

void Painter::DrawDropdown(SDL_Surface& frame, const Placed& item,
                           const Engine::Dropdown& dropdown) {
  const float scale = item.scale;
  const Rect& rect = item.rect;
  const float arrow = 12 * scale;
  // Leaves room for the arrow at the right: at scale 1, a width of 300 gives the text 300 - 32 -
  // 24 = 244.
  const Rect text_rect{rect.x + kPadding * scale, rect.y,
                       rect.width - 2 * kPadding * scale - 2 * arrow, rect.height};
  const Engine::TextStyle& style = dropdown.style;
  // A negative value turns into a huge one in the cast, so this one test covers it, a value past
  // the end and an empty list.
  if (static_cast<size_t>(dropdown.Value()) < dropdown.options.size()) {
    ClipTo(frame, item.clip.Intersect(text_rect));
    const std::string& chosen = dropdown.options[dropdown.Value()];
    const auto line_height = static_cast<float>(typesetter_.LineHeight(style, scale));
    DrawTextLine(frame, style, chosen, text_rect, rect.y + (rect.height - line_height) / 2, scale);
    // The arrow lies outside the text's rectangle, so the wider clip must come back first.
    ClipTo(frame, item.clip);
  }
  const Point centre{rect.x + rect.width - kPadding * scale - arrow / 2, rect.y + rect.height / 2};
  const float half = arrow / 2;
  const float width = std::max(1.5f, 2.5f * scale);
  DrawLine(frame, {centre.x - half, centre.y - half / 2}, {centre.x, centre.y + half / 2}, width,
           style.color);
  DrawLine(frame, {centre.x, centre.y + half / 2}, {centre.x + half, centre.y - half / 2}, width,
           style.color);
}

void Painter::DrawOptions(SDL_Surface& frame, const ScreenLayout& layout,
                          const Engine::Dropdown& dropdown) {
  const Placed* placed = layout.Find(dropdown.Owner());
  if (!placed) return;
  const std::vector<Rect> rows = layout.OptionRows(*placed);
  if (rows.empty()) return;
  const float scale = placed->scale;
  // The list may reach outside the clip of its drop-down, for example beyond a scroll view.
  SDL_SetClipRect(&frame, nullptr);
  // Spans from the top of the first row to the bottom of the last, which relies on rows that run
  // downwards.
  const Rect list{rows.front().x, rows.front().y, rows.front().width,
                  rows.back().y + rows.back().height - rows.front().y};
  FillRoundedBox(frame, list, 10 * scale, kWhite);
  StrokeRoundedBox(frame, list, 10 * scale, std::max(1.0f, 2 * scale), kFrameLine);
  // A copy, so that aligning the options to the left does not change the widget.
  Engine::TextStyle style = dropdown.style;
  style.alignment = Alignment::Left;
  const auto line_height = static_cast<float>(typesetter_.LineHeight(style, scale));
  for (size_t i = 0; i < rows.size(); ++i) {
    const Rect& row = rows[i];
    if (static_cast<int32_t>(i) == dropdown.Value()) {
      FillRoundedBox(frame, Inset(row, 4 * scale, 4 * scale), 8 * scale, kChosenRow);
    }
    const Rect text_rect = Inset(row, kPadding * scale, 0);
    ClipTo(frame, text_rect);
    // Row i shows option i, so the layout must not give more rows than there are options.
    DrawTextLine(frame, style, dropdown.options[i], text_rect,
                 row.y + (row.height - line_height) / 2, scale);
    // Otherwise the next row's highlight would be cut off by this row's clip.
    SDL_SetClipRect(&frame, nullptr);
  }
}

}  // namespace Pexa::Desktop
