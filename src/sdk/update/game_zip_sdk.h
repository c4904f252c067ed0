// The resource packages: whole zip archives listed per application version and package version
// on the content servers, fetched into the hot update's cache folder and then extracted, each
// archive once, as the extraction record says (see pexa_zip_helper.h).
//
// Reports go to the listeners: the information (1801, 1802, 1803), then, after StartDownloadZip,
// the download (1902 progress, 1901 or 1903) and the extraction (2102, 2104 progress, 2101 or
// 2103). An archive is fetched again when its local copy is missing, of another size, or listed
// with another MD5 than in the previous package list.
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

// The content servers of the resource packages and the local package list.
class GameZipCache {
 public:
  static GameZipCache& GetInstance();

  // Takes the servers and the package version; when the application version differs from the
  // one of the last list download, clears the cache first.
  void Init(const Json& cdns, std::string sub);
  bool IsInit() const { return rotation.IsInit(); }
  std::string GetBaseCdn() const { return rotation.GetBaseCdn(); }
  std::string GetCacheDir() const;
  // The package list's address, with a fresh time query that defeats caches.
  std::string GetSettingsUrl() const;
  std::string GetZipUrl(std::string_view name) const;

  // The archives of the local list, or none when it is missing or cannot be read, or no line of it
  // names an archive.
  std::optional<std::vector<DownloadBean>> ParseListSetting() const;
  // The listed archives whose local copy is missing or of another size; after the package list
  // changed, a copy of another size is deleted. None when the list gives none.
  std::optional<std::vector<DownloadBean>> GetNeedDownloadZip(bool listModified) const;
  static std::vector<DownloadBean> SelectNeeded(const std::vector<DownloadBean>& listed,
                                                bool listModified);

  // Deletes the cache folder and empties the list's MD5 and the extraction record.
  void ClearCache();

  // The pieces of the record text; none for the empty text.
  static std::vector<std::string> GetDecompressedFiles(std::string_view listStr);

  int32_t RequestCount() const { return rotation.RequestCount(); }

 private:
  friend class Engine::PerRun<GameZipCache>;
  GameZipCache() = default;

  CdnRotation rotation;
};

class GameZipSDK : public GameZipListener {
 public:
  static constexpr std::string_view LIST_FILE_MD5_TAG = "zip_list_md5";
  static constexpr int32_t kWorkers = 5;

  static GameZipSDK& GetInstance();

  void SetListener(std::shared_ptr<GameZipListener> listener) {
    listeners.SetListener(std::move(listener));
  }
  void RemoveListener(const std::shared_ptr<GameZipListener>& listener) {
    listeners.RemoveListener(listener);
  }
  static std::string GetCacheDir();

  // Asks for the update information at `url` for the package version `version`, fetches the
  // package list and reports what to fetch.
  void GetGameZipInfo(std::string_view url, std::string_view version);
  // Fetches what the list needs, then extracts.
  void StartDownloadZip();
  // Extracts every archive at the top of the folder that the record does not name.
  void DoUnZip(const std::string& resDir);

  // Set once a fetched package list differed from the one before; stays set.
  static bool ListFileModify() { return LIST_FILE_MODIFY; }

  void OnGameZipGetInfoSuc(const std::string& path, int64_t totalSize, int64_t totalCount) override;
  void OnGameZipGetInfoFail(const std::string& msg) override;
  void OnGameZipDownloadListFail(const std::string& msg) override;
  void OnGameZipDownloadSuc(const std::string& path) override;
  void OnGameZipDownloading(int64_t downloadSize, int64_t totalSize, int64_t downloadCount,
                            int64_t totalCount, int64_t speed) override;
  void OnGameZipDownloadFail(const std::string& msg) override;
  void OnResStartDecompress() override;
  void OnResDecompressIng(int64_t decomSize, int64_t totalSize) override;
  void OnResDecompressSuc(const std::string& path) override;
  void OnResDecompressFail(const std::string& msg) override;

 private:
  friend class Engine::PerRun<GameZipSDK>;
  GameZipSDK() = default;

  void OnInfo(const std::string& text);
  void OnList(const std::string& path);

  ListenerFanOut<GameZipListener> listeners{*this};
  std::string version;
  std::vector<DownloadBean> needDownloadBeans;
  LatestRun run_;  // of the information requests
  static inline bool LIST_FILE_MODIFY = false;
  static inline const Engine::RestoredAtEnd kept{LIST_FILE_MODIFY};
};

}  // namespace Pexa::PexaSpace
