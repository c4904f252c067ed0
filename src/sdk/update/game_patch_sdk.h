// The hot update of the first list generation. It shares the update information, the force
// check, the server rotation, the cache folder and the records with the second generation, but
// takes the last hot version listed for the application's own version, fetches a plain-text list
// "APP/HOT/GameRes/list.settings" and checks each listed file by its size and its recorded MD5.
//
// Reports go to the listeners: the information (1001, 1002, 1003), then, after StartHotUpdate,
// progress and the end (1101 or 1103). A start succeeds only on a list that the latest
// information request computed; a download keeps the hot version and list it started with.
//
// Main thread. The engine lives until the Runtime ends.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run_state.h"
#include "sdk/foundation/download_task.h"
#include "sdk/update/update_info.h"
#include "sdk/update/update_listeners.h"

namespace Pexa::PexaSpace {

class GamePatchSDK : public GamePatchEngine<GamePatchListener> {
 public:
  static constexpr int32_t kWorkers = 5;

  static GamePatchSDK& GetInstance();

  static std::string GetCacheDir();

  // Asks for the update information at `url`, as it stands, and computes what to fetch.
  void GetGamePatchInfo(std::string_view url);
  void StartHotUpdate();

  // The content servers and the hot version of the latest selection.
  const CdnRotation& GamePatchCache() const { return cdns_; }

  void OnDownloadGamePatching(const std::optional<std::string>& hotVer, int64_t downloadSize,
                              int64_t totalSize, int64_t downloadCount, int64_t totalCount,
                              int64_t speed) override;

 private:
  friend class Engine::PerRun<GamePatchSDK>;
  GamePatchSDK() = default;

  void OnInfo(const std::string& text);
  void OnList(const std::string& path);
  void ReportList(int64_t totalSize, int64_t totalCount);

  CdnRotation cdns_;
  std::optional<std::vector<DownloadBean>> requireDownloadBeans;
  LatestRun run_;  // of the information requests
};

namespace GamePatchUtils {

inline constexpr std::string_view CACHE_DIR = "PexaGamePatch";
inline constexpr std::string_view LIST_SETTING = "list-setting.txt";
inline constexpr std::string_view Local_Version = "pexa-local-version";
inline constexpr std::string_view LOCAL_HOT_VERSION = kLocalHotVersionKey;

std::string GetCacheDir();
// The list's address, with a fresh time query that defeats caches.
std::string GetSettingUrl();
std::string GetPatchUrl(std::string_view name);

// The files of the local list in list order, or none when there is no list. Throws IoError when
// it cannot be read and UnreadableList when no line of it names a file.
std::optional<std::vector<DownloadBean>> ParseListSetting();

// The listed files whose local copy is missing, of another size, or not recorded with the listed
// MD5 (in either case); the copy of each is deleted. Reads the records once. Throws as
// ParseListSetting does, before anything is deleted.
std::vector<DownloadBean> GetNeedDownloadPatch();

// Deletes the installed hot version, the cache folder and the records.
void ClearCache();

}  // namespace GamePatchUtils

}  // namespace Pexa::PexaSpace
