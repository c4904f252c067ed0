// The assets that ship with the app, and bundles of more. Main thread.
//
// A resource's path has no extension: "PexaSDK/Prefabs/PexaTipsView". An asset is freed when its
// last holder lets go.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/json.h"
#include "base/zip_archive.h"
#include "engine/object.h"

namespace Pexa::Engine {

// A file's content, left for the host to decode.
class Asset : public Object {
 public:
  Asset(std::string name, std::string data) : name_(std::move(name)), data_(std::move(data)) {}

  const std::string& Name() const override { return name_; }
  const std::string& Data() const { return data_; }

 private:
  std::string name_;
  std::string data_;
};

// A PNG picture.
class Sprite : public Asset {
 public:
  using Asset::Asset;
};

// A TrueType font.
class Font : public Asset {
 public:
  using Asset::Asset;
};

// A place that holds resources. Each loader gives none when there is no such resource, and throws
// IoError or FormatError for one that cannot be read.
class ResourceSource {
 public:
  virtual ~ResourceSource() = default;

  // The file with exactly this name.
  virtual std::optional<std::string> Read(const std::string& file_name) const = 0;

  std::optional<std::string> LoadText(std::string_view path) const;  // .json or .txt
  std::optional<Json> LoadJson(std::string_view path) const;
  std::shared_ptr<Sprite> LoadSprite(std::string_view path) const;  // .png
  std::shared_ptr<Font> LoadFont(std::string_view path) const;      // .ttf
};

// The host's resource folders.
const ResourceSource& Resources();

// A zip file of resources.
class AssetBundle final : public ResourceSource {
 public:
  // Throws IoError or FormatError.
  explicit AssetBundle(const fs::path& file) : archive_(ZipArchive::FromFile(file)) {}

  std::optional<std::string> Read(const std::string& file_name) const override;

 private:
  ZipArchive archive_;
};

}  // namespace Pexa::Engine
