#include "desktop/pictures.h"

#include <cstring>
#include <limits>

#include <stb_image.h>
#include <stb_image_write.h>

namespace Pexa::Desktop {
namespace {

void AppendTo(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

}  // namespace

Surface DecodePng(std::string_view name, std::string_view png) {
  constexpr int kChannels = 4;
  int width = 0;
  int height = 0;
  if (png.size() > std::numeric_limits<int>::max()) throw FormatError("{} is too large", name);
  const CHandle<stbi_uc, stbi_image_free> pixels(
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                            static_cast<int>(png.size()), &width, &height, nullptr, kChannels));
  if (!pixels) throw FormatError("{} is not a picture: {}", name, stbi_failure_reason());
  const Surface decoded(SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.get(), width, height, 32, width * kChannels, SDL_PIXELFORMAT_RGBA32));
  if (!decoded) throw SdlError(fmt::format("cannot hold the picture {}", name));
  Surface picture(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!picture) throw SdlError(fmt::format("cannot convert the picture {}", name));
  SDL_SetSurfaceBlendMode(picture.get(), SDL_BLENDMODE_BLEND);
  return picture;
}

void WritePng(SDL_Surface& surface, const fs::path& file) {
  constexpr int kChannels = 3;
  const Surface rgb(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGB24, 0));
  if (!rgb) throw SdlError(fmt::format("cannot prepare {}", file.string()));
  std::string png;
  if (stbi_write_png_to_func(AppendTo, &png, rgb->w, rgb->h, kChannels, rgb->pixels, rgb->pitch) ==
      0) {
    throw IoError("cannot encode {}", file.string());
  }
  WriteFileAtomically(file, png);
}

}  // namespace Pexa::Desktop
