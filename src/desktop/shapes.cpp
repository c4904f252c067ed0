#include "desktop/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Pexa::Desktop {
namespace {

void Blend(uint32_t& pixel, Engine::Color color, float coverage) {
  const auto alpha = static_cast<uint32_t>(std::lround(color.a * std::clamp(coverage, 0.0f, 1.0f)));
  if (alpha == 0) return;
  const auto mix = [alpha](uint32_t below, uint32_t above) {
    return (above * alpha + below * (255 - alpha) + 127) / 255;
  };
  pixel = 0xFF000000 | mix(pixel >> 16 & 0xFF, color.r) << 16 |
          mix(pixel >> 8 & 0xFF, color.g) << 8 | mix(pixel & 0xFF, color.b);
}

// The share of a pixel that lies inside a shape, from the signed distance of its centre to the
// shape's edge.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Blends `color` into each pixel of `bounds`, as much as `coverage(x, y)` says for the pixel's
// centre.
template <class Function>
void Cover(SDL_Surface& surface, const Rect& bounds, Engine::Color color, Function coverage) {
  const SDL_Rect& clip = surface.clip_rect;
  const int left = std::max(clip.x, static_cast<int>(std::floor(bounds.x)));
  const int top = std::max(clip.y, static_cast<int>(std::floor(bounds.y)));
  const int right = std::min(clip.x + clip.w, static_cast<int>(std::ceil(bounds.x + bounds.width)));
  const int bottom =
      std::min(clip.y + clip.h, static_cast<int>(std::ceil(bounds.y + bounds.height)));
  for (int y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface.pixels) +
                                            static_cast<ptrdiff_t>(y) * surface.pitch);
    for (int x = left; x < right; ++x) {
      Blend(row[x], color, coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
    }
  }
}

// The signed distance from a point to the edge of a rounded box.
auto BoxDistance(const Rect& rect, float radius) {
  const float half_width = rect.width / 2;
  const float half_height = rect.height / 2;
  radius = std::clamp(radius, 0.0f, std::min(half_width, half_height));
  return [=, centre_x = rect.x + half_width, centre_y = rect.y + half_height](float x, float y) {
    const float qx = std::abs(x - centre_x) - (half_width - radius);
    const float qy = std::abs(y - centre_y) - (half_height - radius);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           radius;
  };
}

}  // namespace

SDL_Rect ToPixels(const Rect& rect) {
  const auto x = static_cast<int>(std::lround(rect.x));
  const auto y = static_cast<int>(std::lround(rect.y));
  return {x, y, static_cast<int>(std::lround(rect.x + rect.width)) - x,
          static_cast<int>(std::lround(rect.y + rect.height)) - y};
}

void FillRoundedBox(SDL_Surface& surface, const Rect& rect, float radius, Engine::Color color) {
  Cover(surface, rect, color, [distance = BoxDistance(rect, radius)](float x, float y) {
    return Coverage(distance(x, y));
  });
}

void StrokeRoundedBox(SDL_Surface& surface, const Rect& rect, float radius, float width,
                      Engine::Color color) {
  Cover(surface, rect, color, [distance = BoxDistance(rect, radius), width](float x, float y) {
    const float outside = distance(x, y);
    return Coverage(outside) - Coverage(outside + width);
  });
}

void FillCircle(SDL_Surface& surface, Point centre, float radius, Engine::Color color) {
  const Rect bounds{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
  Cover(surface, bounds, color, [=](float x, float y) {
    return Coverage(std::hypot(x - centre.x, y - centre.y) - radius);
  });
}

void DrawLine(SDL_Surface& surface, Point from, Point to, float width, Engine::Color color) {
  const float half = width / 2;
  const Rect bounds{std::min(from.x, to.x) - half, std::min(from.y, to.y) - half,
                    std::abs(to.x - from.x) + width, std::abs(to.y - from.y) + width};
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float length_squared = std::max(dx * dx + dy * dy, 1e-6f);
  Cover(surface, bounds, color, [=](float x, float y) {
    const float along =
        std::clamp(((x - from.x) * dx + (y - from.y) * dy) / length_squared, 0.0f, 1.0f);
    return Coverage(std::hypot(x - from.x - along * dx, y - from.y - along * dy) - half);
  });
}

}  // namespace Pexa::Desktop
