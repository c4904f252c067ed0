// The bundle manifest that the game's build makes: every bundle with the bundles it needs, and
// every asset with the bundle that holds it. The game's resource loader asks it which bundle holds
// an asset and which bundles must be loaded first. Main thread; GetDepends is not re-entrant.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/describe.h"
#include "base/json.h"

namespace Pexa::App {

struct CustomAssetBundleManifest : Described {
  static void Describe(ClassBuilder<CustomAssetBundleManifest>& type);

  std::string Name;  // also its path under the bundle folder
  std::string HotfixName;
  std::vector<std::string> Assets;
  std::vector<std::string> LoadPaths;
  std::vector<std::string> Depends;
  std::vector<int32_t> AssetIndexs;
  std::vector<int32_t> DependIndexs;  // positions in the manifest's list of the direct needs
};

struct CustomAssetManifest : Described {
  static void Describe(ClassBuilder<CustomAssetManifest>& type);

  std::string Name;
  std::string LoadPath;
  int32_t ABIndex = 0;  // position of its bundle in the manifest's list
};

class CustomMainManifest {
 public:
  // A manifest from its stored JSON form. Throws FormatError.
  static CustomMainManifest FromJson(const Json& stored);

  // Builds the asset map, which the lookups by asset need. Of two assets of one name, in any
  // case, the first is kept and each later one is logged.
  void Initialize();

  // Asset names and bundle names are compared ignoring case.
  const CustomAssetManifest* GetAssetData(std::string_view assetName) const;
  // The bundle holding the asset, or null after logging the name.
  const CustomAssetBundleManifest* GetAbInfoByAssetName(std::string_view assetName) const;
  // The same, without the log.
  const CustomAssetBundleManifest* GetABInfo(std::string_view name) const;
  // Throws RangeError outside the list.
  const CustomAssetBundleManifest& GetABInfoByIndex(int32_t index) const;
  // The first call builds the bundle map, and throws ArgumentError when two names differ only in
  // case.
  const CustomAssetBundleManifest* GetABInfoByFullName(std::string_view abName);

  // Appends the names of every bundle that `bundle` needs, each once, a bundle before those it
  // needs. Throws RangeError for an index outside the list.
  void GetDepends(const CustomAssetBundleManifest& bundle, std::vector<std::string>& list);

  // Drops the asset map and both lists.
  void Reset();

  std::vector<CustomAssetBundleManifest> abInfos;
  std::vector<CustomAssetManifest> assets;

 private:
  // Folded names to positions in the lists, so that a copy of the manifest looks up in its own.
  std::map<std::string, size_t, std::less<>> mAssetNameMap;
  std::map<std::string, size_t, std::less<>> mAbDataMap;
  bool ab_map_built_ = false;
  std::unordered_set<int32_t> collector;
};

}  // namespace Pexa::App
