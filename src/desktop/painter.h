// Draws a laid-out screen: boxes, pictures, texts, controls and the spinner. Main thread.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "desktop/layout.h"
#include "desktop/sdl.h"
#include "desktop/typesetter.h"
#include "engine/widgets.h"

namespace Pexa::Desktop {

class Painter {
 public:
  explicit Painter(Typesetter& typesetter) : typesetter_(typesetter) {}

  // Draws the widgets of `layout` over a plain background, and the options of an open drop-down
  // over them. A widget that cannot be drawn is left out, and its error is logged once.
  void Draw(SDL_Surface& frame, const ScreenLayout& layout, const Engine::Dropdown* open_dropdown);

 private:
  struct CachedSprite {
    std::weak_ptr<const Engine::Sprite> asset;
    Surface picture;  // null when it cannot be decoded
    Surface scaled;   // the last size it was drawn at
  };

  void DrawItem(SDL_Surface& frame, const Placed& item);
  void DrawImage(SDL_Surface& frame, const Placed& item, const Engine::Image& image);
  void DrawSprite(SDL_Surface& frame, const Rect& rect,
                  const std::shared_ptr<Engine::Sprite>& sprite, Engine::Color color);
  void DrawText(SDL_Surface& frame, const Engine::TextStyle& style, std::string_view text,
                const Rect& rect, float scale);
  // One line, placed across `rect` as the style aligns it, with its top at `top`.
  void DrawTextLine(SDL_Surface& frame, const Engine::TextStyle& style, std::string_view line,
                    const Rect& rect, float top, float scale);
  void DrawToggle(SDL_Surface& frame, const Placed& item, const Engine::Toggle& toggle);
  void DrawInputField(SDL_Surface& frame, const Placed& item, const Engine::InputField& field);
  void DrawDropdown(SDL_Surface& frame, const Placed& item, const Engine::Dropdown& dropdown);
  void DrawOptions(SDL_Surface& frame, const ScreenLayout& layout,
                   const Engine::Dropdown& dropdown);
  CachedSprite& SpriteFor(const std::shared_ptr<Engine::Sprite>& sprite);

  Typesetter& typesetter_;
  std::map<const Engine::Sprite*, CachedSprite> sprites_;
  std::set<std::string> reported_;
};

}  // namespace Pexa::Desktop
