// PNG files in and out of the surfaces that the desktop layer draws on. Main thread.
#pragma once

#include <string_view>

#include "base/files.h"
#include "desktop/sdl.h"

namespace Pexa::Desktop {

// Decodes a PNG picture. Throws FormatError, naming `name`, for anything else.
Surface DecodePng(std::string_view name, std::string_view png);

// A picture at another size, smoothly, and without the dark fringe that mixing the colour of
// see-through pixels would give. Throws IoError.
Surface ScalePicture(SDL_Surface& picture, int width, int height);

// Writes the surface as a PNG file, by way of a temporary file, so that a reader never sees half
// of one. Throws IoError.
void WritePng(SDL_Surface& surface, const fs::path& file);

}  // namespace Pexa::Desktop
