/*
 * Finds assets by path in the host's folders or in a zip bundle. The loaders add an extension and
 * call the virtual Read, so both kinds of source share them and differ only in how they find a
 * file.
 */
#include "engine/resources.h"

#include "base/text.h"
#include "engine/host.h"

namespace Pexa::Engine {
namespace {

class FolderResources final : public ResourceSource {
 public:
  std::optional<std::string> Read(const std::string& file_name) const override {
    // The folders are searched in the host's order and the first match wins, so a file in an
    // earlier folder hides its namesake in a later one.
    for (const fs::path& folder : GetHost().Info().resource_folders) {
      const std::optional<fs::path> file = JoinInside(folder, file_name);
      if (file && FileExists(*file)) return ReadFile(*file);
    }
    return std::nullopt;
  }
};

template <class T>
std::shared_ptr<T> LoadAsset(const ResourceSource& source, std::string_view path,
                             std::string_view extension) {
  std::optional<std::string> data = source.Read(fmt::format("{}{}", path, extension));
  // Nothing is cached: loading one path twice gives two separate assets. The asset's name is the
  // path without its extension.
  return data ? std::make_shared<T>(std::string(path), std::move(*data)) : nullptr;
}

}  // namespace

std::optional<std::string> ResourceSource::LoadText(std::string_view path) const {
  // With both files present, the .json one wins, even for a caller that wants plain text.
  for (const std::string_view extension : {".json", ".txt"}) {
    if (const auto text = Read(fmt::format("{}{}", path, extension))) {
      return std::string(WithoutBom(*text));
    }
  }
  return std::nullopt;
}

std::optional<Json> ResourceSource::LoadJson(std::string_view path) const {
  const std::optional<std::string> text = LoadText(path);
  if (!text) return std::nullopt;
  try {
    // Built in place, a file that holds just a JSON null still gives a filled optional, distinct
    // from a missing resource.
    return std::optional<Json>(std::in_place, ParseJson(*text));
  } catch (const FormatError& error) {
    // The parser sees only the text, so the path is added here.
    throw FormatError("resource {}: {}", path, error.what());
  }
}

std::shared_ptr<Sprite> ResourceSource::LoadSprite(std::string_view path) const {
  return LoadAsset<Sprite>(*this, path, ".png");
}

std::shared_ptr<Font> ResourceSource::LoadFont(std::string_view path) const {
  return LoadAsset<Font>(*this, path, ".ttf");
}

const ResourceSource& Resources() {
  static const FolderResources resources;
  return resources;
}

std::optional<std::string> AssetBundle::Read(const std::string& file_name) const {
  const ZipEntry* entry = archive_.Find(file_name);
  return entry ? std::optional(archive_.ReadAll(*entry)) : std::nullopt;
}

}  // namespace Pexa::Engine
