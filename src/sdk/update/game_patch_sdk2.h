// The hot update of the second list generation, which the game runs at every start. The update
// information names the content servers and the hot version; the engine fetches the version's
// list archive "listsetting/VERSION/listsetting.zip" from the server in use, extracts its
// "listsetting" into the cache folder, removes the recorded files that the list no longer names,
// and fetches every listed file that the application does not carry itself and that is not
// recorded and present. It decides by name alone: a file whose content changes needs a new name.
//
// Reports go to the listeners (see update_listeners.h): the information (1001, 1002, 1003), then,
// after StartHotUpdate, progress and the end (1101 or 1103). A start succeeds only on a list that
// the latest information request computed. A download keeps the hot version and the list it
// started with, whatever later requests bring.
//
// Main thread. The engine lives until the Runtime ends.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run_state.h"
#include "sdk/foundation/download_task.h"
#include "sdk/update/update_info.h"
#include "sdk/update/update_list.h"
#include "sdk/update/update_listeners.h"

namespace Pexa::PexaSpace {

class GamePatchSDK2 : public GamePatchEngine<GamePatchListener2> {
 public:
  static constexpr std::string_view LIST_FILE_MD5_TAG = "LIST_FILE_MD5_TAG";
  static constexpr int32_t kWorkers = 5;

  static GamePatchSDK2& GetInstance();

  static std::string GetCacheDir();

  // Asks for the update information at `url` with the common parameters, and computes what to
  // fetch.
  void GetGamePatchInfo(std::string_view url);
  // Fetches the computed list with five workers.
  void StartHotUpdate();

  // Whether a download task of this engine runs.
  static bool IsDowning() { return isDowning; }
  // The list the latest information request computed; none before one, after a failed one and
  // after a download ended.
  const std::optional<std::vector<DownloadBean>>& NeedDownloadBeans() const {
    return needDownloadBeans;
  }
  // The content servers and the hot version of the latest selection.
  const CdnRotation& GamePatchCache2() const { return cdns_; }

  void OnDownloadgamePatching(const std::optional<std::string>& hotVer, int64_t downloadSize,
                              int64_t totalSize, int64_t downloadCount, int64_t totalCount,
                              int64_t speed) override;

 private:
  friend class Engine::PerRun<GamePatchSDK2>;
  GamePatchSDK2() = default;

  void OnInfo(const std::string& text);
  void DownloadListArchive();
  void OnListArchive(const std::string& path);
  void OnList();
  void ReportList(std::vector<DownloadBean> beans);
  void ReportNothingToFetch();
  void ListFailed(const std::string& msg);

  CdnRotation cdns_;
  std::optional<std::vector<DownloadBean>> needDownloadBeans;
  LatestRun run_;  // of the information requests
  static inline bool isDowning = false;
  static inline const Engine::RestoredAtEnd kept{isDowning};
};

// The second generation's paths, list parsing and selection.
namespace GamePatchUtils2 {

std::string GetCacheDir();
// The list archive's address on the server in use.
std::string GetSettingUrl();
std::string GetPatchUrl(std::string_view name);
// "listsetting" in the streaming-assets folder: the files that the application carries.
std::string GetPackageListPath();

// The list's files by name, in list order, the last line of a name winning; with iscdn each gets
// its address, with ispath its local path (else both are empty). Throws IoError when the file
// cannot be read and UnreadableList when no line of it names a file.
std::vector<DownloadBean> ParseText(std::string_view text, bool iscdn, bool ispath);
std::vector<DownloadBean> ParseListSettingToDic(const std::string& path, bool iscdn, bool ispath);
// The same files in file order, a name listed twice given twice.
std::vector<DownloadBean> ParseListSetting(const std::string& path, bool iscdn, bool ispath);

// The list parsed last.
const std::vector<DownloadBean>& WebAllBeans();

// Deletes the file and the record of every recorded name that the list lacks.
void DeleteOverFiles(const std::vector<DownloadBean>& webAllBeans);

// Receives the files to fetch.
using PatchCallBack = std::function<void(std::vector<DownloadBean> beans)>;
// Receives why they could not be chosen.
using OnListFail = std::function<void(const std::string& msg)>;

// Chooses what to fetch from the extracted list: parses it into the list parsed last, deletes
// the recorded files that it no longer names, reads the list that the application carries, and
// hands what is to fetch to `getFinish` in a later frame. A list that is missing or cannot be
// read goes to `onFail` before anything is deleted, with kUnreadableList for one that names no
// file; so do records that cannot be read or written. A packaged list that cannot be read counts
// as empty.
void GetNeedDownloadPatch(PatchCallBack getFinish, OnListFail onFail);

// The listed files to fetch: neither carried by the application nor recorded and present. A file
// in the way of one is deleted. Reads the records once.
std::vector<DownloadBean> GetDownloadBeans(const std::vector<DownloadBean>& webAllBeans,
                                           const std::set<std::string>& localAllBeans);

// Deletes the records, the list's MD5, the installed hot version and the cache folder.
void ClearCache();

}  // namespace GamePatchUtils2

}  // namespace Pexa::PexaSpace
