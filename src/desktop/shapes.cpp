#include "desktop/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Pexa::Desktop {
namespace {

// A run of pixels in a row, from `begin` up to `end`.
struct Span {
  int begin = 0;
  int end = 0;
};

uint32_t AlphaOf(Engine::Color color, float coverage) {
  return static_cast<uint32_t>(static_cast<float>(color.a) * std::clamp(coverage, 0.0f, 1.0f) +
                               0.5f);
}

void Blend(uint32_t& pixel, Engine::Color color, uint32_t alpha) {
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
// centre. The pixels of each row's `solid(y)` all take `solid_coverage` unasked, which spares
// working out the inside of a large box pixel by pixel.
template <class Function, class Solid>
void Cover(SDL_Surface& surface, const Rect& bounds, Engine::Color color, Function coverage,
           Solid solid, float solid_coverage) {
  const SDL_Rect& clip = surface.clip_rect;
  const int left = std::max(clip.x, WholePixel(bounds.x));
  const int top = std::max(clip.y, WholePixel(bounds.y));
  const int right = std::min(clip.x + clip.w, WholePixel(std::ceil(bounds.x + bounds.width)));
  const int bottom = std::min(clip.y + clip.h, WholePixel(std::ceil(bounds.y + bounds.height)));
  const uint32_t solid_alpha = AlphaOf(color, solid_coverage);
  const uint32_t opaque = 0xFF000000 | uint32_t{color.r} << 16 | uint32_t{color.g} << 8 | color.b;
  for (int y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface.pixels) +
                                            static_cast<ptrdiff_t>(y) * surface.pitch);
    const auto blend_edge = [&](int from, int to) {
      for (int x = from; x < to; ++x) {
        const float share = coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        Blend(row[x], color, AlphaOf(color, share));
      }
    };
    Span span = solid(y);
    span.begin = std::clamp(span.begin, left, right);
    span.end = std::clamp(span.end, span.begin, right);
    blend_edge(left, span.begin);
    if (solid_alpha == 255) {
      std::fill(row + span.begin, row + span.end, opaque);
    } else {
      for (int x = span.begin; x < span.end; ++x) Blend(row[x], color, solid_alpha);
    }
    blend_edge(span.end, right);
  }
}

class RoundedBox {
 public:
  RoundedBox(const Rect& rect, float radius)
      : centre_x_(rect.x + rect.width / 2),
        centre_y_(rect.y + rect.height / 2),
        half_width_(rect.width / 2),
        half_height_(rect.height / 2),
        radius_(std::clamp(radius, 0.0f, std::min(half_width_, half_height_))) {}

  // The signed distance from a point to the edge.
  float Distance(float x, float y) const {
    const float qx = std::abs(x - centre_x_) - (half_width_ - radius_);
    const float qy = std::abs(y - centre_y_) - (half_height_ - radius_);
    const float out_x = std::max(qx, 0.0f);
    const float out_y = std::max(qy, 0.0f);
    return std::sqrt(out_x * out_x + out_y * out_y) + std::min(std::max(qx, qy), 0.0f) - radius_;
  }

  // The pixels of row `y` whose centres lie at least `depth` inside the edge: those of a box that
  // is `depth` smaller all round, with its corners' radius as much smaller.
  Span Inside(int y, float depth) const {
    const float half_width = half_width_ - depth;
    const float half_height = half_height_ - depth;
    const float radius = std::max(radius_ - depth, 0.0f);
    const float offset = std::abs(static_cast<float>(y) + 0.5f - centre_y_);
    if (half_width <= 0 || offset > half_height) return {};
    float half = half_width;
    if (const float into_corner = offset - (half_height - radius); into_corner > 0) {
      half -= radius - std::sqrt(std::max(radius * radius - into_corner * into_corner, 0.0f));
    }
    return {WholePixel(std::ceil(centre_x_ - half - 0.5f)),
            WholePixel(centre_x_ + half - 0.5f) + 1};
  }

 private:
  float centre_x_;
  float centre_y_;
  float half_width_;
  float half_height_;
  float radius_;
};

Span None(int /*y*/) { return {}; }

}  // namespace

SDL_Rect ToPixels(const Rect& rect) {
  const int x = WholePixel(std::round(rect.x));
  const int y = WholePixel(std::round(rect.y));
  return {x, y, WholePixel(std::round(rect.x + rect.width)) - x,
          WholePixel(std::round(rect.y + rect.height)) - y};
}

void FillRoundedBox(SDL_Surface& surface, const Rect& rect, float radius, Engine::Color color) {
  const RoundedBox box(rect, radius);
  Cover(
      surface, rect, color, [&](float x, float y) { return Coverage(box.Distance(x, y)); },
      [&](int y) { return box.Inside(y, 0.5f); }, 1);
}

void StrokeRoundedBox(SDL_Surface& surface, const Rect& rect, float radius, float width,
                      Engine::Color color) {
  const RoundedBox box(rect, radius);
  Cover(
      surface, rect, color,
      [&](float x, float y) {
        const float outside = box.Distance(x, y);
        return Coverage(outside) - Coverage(outside + width);
      },
      [&](int y) { return box.Inside(y, width + 0.5f); }, 0);
}

void FillCircle(SDL_Surface& surface, Point centre, float radius, Engine::Color color) {
  FillRoundedBox(surface, {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, radius,
                 color);
}

void DrawLine(SDL_Surface& surface, Point from, Point to, float width, Engine::Color color) {
  const float half = width / 2;
  const Rect bounds{std::min(from.x, to.x) - half, std::min(from.y, to.y) - half,
                    std::abs(to.x - from.x) + width, std::abs(to.y - from.y) + width};
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float length_squared = std::max(dx * dx + dy * dy, 1e-6f);
  Cover(
      surface, bounds, color,
      [=](float x, float y) {
        const float along =
            std::clamp(((x - from.x) * dx + (y - from.y) * dy) / length_squared, 0.0f, 1.0f);
        return Coverage(std::hypot(x - from.x - along * dx, y - from.y - along * dy) - half);
      },
      None, 0);
}

}  // namespace Pexa::Desktop
