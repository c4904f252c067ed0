/*
 * Turns SDL failures into exceptions and ties surfaces and subsystems to the lifetime of C++
 * objects.
 */
#include "desktop/sdl.h"

namespace Pexa::Desktop {

IoError SdlError(std::string_view what) { return IoError("{}: {}", what, SDL_GetError()); }

Surface CreateSurface(int width, int height) {
  Surface surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) throw SdlError(fmt::format("cannot make a picture of {}x{}", width, height));
  return surface;
}

SdlSubsystem::SdlSubsystem(uint32_t flags) : flags_(flags) {
  if (SDL_InitSubSystem(flags) != 0) throw SdlError("cannot start SDL");
}

// Does not run if the constructor threw, so each quit matches a successful start.
SdlSubsystem::~SdlSubsystem() { SDL_QuitSubSystem(flags_); }

}  // namespace Pexa::Desktop
