#include "app/bundle_manifest.h"

#include "base/convert.h"
#include "base/error.h"
#include "base/text.h"
#include "core/framework_log.h"

namespace Pexa::App {

namespace Log = Vorth::Log::Log;

void CustomAssetBundleManifest::Describe(ClassBuilder<CustomAssetBundleManifest>& type) {
  type.Name("CustomAssetBundleManifest");
  type.Field("Name", &CustomAssetBundleManifest::Name);
  type.Field("HotfixName", &CustomAssetBundleManifest::HotfixName);
  type.Field("Assets", &CustomAssetBundleManifest::Assets);
  type.Field("LoadPaths", &CustomAssetBundleManifest::LoadPaths);
  type.Field("Depends", &CustomAssetBundleManifest::Depends);
  type.Field("AssetIndexs", &CustomAssetBundleManifest::AssetIndexs);
  type.Field("DependIndexs", &CustomAssetBundleManifest::DependIndexs);
}

void CustomAssetManifest::Describe(ClassBuilder<CustomAssetManifest>& type) {
  type.Name("CustomAssetManifest");
  type.Field("Name", &CustomAssetManifest::Name);
  type.Field("LoadPath", &CustomAssetManifest::LoadPath);
  type.Field("ABIndex", &CustomAssetManifest::ABIndex);
}

namespace {

// The records of a stored list, each read by its field names.
template <class Record>
std::vector<Record> ReadList(const Json& stored, std::string_view key) {
  const Json& list = Member(stored, key);
  if (list.is_null()) return {};
  if (!list.is_array()) throw FormatError("the manifest's {} is no list", key);
  std::vector<Record> records(list.size());
  for (size_t i = 0; i < records.size(); ++i) {
    AssignFromJson(TypeOf<Record>(), records[i], list[i]);
  }
  return records;
}

}  // namespace

CustomMainManifest CustomMainManifest::FromJson(const Json& stored) {
  CustomMainManifest manifest;
  manifest.abInfos = ReadList<CustomAssetBundleManifest>(stored, "abInfos");
  manifest.assets = ReadList<CustomAssetManifest>(stored, "assets");
  return manifest;
}

void CustomMainManifest::Initialize() {
  mAssetNameMap.clear();
  for (size_t i = 0; i < assets.size(); ++i) {
    const CustomAssetManifest& asset = assets[i];
    if (!mAssetNameMap.emplace(FoldCase(asset.Name), i).second && Log::IsError()) {
      Log::Error("存在相同资源名:" + asset.Name + ",无法加载资源:" + asset.LoadPath + "!");
    }
  }
}

const CustomAssetManifest* CustomMainManifest::GetAssetData(std::string_view assetName) const {
  const auto found = mAssetNameMap.find(FoldCase(assetName));
  // A position past a list that shrank since the map was built finds nothing.
  return found == mAssetNameMap.end() || found->second >= assets.size() ? nullptr
                                                                        : &assets[found->second];
}

const CustomAssetBundleManifest* CustomMainManifest::GetAbInfoByAssetName(
    std::string_view assetName) const {
  const CustomAssetBundleManifest* bundle = GetABInfo(assetName);
  if (!bundle) Log::Error(assetName);
  return bundle;
}

const CustomAssetBundleManifest* CustomMainManifest::GetABInfo(std::string_view name) const {
  const CustomAssetManifest* asset = GetAssetData(name);
  return asset ? &GetABInfoByIndex(asset->ABIndex) : nullptr;
}

const CustomAssetBundleManifest& CustomMainManifest::GetABInfoByIndex(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= abInfos.size()) {
    throw RangeError("bundle index {} is outside the manifest's {} bundles", index, abInfos.size());
  }
  return abInfos[static_cast<size_t>(index)];
}

const CustomAssetBundleManifest* CustomMainManifest::GetABInfoByFullName(std::string_view abName) {
  if (!ab_map_built_) {
    std::map<std::string, size_t, std::less<>> map;
    for (size_t i = 0; i < abInfos.size(); ++i) {
      if (!map.emplace(FoldCase(abInfos[i].Name), i).second) {
        throw ArgumentError("two bundles are named {} but for case", abInfos[i].Name);
      }
    }
    mAbDataMap = std::move(map);
    ab_map_built_ = true;
  }
  const auto found = mAbDataMap.find(FoldCase(abName));
  return found == mAbDataMap.end() || found->second >= abInfos.size() ? nullptr
                                                                      : &abInfos[found->second];
}

void CustomMainManifest::GetDepends(const CustomAssetBundleManifest& bundle,
                                    std::vector<std::string>& list) {
  collector.clear();
  // Depth first, a bundle before those it needs. The walk keeps its own stack of the bundles
  // whose needs it is going through, so that a long chain cannot exhaust the thread's.
  struct Pending {
    const std::vector<int32_t>* needs;
    size_t next;
  };
  std::vector<Pending> stack{{&bundle.DependIndexs, 0}};
  while (!stack.empty()) {
    Pending& top = stack.back();
    if (top.next == top.needs->size()) {
      stack.pop_back();
      continue;
    }
    const int32_t index = (*top.needs)[top.next++];
    const CustomAssetBundleManifest& needed = GetABInfoByIndex(index);
    if (!collector.insert(index).second) continue;
    list.push_back(needed.Name);
    stack.push_back({&needed.DependIndexs, 0});
  }
}

void CustomMainManifest::Reset() {
  mAssetNameMap.clear();
  mAbDataMap.clear();
  ab_map_built_ = false;
  abInfos.clear();
  assets.clear();
}

}  // namespace Pexa::App
