// The directory download: one named folder of files from a content server, kept current in the
// persistent data folder's "PexaGameDownload". The list lies at an address that the caller gives;
// its files lie beside it. A file counts as present only when its size matches the list and a
// record of the same directory holds the listed MD5.
//
// Reports go to the listeners: the list step (2701, 2702, 2703), then, after StartDownload,
// progress and the end (2801 or 2803). A list belongs to the directory and the server of the list
// step that computed it: a new list step drops the list before it begins, and one that fails
// leaves none, so a start never fetches one directory's files under another's name. A download
// keeps the directory and the list it started with, whatever later list steps bring.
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
#include "sdk/update/update_listeners.h"

namespace Pexa::PexaSpace {

class GameDownloadSDK : public GameDownloadListener {
 public:
  static constexpr std::string_view kInformFirst = "开始下载之前，请先调用GetDownloadInfo接口";

  static GameDownloadSDK& GetInstance();

  void SetListener(std::shared_ptr<GameDownloadListener> listener) {
    listeners.SetListener(std::move(listener));
  }
  void RemoveListener(const std::shared_ptr<GameDownloadListener>& listener) {
    listeners.RemoveListener(listener);
  }

  // A folder URL and a directory are held, and a list step computed what to fetch.
  bool IsInit() const;

  // Fetches the list at `cdn` into the directory `inputDir` and reports what it needs. A
  // directory name that leaves the root is refused with 2702, an address without "/" with 2703.
  void GetDownloadInfo(std::string_view cdn, std::string_view inputDir);
  // Fetches the needed files with so many workers, at least 1.
  void StartDownload(int32_t threads);

  // The folder URL and the directory of the latest list step, which the list step's evaluation
  // reads.
  static const std::string& BaseCdn() { return baseCdn; }
  static const std::string& Dir() { return dir; }
  const std::string& DownloadUrl() const { return downloadUrl; }

  void OnGetDownloadInfoSuc(const std::string& path, int64_t totalSize,
                            int64_t totalCount) override;
  void OnGetDownloadListFail(const std::string& msg) override;
  void OnGetDownloadInfoFail(const std::string& msg) override;
  void OnDownloadSuc(const std::string& path) override;
  void OnDownloading(int64_t downloadSize, int64_t totalSize, int64_t downloadCount,
                     int64_t totalCount, int64_t speed) override;
  void OnDownloadFail(const std::string& msg) override;

 private:
  friend class Engine::PerRun<GameDownloadSDK>;
  GameDownloadSDK() = default;

  void OnDownloadListSettingsSuc(const std::string& path);

  // The files that a list step found needed, with the directory they are fetched into.
  struct NeededFiles {
    std::string dir;
    std::vector<DownloadBean> beans;
  };

  ListenerFanOut<GameDownloadListener> listeners{*this};
  std::optional<NeededFiles> requireDownloadBeans;
  std::string downloadUrl;
  LatestRun run_;  // of the list steps
  static inline std::string baseCdn;
  static inline std::string dir;
  static inline const Engine::RestoredAtEnd kept{baseCdn, dir};
};

namespace GameDownloadUtils {

inline constexpr std::string_view CACHE_DIR = "PexaGameDownload";
inline constexpr std::string_view LIST_SETTING = "list-setting.txt";

// The root folder, with "/" at its end, created when missing.
std::string GetCacheDir();
// The folder of a directory below the root; none when the name leaves the root.
std::optional<std::string> DirFolder(std::string_view inputDir);
std::string GetDownloadUrl(std::string_view name);

// The files of the current directory's list, or none when there is no list. Throws IoError when
// it cannot be read and UnreadableList when no line of it names a file.
std::optional<std::vector<DownloadBean>> ParseListSetting();
// The listed files that are missing, of another size or not recorded with the listed MD5; the
// local copy of each is deleted, and so is a record that no longer holds. Reads the records once.
// Throws as ParseListSetting does, before anything is deleted.
std::vector<DownloadBean> GetNeedDownloadPatch();

// Deletes a directory's files and records, or, for the empty name, every directory's. A name
// that leaves the root is refused with an error log.
void ClearCache(std::string_view dir);

}  // namespace GameDownloadUtils

}  // namespace Pexa::PexaSpace
