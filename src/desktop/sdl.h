// Small owners for SDL's handles, and its errors in ours. Private to the desktop layer.
#pragma once

#include <cstdint>
#include <string_view>

#include <SDL.h>

#include "base/error.h"
#include "base/raii.h"

namespace Pexa::Desktop {

using Surface = CHandle<SDL_Surface, SDL_FreeSurface>;

// An IoError that ends with SDL's own account of what failed.
IoError SdlError(std::string_view what);

// A new surface in the one format that the desktop layer draws in. Throws IoError.
Surface CreateSurface(int width, int height);

// SDL_InitSubSystem for as long as this lives. Throws IoError.
class SdlSubsystem {
 public:
  explicit SdlSubsystem(uint32_t flags);
  SdlSubsystem(const SdlSubsystem&) = delete;
  SdlSubsystem& operator=(const SdlSubsystem&) = delete;
  ~SdlSubsystem();

 private:
  uint32_t flags_;
};

}  // namespace Pexa::Desktop
