/*
 * Brings the game's resources in as zip archives: it fetches a list, downloads the archives whose
 * local size differs from the listed one, and extracts those not yet recorded as extracted.
 * GetGameZipInfo leads through OnInfo and OnList to a report of what is to be fetched;
 * StartDownloadZip then reads the stored list again, downloads and goes on to DoUnZip.
 * GameZipCache supplies the selected version, the addresses and the selection. The preferences
 * keep the application version, the list's MD5 and the extraction record, which decide whether
 * cached files and earlier extractions still count. LIST_FILE_MODIFY carries the finding that the
 * list changed from OnList to the later start.
 */
#include "sdk/update/game_zip_sdk.h"

#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include "base/files.h"
#include "base/text.h"
#include "engine/host.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network.h"
#include "sdk/foundation/pexa_network_bean.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/record_store.h"
#include "sdk/update/game_patch_sdk.h"
#include "sdk/update/pexa_zip_helper.h"
#include "sdk/update/update_download.h"
#include "sdk/update/update_list.h"

namespace Pexa::PexaSpace {
namespace {

constexpr std::string_view kList = "zip_list_setting.txt";
// The list before the latest fetch, kept until the archives it lists differently are deleted.
constexpr std::string_view kPreviousList = "zip_list_setting.previous.txt";
constexpr std::string_view kInfoFailed = "GET_GAME_ZIP_UPDATE_INFO_FAILED";

// Part of the list and archive addresses, and the value whose change makes GameZipCache::Init
// empty the cache.
const std::string& AppVersion() { return Engine::GetHost().Info().app_version; }

// The archives at the top of the folder, any case of ".zip", that the record does not name, by
// name.
std::vector<std::string> UnextractedArchives(const fs::path& folder) {
  const std::set<std::string> recorded = PexaZipHelper::RecordedArchives();
  std::vector<std::string> archives;
  std::error_code error;
  // With the error code, a folder that is missing or cannot be opened gives an empty range and
  // thus no archives, where the plain constructor would throw.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // A file "A.ZIP" qualifies; a directory named "b.zip" does not, nor does an archive whose
    // exact file name is in the record.
    if (entry.is_regular_file(error) &&
        EqualsIgnoreCase(entry.path().extension().string(), ".zip") && !recorded.contains(name)) {
      archives.push_back(entry.path().string());
    }
  }
  // Directory iteration has no specified order; sorting makes the extraction order the same each
  // time.
  std::ranges::sort(archives);
  return archives;
}

// Keeps the current list aside before a new one replaces it, unless an earlier copy still waits,
// and tells whether the list may be replaced: without the copy, an archive that the new list gives
// another MD5 at the same size would never be fetched again.
bool KeepPreviousList(const std::string& cacheDir) {
  const std::string list = cacheDir + std::string(kList);
  const std::string previous = cacheDir + std::string(kPreviousList);
  // A copy still waiting means that its comparison was never finished. If list 2 replaced list 1
  // but was not compared, list 3 must still be compared with list 1, which the cached archives
  // came from; overwriting the copy with list 2 would hide changes made between 1 and 2.
  if (!FileExists(list) || FileExists(previous)) return true;
  try {
    // Written atomically because the mere existence of the copy blocks a new one: a half-written
    // file would be kept and compared as if it were the whole list.
    WriteFileAtomically(previous, ReadFile(list));
    return true;
  } catch (const std::exception& error) {
    Log::e(error.what());
    return false;
  }
}

// Deletes the local copy of every archive that the new list gives another MD5 than the previous
// one, then the previous list.
void DeleteChangedArchives(const std::string& cacheDir, const std::vector<DownloadBean>& listed) {
  const std::string previous = cacheDir + std::string(kPreviousList);
  if (!FileExists(previous)) return;
  std::map<std::string, std::string> md5s;
  try {
    for (ListEntry& entry : ParseList(ReadFile(previous), kTaggedMd5NameSize)) {
      // For a name listed twice, the last line's MD5 stands.
      md5s[entry.name] = std::move(entry.md5);
    }
  } catch (const UnreadableList&) {
    // Nothing to compare with: the sizes alone decide what is fetched again.
  }
  for (const DownloadBean& bean : listed) {
    const auto before = md5s.find(bean.name);
    // An archive unknown to the previous list is left alone, and letter case does not count: AB12
    // against ab12 keeps the file, AB12 against CD34 deletes it. Once deleted, the archive has no
    // size, so SelectNeeded picks it even if the new one is equally long.
    if (before != md5s.end() && !EqualsIgnoreCase(before->second, bean.md5)) {
      RemoveFile(bean.localPath);
    }
  }
  // Removed last, so that a run that stops within the loop leaves the copy and the comparison is
  // repeated next time.
  RemoveFile(previous);
}

}  // namespace

GameZipCache& GameZipCache::GetInstance() {
  static Engine::PerRun<GameZipCache> instance;
  return *instance;
}

// Ties the cache to the application version. The new version is not stored here but in OnList,
// once a list has arrived; a run that ends earlier finds the old value again and clears the cache
// once more. On a first start the stored version is empty, which also counts as different.
void GameZipCache::Init(const Json& cdns, std::string sub) {
  if (!rotation.Init(cdns, std::move(sub))) return;
  const std::string stored =
      PexaPrefs::Instance().GetString(GamePatchUtils::Local_Version, "").value_or("");
  Log::i("cache version:" + stored);
  Log::i("Application.version:" + AppVersion());
  if (stored != AppVersion()) {
    Log::i("GameZipCache version not same，delete all patch file ");
    // The current list and its kept copy lie in the same folder and go too, so the
    // KeepPreviousList call that follows in OnInfo finds nothing to keep.
    ClearCache();
  }
}

std::string GameZipCache::GetCacheDir() const { return PatchCacheDir(); }

// Application version 1.2 and hot version 7 give a path of "/1.2/7/GameRes/list.settings" on the
// server in use; the archives are addressed below the same GameRes folder.
std::string GameZipCache::GetSettingsUrl() const {
  return PexaUtils::ToUrl(fmt::format("{}/{}/{}/GameRes/list.settings?time={}", GetBaseCdn(),
                                      AppVersion(), rotation.GetHotVer().value_or(""),
                                      PexaUtils::GetTimestamp()));
}

std::string GameZipCache::GetZipUrl(std::string_view name) const {
  return ListedNameUrl(PexaUtils::ToUrl(fmt::format("{}/{}/{}/GameRes", GetBaseCdn(), AppVersion(),
                                                    rotation.GetHotVer().value_or(""))),
                       name);
}

std::optional<std::vector<DownloadBean>> GameZipCache::ParseListSetting() const {
  const std::string cacheDir = GetCacheDir();
  const std::string path = cacheDir + std::string(kList);
  if (!FileExists(path)) {
    Log::i("list.setting is not exist,so do not need download patch");
    return std::nullopt;
  }
  // Read and parse errors are logged and become an empty optional, the same result as for a
  // missing list. StartDownloadZip relies on this: it has no handler of its own and turns the
  // empty optional into a failure report.
  try {
    return ToBeans(
        ParseList(ReadFile(path), kTaggedMd5NameSize, "list.settings 解析出错"),
        [this](std::string_view name) { return GetZipUrl(name); }, cacheDir);
  } catch (const std::exception& error) {
    Log::e(error.what());
    return std::nullopt;
  }
}

std::optional<std::vector<DownloadBean>> GameZipCache::GetNeedDownloadZip(bool listModified) const {
  std::optional<std::vector<DownloadBean>> listed = ParseListSetting();
  if (!listed) return std::nullopt;
  return SelectNeeded(*listed, listModified);
}

// Decides by size alone; a changed MD5 at an equal size is handled beforehand by
// DeleteChangedArchives.
std::vector<DownloadBean> GameZipCache::SelectNeeded(const std::vector<DownloadBean>& listed,
                                                     bool listModified) {
  std::vector<DownloadBean> beans;
  for (const DownloadBean& bean : listed) {
    const std::optional<int64_t> size = FileSize(bean.localPath);
    // A missing file has no size and so never matches, not even a listed size of 0.
    if (size == bean.size) continue;
    // With 500 bytes listed and 300 on disk, the archive is selected either way, but the 300 bytes
    // are deleted only when the list has changed, since they may belong to the earlier archive.
    if (listModified && size) RemoveFile(bean.localPath);
    beans.push_back(bean);
  }
  return beans;
}

// Emptying the two preferences matters as much as deleting the folder: with no stored MD5 the next
// readable list counts as changed, and with no record its archives are extracted again.
void GameZipCache::ClearCache() {
  RemoveFolder(GetCacheDir());
  PexaPrefs& prefs = PexaPrefs::Instance();
  prefs.SetString(GameZipSDK::LIST_FILE_MD5_TAG, "");
  prefs.SetString(PexaZipHelper::DECOMPRESSED_FILES_TAG, "");
}

std::vector<std::string> GameZipCache::GetDecompressedFiles(std::string_view listStr) {
  return PexaZipHelper::GetDecompressedFiles(listStr);
}

GameZipSDK& GameZipSDK::GetInstance() {
  static Engine::PerRun<GameZipSDK> instance;
  return *instance;
}

std::string GameZipSDK::GetCacheDir() { return PatchCacheDir(); }

void GameZipSDK::GetGameZipInfo(std::string_view url, std::string_view zipVersion) {
  // Kept in the engine because OnInfo needs it only when the answer arrives. A second call
  // replaces it, and starting a new run silences the first answer, so the two do not mix.
  version = zipVersion;
  run_.Begin();
  PexaNetwork::Instance().DoGet(PexaUtils::ToUrl(url),
                                run_.Guard([this](const std::string& text) { OnInfo(text); }),
                                run_.Guard([this](const std::string& error) {
                                  listeners.Report(&GameZipListener::OnGameZipGetInfoFail, error);
                                }),
                                true, true);
}

void GameZipSDK::OnInfo(const std::string& text) {
  Log::i("OnInnerGetGameZipInfoSuc " + text);
  const PexaNetworkBean bean = PexaNetworkBean::Parse(text);
  if (!bean.IsSuccess()) {
    return listeners.Report(&GameZipListener::OnGameZipGetInfoFail, bean.GetMsg());
  }
  GameZipCache& cache = GameZipCache::GetInstance();
  try {
    const Json data = bean.GetData().value_or(Json());
    const Json& cdns = Member(data, "hot_update_url");
    // An absent or null member is an error, while a value of another type than an array is passed
    // on as null and left to the rotation to judge.
    if (cdns.is_null()) throw FormatError("the update information lacks \"hot_update_url\"");
    cache.Init(cdns.is_array() ? cdns : Json(), version);
  } catch (const std::exception& error) {
    Log::e(error.what());
    return listeners.Report(&GameZipListener::OnGameZipGetInfoFail, std::string(kInfoFailed));
  }
  // No usable version is not a failure: the listeners get a success with size 0 and count 0, and
  // no list is fetched.
  if (!cache.IsInit()) {
    return listeners.Report(&GameZipListener::OnGameZipGetInfoSuc, GetCacheDir(), 0, 0);
  }
  // Has to precede the download, which writes to the path of the current list; afterwards the old
  // MD5s would be gone.
  if (!KeepPreviousList(GetCacheDir())) {
    return listeners.Report(&GameZipListener::OnGameZipGetInfoFail, std::string(kInfoFailed));
  }
  PexaNetwork::Instance().DoDownload(
      cache.GetSettingsUrl(), GetCacheDir() + std::string(kList), nullptr,
      run_.Guard([this](const std::string& path) { OnList(path); }),
      run_.Guard([this](const std::string& error) {
        listeners.Report(&GameZipListener::OnGameZipDownloadListFail, error);
      }));
}

void GameZipSDK::OnList(const std::string& path) {
  Log::i("OnDownloadListSettingSuc " + path);
  GameZipCache& cache = GameZipCache::GetInstance();
  PexaPrefs& prefs = PexaPrefs::Instance();
  std::optional<std::vector<DownloadBean>> listed;
  try {
    // From here on the cache belongs to this application version, so the next Init no longer
    // clears it.
    prefs.SetString(GamePatchUtils::Local_Version, AppVersion());
    // A list that cannot be read changes nothing of what the one before it left.
    listed = cache.ParseListSetting();
    const std::string md5 = PexaUtils::GetMD5HashFromFile(path, false);
    if (listed && prefs.GetString(LIST_FILE_MD5_TAG, "") != md5) {
      // By the time StartDownloadZip runs, the stored MD5 equals the new one, so the change can't
      // be found out again; the flag hands it on.
      LIST_FILE_MODIFY = true;
      // The extraction record is reset before the new MD5 is kept: were it the other way round, a
      // kill or a failed write between the two would leave the old archives recorded as extracted.
      prefs.SetString(PexaZipHelper::DECOMPRESSED_FILES_TAG, md5);
      prefs.SetString(LIST_FILE_MD5_TAG, md5);
    }
    // Must run before SelectNeeded, which notices a changed archive of equal size only because its
    // file is gone. A failure here discards the list and is reported, and the copy stays for
    // another attempt.
    if (listed) DeleteChangedArchives(GetCacheDir(), *listed);
  } catch (const std::exception& error) {
    Log::e(error.what());
    listed.reset();
  }
  if (!listed) {
    return listeners.Report(&GameZipListener::OnGameZipGetInfoFail,
                            std::string("list.setting 文件错误"));
  }
  const std::vector<DownloadBean> beans = GameZipCache::SelectNeeded(*listed, LIST_FILE_MODIFY);
  int64_t total = TotalSize(beans);
  Log::i("需下载zip包大小={}  存储路径：{}", total, GetCacheDir());
  const std::string record =
      prefs.GetString(PexaZipHelper::DECOMPRESSED_FILES_TAG, "").value_or("");
  // Covers archives that are all downloaded but not all extracted. With a.zip of 300 bytes and
  // b.zip of 200 both present and b.zip unextracted, the report says 500 bytes and count 0, so
  // listeners can tell that work remains; StartDownloadZip then goes straight to the extraction.
  if (total <= 0 && !record.empty() && !UnextractedArchives(GetCacheDir()).empty()) {
    total += TotalSize(*listed);
  }
  listeners.Report(&GameZipListener::OnGameZipGetInfoSuc, GetCacheDir(), total,
                   static_cast<int64_t>(beans.size()));
}

void GameZipSDK::StartDownloadZip() {
  using L = GameZipListener;
  GameZipCache& cache = GameZipCache::GetInstance();
  if (!cache.IsInit()) {
    return listeners.Report(&L::OnGameZipDownloadFail, std::string("未获取大小包信息"));
  }
  // Selects afresh instead of reusing the result of OnList, so an archive completed since then is
  // not fetched again.
  std::optional<std::vector<DownloadBean>> beans = cache.GetNeedDownloadZip(LIST_FILE_MODIFY);
  if (!beans) return listeners.Report(&L::OnGameZipDownloadFail, std::string("解析文件异常"));
  needDownloadBeans = std::move(*beans);
  // Nothing to download still leads to the extraction, as an earlier run may have ended between
  // the two.
  if (needDownloadBeans.empty()) {
    listeners.Report(&L::OnGameZipDownloadSuc, GetCacheDir());
    return DoUnZip(GetCacheDir());
  }
  DownloadCallbacks callbacks{
      .onSuc =
          [this](const std::string& saveDir) {
            listeners.Report(&L::OnGameZipDownloadSuc, GetCacheDir());
            std::string folder = saveDir;
            if (folder.ends_with('/')) folder.pop_back();
            DoUnZip(folder);
          },
      .onIng =
          [this](int64_t size, int64_t total, int64_t count, int64_t totalCount, int64_t speed) {
            listeners.Report(&L::OnGameZipDownloading, size, total, count, totalCount, speed);
          },
      .onError =
          [this](const std::string& msg) { listeners.Report(&L::OnGameZipDownloadFail, msg); },
  };
  if (!StartDownloadTask(GetCacheDir(), needDownloadBeans, std::move(callbacks), kWorkers)) {
    listeners.Report(&L::OnGameZipDownloadFail, std::string(kDownloadRefused));
  }
}

// The start is reported before the folder is searched, so listeners see a start and then a success
// even when nothing needs extracting.
void GameZipSDK::DoUnZip(const std::string& resDir) {
  using L = GameZipListener;
  listeners.Report(&L::OnResStartDecompress);
  std::vector<std::string> archives = UnextractedArchives(resDir);
  if (archives.empty()) {
    Log::i("没有文件需要解压");
    return listeners.Report(&L::OnResDecompressSuc, resDir);
  }
  // These callbacks are not guarded by run_, nor are those of the download: a new information
  // request does not silence an extraction that is under way.
  PexaZipHelper::Instance().UnZipFiles(
      std::move(archives), false,
      [this](int64_t decomSize, int64_t totalSize) {
        listeners.Report(&L::OnResDecompressIng, decomSize, totalSize);
      },
      [this](const std::string& path) { listeners.Report(&L::OnResDecompressSuc, path); },
      [this](const std::string& msg) { listeners.Report(&L::OnResDecompressFail, msg); });
}

// The overrides from here on let the engine be called as a listener itself. Each hands its call to
// the registered listeners through Fan; the failures of the information and of the download are
// logged first.
void GameZipSDK::OnGameZipGetInfoSuc(const std::string& path, int64_t totalSize,
                                     int64_t totalCount) {
  listeners.Fan(&GameZipListener::OnGameZipGetInfoSuc, path, totalSize, totalCount);
}
void GameZipSDK::OnGameZipGetInfoFail(const std::string& msg) {
  Log::i("get GameRes info failed " + msg);
  listeners.Fan(&GameZipListener::OnGameZipGetInfoFail, msg);
}
void GameZipSDK::OnGameZipDownloadListFail(const std::string& msg) {
  listeners.Fan(&GameZipListener::OnGameZipDownloadListFail, msg);
}
void GameZipSDK::OnGameZipDownloadSuc(const std::string& path) {
  listeners.Fan(&GameZipListener::OnGameZipDownloadSuc, path);
}
void GameZipSDK::OnGameZipDownloading(int64_t downloadSize, int64_t totalSize,
                                      int64_t downloadCount, int64_t totalCount, int64_t speed) {
  listeners.Fan(&GameZipListener::OnGameZipDownloading, downloadSize, totalSize, downloadCount,
                totalCount, speed);
}
void GameZipSDK::OnGameZipDownloadFail(const std::string& msg) {
  Log::i("download GameRes zip failed " + msg);
  listeners.Fan(&GameZipListener::OnGameZipDownloadFail, msg);
}
void GameZipSDK::OnResStartDecompress() { listeners.Fan(&GameZipListener::OnResStartDecompress); }
void GameZipSDK::OnResDecompressIng(int64_t decomSize, int64_t totalSize) {
  listeners.Fan(&GameZipListener::OnResDecompressIng, decomSize, totalSize);
}
void GameZipSDK::OnResDecompressSuc(const std::string& path) {
  listeners.Fan(&GameZipListener::OnResDecompressSuc, path);
}
void GameZipSDK::OnResDecompressFail(const std::string& msg) {
  listeners.Fan(&GameZipListener::OnResDecompressFail, msg);
}

}  // namespace Pexa::PexaSpace
