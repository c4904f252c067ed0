/*
 * Turns PNG data into ARGB surfaces, resizes them and encodes surfaces as PNG again, with stb
 * doing the file format and SDL the conversion and stretching. Scaling goes through premultiplied
 * alpha and back, in that order, on a private copy.
 */
#include "desktop/pictures.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include <stb_image.h>
#include <stb_image_write.h>

namespace Pexa::Desktop {
namespace {

// Needs a surface of 32-bit pixels. Rows are found by pitch because they may be longer than their
// pixels.
template <class Function>
void ForEachPixel(SDL_Surface& surface, Function change) {
  for (int y = 0; y < surface.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface.pixels) +
                                            static_cast<ptrdiff_t>(y) * surface.pitch);
    std::transform(row, row + surface.w, row, change);
  }
}

// Each colour channel of an ARGB pixel, changed.
template <class Function>
uint32_t WithChannels(uint32_t pixel, Function change) {
  const uint32_t alpha = pixel >> 24;
  const auto channel = [&](int shift) { return change(pixel >> shift & 0xFF, alpha) << shift; };
  return alpha << 24 | channel(16) | channel(8) | channel(0);
}

// Adding 127 rounds to nearest: 200 at alpha 128 becomes 100.
uint32_t Premultiplied(uint32_t pixel) {
  return WithChannels(pixel,
                      [](uint32_t value, uint32_t alpha) { return (value * alpha + 127) / 255; });
}

// Undoes Premultiplied up to rounding: 100 at alpha 128 becomes 199. Alpha 0 must not be divided
// by, and the cap keeps a channel from spilling into its neighbour's bits: 101 at alpha 100 would
// give 258.
uint32_t Straight(uint32_t pixel) {
  return WithChannels(pixel, [](uint32_t value, uint32_t alpha) {
    return alpha == 0 ? 0 : std::min<uint32_t>(255, (value * 255 + alpha / 2) / alpha);
  });
}

// The encoder may deliver its output in several pieces, so they are joined.
void AppendTo(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

}  // namespace

Surface DecodePng(std::string_view name, std::string_view png) {
  constexpr int kChannels = 4;
  int width = 0;
  int height = 0;
  // stb takes the length as an int.
  if (png.size() > std::numeric_limits<int>::max()) throw FormatError("{} is too large", name);
  const CHandle<stbi_uc, stbi_image_free> pixels(
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                            static_cast<int>(png.size()), &width, &height, nullptr, kChannels));
  if (!pixels) throw FormatError("{} is not a picture: {}", name, stbi_failure_reason());
  // This surface only borrows `pixels`, so it must not outlive them. The conversion below copies
  // them, and the result stands on its own.
  const Surface decoded(SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.get(), width, height, 32, width * kChannels, SDL_PIXELFORMAT_RGBA32));
  if (!decoded) throw SdlError(fmt::format("cannot hold the picture {}", name));
  Surface picture(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!picture) throw SdlError(fmt::format("cannot convert the picture {}", name));
  SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
  return picture;
}

Surface ScalePicture(SDL_Surface& picture, int width, int height) {
  const Surface source(SDL_ConvertSurfaceFormat(&picture, SDL_PIXELFORMAT_ARGB8888, 0));
  if (!source) throw SdlError("cannot copy a picture");
  // Weights each colour by its alpha, so that clear pixels add nothing to the mix.
  ForEachPixel(*source, Premultiplied);
  Surface scaled = CreateSurface(width, height);
  if (SDL_SoftStretchLinear(source.get(), nullptr, scaled.get(), nullptr) != 0) {
    throw SdlError("cannot scale a picture");
  }
  ForEachPixel(*scaled, Straight);
  SDL_SetSurfaceBlendMode(scaled.get(), SDL_BLENDMODE_BLEND);
  return scaled;
}

void WritePng(SDL_Surface& surface, const fs::path& file) {
  constexpr int kChannels = 3;
  const Surface rgb(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGB24, 0));
  if (!rgb) throw SdlError(fmt::format("cannot prepare {}", file.string()));
  // Encoded in memory first, so a failure here leaves an existing file untouched.
  std::string png;
  if (stbi_write_png_to_func(AppendTo, &png, rgb->w, rgb->h, kChannels, rgb->pixels, rgb->pitch) ==
      0) {
    throw IoError("cannot encode {}", file.string());
  }
  WriteFileAtomically(file, png);
}

}  // namespace Pexa::Desktop
