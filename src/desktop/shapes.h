// Smooth-edged shapes, drawn over a surface of CreateSurface's format inside its clip rectangle.
// Main thread.
#pragma once

#include "desktop/layout.h"
#include "desktop/sdl.h"
#include "engine/widgets.h"

namespace Pexa::Desktop {

struct Point {
  float x = 0;
  float y = 0;
};

// The whole pixels nearest to a rectangle.
SDL_Rect ToPixels(const Rect& rect);

void FillRoundedBox(SDL_Surface& surface, const Rect& rect, float radius, Engine::Color color);
// A border of `width` inside the box's edge.
void StrokeRoundedBox(SDL_Surface& surface, const Rect& rect, float radius, float width,
                      Engine::Color color);
void FillCircle(SDL_Surface& surface, Point centre, float radius, Engine::Color color);
// A line with round ends.
void DrawLine(SDL_Surface& surface, Point from, Point to, float width, Engine::Color color);

}  // namespace Pexa::Desktop
