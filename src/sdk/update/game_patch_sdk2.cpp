/*
 * Turns the update information into a list of files to fetch, downloads them and installs the hot
 * version. An information request runs as a chain of callbacks: the answer selects servers and
 * version, the zipped list is downloaded and extracted, and the files to fetch are chosen, stored
 * in needDownloadBeans and reported. Every link of that chain is wrapped in run_.Guard, so an
 * answer to an older request cannot overwrite the result of a newer one. StartHotUpdate is a
 * separate step that needs the stored list. The free functions build their addresses from the
 * engine's rotation and share webAllBeans between parsing and selection.
 */
#include "sdk/update/game_patch_sdk2.h"

#include <exception>
#include <utility>

#include "base/files.h"
#include "engine/host.h"
#include "engine/run_state.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/record_store.h"
#include "sdk/update/pexa_zip_helper.h"
#include "sdk/update/update_download.h"

namespace Pexa::PexaSpace {
namespace {

constexpr std::string_view kListArchive = "listsetting.zip";
constexpr std::string_view kList = "listsetting";

// Filled when the extracted list is parsed and read again by the selection, which runs in a later
// callback, so it cannot be a local of GetNeedDownloadPatch.
std::vector<DownloadBean> webAllBeans;
const Engine::RestoredAtEnd kept{webAllBeans};

// The utilities are free functions and reach the rotation through the engine, so the addresses
// they build follow whatever version OnInfo selected last.
const CdnRotation& Cdns() { return GamePatchSDK2::GetInstance().GamePatchCache2(); }

}  // namespace

GamePatchSDK2& GamePatchSDK2::GetInstance() {
  static Engine::PerRun<GamePatchSDK2> instance;
  return *instance;
}

std::string GamePatchSDK2::GetCacheDir() { return PatchCacheDir(); }

// Begin comes before the guards are made, so that they belong to the new run and callbacks of an
// earlier request fall silent. The old list is dropped at once: until this request has produced
// its own, StartHotUpdate has nothing to start on.
void GamePatchSDK2::GetGamePatchInfo(std::string_view url) {
  run_.Begin();
  needDownloadBeans.reset();
  PexaNetwork::Instance().DoGet(
      PexaUtils::ToUrl(url), run_.Guard([this](const std::string& text) { OnInfo(text); }),
      run_.Guard([this](const std::string& error) {
        Log::w("OnGetHotUpdateFail" + error);
        listeners.Report(&GamePatchListener2::OnGetGamePatchInfoFail, error);
      }),
      true, true);
}

void GamePatchSDK2::OnInfo(const std::string& text) {
  const HotUpdateAnswer answer = ReadHotUpdateAnswer(text);
  if (answer.outcome == HotUpdateAnswer::Outcome::Failed) {
    return listeners.Report(&GamePatchListener2::OnGetGamePatchInfoFail, answer.message);
  }
  // The run ends here without fetching a list; needDownloadBeans stays unset, so a later
  // StartHotUpdate cannot begin a download.
  if (answer.outcome == HotUpdateAnswer::Outcome::ForceUpdate) return;
  try {
    // The first entry with a non-empty sub version wins and the rest are not looked at: for the
    // subs "", "7" and "9" the rotation is initialised with "7".
    for (const HotVersionEntry& entry : answer.versions) {
      const std::string main = entry.Main();
      const std::string sub = entry.Sub();
      Log::i("find cur version hot update   main:{} sub:{}", main, sub);
      if (!sub.empty()) {
        cdns_.Init(answer.cdns, sub);
        break;
      }
    }
  } catch (const std::exception& error) {
    Log::e(error.what());
    return listeners.Report(&GamePatchListener2::OnGetGamePatchInfoFail,
                            std::string(kUpdateInfoFailed));
  }
  if (!cdns_.IsInit()) {
    Log::w("cur version is not have hot update");
    return ReportNothingToFetch();
  }
  Log::w("download list.setting");
  Log::w(GamePatchUtils2::GetSettingUrl());
  DownloadListArchive();
}

// Leaves an engaged but empty list, which differs from an unset one: unset means that no list has
// been computed.
void GamePatchSDK2::ReportNothingToFetch() {
  needDownloadBeans.emplace();
  listeners.Report(&GamePatchListener2::OnGetGamePatchInfoSuc, cdns_.GetHotVer(), GetCacheDir(), 0,
                   0, cdns_.GetCDNCount(), cdns_.GetCurrCDN());
}

// Failures from the archive download onward meet here: the download itself, hashing or file
// errors, the extraction and the selection. Unsetting the list keeps a start from using a partial
// result.
void GamePatchSDK2::ListFailed(const std::string& msg) {
  needDownloadBeans.reset();
  listeners.Report(&GamePatchListener2::OnGetGamePatchDownloadListFail, msg);
}

void GamePatchSDK2::DownloadListArchive() {
  PexaNetwork::Instance().DoDownload(
      GamePatchUtils2::GetSettingUrl(), GetCacheDir() + std::string(kListArchive), nullptr,
      run_.Guard([this](const std::string& path) { OnListArchive(path); }),
      run_.Guard([this](const std::string& error) {
        Log::w("OnDownloadListSettingFail: 下载补丁配置文件失败");
        ListFailed(error);
      }));
}

void GamePatchSDK2::OnListArchive(const std::string& path) {
  Log::w("OnDownloadListSettingSuc:" + path);
  try {
    // The MD5 is that of the archive, not of the list inside, and is written only when it differs.
    // An equal MD5 does not shorten the run: the list is extracted and compared with the files
    // either way.
    const std::string md5 = PexaUtils::GetMD5HashFromFile(path, false);
    PexaPrefs& prefs = PexaPrefs::Instance();
    if (prefs.GetString(LIST_FILE_MD5_TAG, "") != md5) prefs.SetString(LIST_FILE_MD5_TAG, md5);
    // The list of an earlier run must never stand in for this one.
    RemoveFile(GetCacheDir() + std::string(kList));
  } catch (const std::exception& error) {
    Log::e(error.what());
    return ListFailed(error.what());
  }
  Log::i("GetNeedDownloadPatch");
  // With the old list already deleted, an archive that extracts without error but holds no
  // "listsetting" is caught by the existence check in GetNeedDownloadPatch.
  PexaZipHelper::Instance().UnZipFiles({path}, false, nullptr,
                                       run_.Guard([this](const std::string&) {
                                         Log::i("GetNeedDownloadPatch unzip success");
                                         OnList();
                                       }),
                                       run_.Guard([this](const std::string& msg) {
                                         Log::w("listsetting.zip unzip failed");
                                         ListFailed(msg);
                                       }));
}

void GamePatchSDK2::OnList() {
  GamePatchUtils2::GetNeedDownloadPatch(
      run_.Guard([this](std::vector<DownloadBean> beans) { ReportList(std::move(beans)); }),
      run_.Guard([this](const std::string& msg) { ListFailed(msg); }));
}

// Size and count are taken before the beans are moved away, as the vector can't be relied on
// afterwards. The list is stored before the report, so a listener that starts the update from
// within it finds the list in place.
void GamePatchSDK2::ReportList(std::vector<DownloadBean> beans) {
  const int64_t total = TotalSize(beans);
  const auto count = static_cast<int64_t>(beans.size());
  needDownloadBeans = std::move(beans);
  listeners.Report(&GamePatchListener2::OnGetGamePatchInfoSuc, cdns_.GetHotVer(), GetCacheDir(),
                   total, count, cdns_.GetCDNCount(), cdns_.GetCurrCDN());
}

void GamePatchSDK2::StartHotUpdate() {
  using L = GamePatchListener2;
  if (!cdns_.IsInit()) {
    return listeners.Report(&L::OnGetGamePatchInfoFail, std::string(kInformHotUpdateFirst));
  }
  // A reference into cdns_, but the callbacks below capture it by copy. A later request that
  // selects another version therefore does not change what this download installs and reports.
  const std::optional<std::string>& hotVer = cdns_.GetHotVer();
  if (needDownloadBeans && needDownloadBeans->empty()) {
    Log::w("all patch file is download!!!");
    return listeners.Report(&L::OnDownloadGamePatchSuc, hotVer, GetCacheDir());
  }
  // Tested before the unset list: when a newer request has dropped the list during a download, the
  // caller is told of the running download and not to ask for information first.
  if (isDowning) {
    Log::w("file isdowning");
    return listeners.Report(&L::OnGetGamePatchInfoFail, std::string("正在下载！"));
  }
  if (!needDownloadBeans) {
    return listeners.Report(&L::OnGetGamePatchInfoFail, std::string(kInformHotUpdateFirst));
  }
  // A list that a newer request computed is not this download's to drop.
  const auto end = run_.Guard([this] { needDownloadBeans.reset(); });
  DownloadCallbacks callbacks{
      .onSuc =
          [this, hotVer, end](const std::string& saveDir) {
            // Cleared before the reports, so that a listener that asks IsDowning sees the download
            // as over.
            isDowning = false;
            // Fetched files alone are not a success: when the hot version cannot be installed, the
            // listeners get the failure and no success follows.
            if (const std::optional<std::string> failure = InstallHotVersion(hotVer)) {
              listeners.Report(&L::OnDownloadGamePatchFail, *failure);
              return end();
            }
            Log::w("download patch suc,path=" + saveDir);
            listeners.Report(&L::OnDownloadGamePatchSuc, hotVer, GetCacheDir());
            end();
          },
      .onIng =
          [this, hotVer](int64_t size, int64_t total, int64_t count, int64_t totalCount,
                         int64_t speed) {
            listeners.Report(&L::OnDownloadgamePatching, hotVer, size, total, count, totalCount,
                             speed);
          },
      .onError =
          [this, end](const std::string& msg) {
            isDowning = false;
            Log::w("download patch failed " + msg);
            listeners.Report(&L::OnDownloadGamePatchFail, msg);
            end();
          },
      .onFile =
          [](const DownloadBean& bean) {
            // Files are recorded one by one, not at the end. If a download of 100 files breaks
            // after 30 were recorded, the next selection from the same list skips those 30 while
            // they are present and returns the other 70.
            PexaHotUpdateDBUtl::Instance().Insert(bean.name, bean.md5, bean.size, "");
          },
  };
  // Set before the task starts, so that a callback arriving during the call can clear it; set
  // afterwards, it would overwrite that. A refused start takes it back.
  isDowning = true;
  if (!StartDownloadTask(GetCacheDir(), *needDownloadBeans, std::move(callbacks), kWorkers)) {
    isDowning = false;
    listeners.Report(&L::OnDownloadGamePatchFail, std::string(kDownloadRefused));
  }
}

// The engine implements the listener interface itself; a call made on it is handed to the
// registered listeners through Fan, while its own events go out through Report.
void GamePatchSDK2::OnDownloadgamePatching(const std::optional<std::string>& hotVer,
                                           int64_t downloadSize, int64_t totalSize,
                                           int64_t downloadCount, int64_t totalCount,
                                           int64_t speed) {
  listeners.Fan(&GamePatchListener2::OnDownloadgamePatching, hotVer, downloadSize, totalSize,
                downloadCount, totalCount, speed);
}

namespace GamePatchUtils2 {

std::string GetCacheDir() { return PatchCacheDir(); }

// For base address B and hot version 12, the text given to ToUrl is
// "B/listsetting/12/listsetting.zip".
std::string GetSettingUrl() {
  return PexaUtils::ToUrl(fmt::format("{}/listsetting/{}/{}", Cdns().GetBaseCdn(),
                                      Cdns().GetHotVer().value_or(""), kListArchive));
}

std::string GetPatchUrl(std::string_view name) { return ListedNameUrl(Cdns().GetBaseCdn(), name); }

std::string GetPackageListPath() {
  return PexaUtils::ToLocalPath(
      fmt::format("{}/{}", Engine::GetHost().Info().streaming_assets_folder.string(), kList));
}

namespace {

std::vector<DownloadBean> Beans(const std::vector<ListEntry>& entries, bool iscdn, bool ispath) {
  std::vector<DownloadBean> beans = ToBeans(entries, iscdn ? NameUrl(GetPatchUrl) : NameUrl(),
                                            ispath ? GetCacheDir() : std::string());
  // Clears whatever ToBeans makes of an empty folder, so that a caller who asked for no paths
  // cannot take a bare name for a file to open or delete.
  if (!ispath) {
    for (DownloadBean& bean : beans) bean.localPath.clear();
  }
  return beans;
}

}  // namespace

// Dropping repeated names matters to the selection: a file listed twice would otherwise be fetched
// twice and counted twice in the reported size and count.
std::vector<DownloadBean> ParseText(std::string_view text, bool iscdn, bool ispath) {
  return Beans(LastOfEachName(ParseList(text, kMd5NameSize)), iscdn, ispath);
}

std::vector<DownloadBean> ParseListSettingToDic(const std::string& path, bool iscdn, bool ispath) {
  return ParseText(ReadFile(path), iscdn, ispath);
}

std::vector<DownloadBean> ParseListSetting(const std::string& path, bool iscdn, bool ispath) {
  return Beans(ParseList(ReadFile(path), kMd5NameSize), iscdn, ispath);
}

const std::vector<DownloadBean>& WebAllBeans() { return webAllBeans; }

// Works from the records, not from the folder: with a, b and c recorded and a, c and d listed, b
// loses its file and its record, while d is left to the selection. A file without a record is not
// seen here.
void DeleteOverFiles(const std::vector<DownloadBean>& listed) {
  std::set<std::string> names;
  for (const DownloadBean& bean : listed) names.insert(bean.name);
  const std::string cacheDir = GetCacheDir();
  PexaHotUpdateDBUtl& records = PexaHotUpdateDBUtl::Instance();
  const RecordBatch batch;
  for (const std::string& name : records.QueryAllOnlyName()) {
    if (names.contains(name)) continue;
    // A name that does not resolve to a place inside the cache folder yields no path, so its
    // record goes without any file being touched. The file goes before the record, because a file
    // that lost its record first would not be found by this loop again.
    if (const std::optional<fs::path> file = JoinInside(cacheDir, name)) RemoveFile(*file);
    records.Delete(name);
  }
}

// Works in two stages. The extracted list is parsed and outdated files are removed at once; the
// packaged list is then read asynchronously, and both outcomes of that read lead to the same
// selection.
void GetNeedDownloadPatch(PatchCallBack getFinish, OnListFail onFail) {
  Log::i("webAllBeans:START ");
  const std::string listPath = GetCacheDir() + std::string(kList);
  try {
    if (!FileExists(listPath)) throw IoError("{} is not in {}", kList, kListArchive);
    webAllBeans = ParseListSettingToDic(listPath, true, true);
    Log::i("webAllBeans:{}", webAllBeans.size());
    DeleteOverFiles(webAllBeans);
  } catch (const std::exception& error) {
    Log::e(error.what());
    return onFail(error.what());
  }
  // The selection reads the records when the packaged list has been read, whichever way.
  auto select = [getFinish = std::move(getFinish),
                 onFail = std::move(onFail)](const std::set<std::string>& packaged) {
    std::vector<DownloadBean> beans;
    try {
      // Takes webAllBeans as it stands when the read ends. If a newer request has parsed its list
      // meanwhile, the guard that OnList put around getFinish drops this result.
      beans = GetDownloadBeans(webAllBeans, packaged);
    } catch (const std::exception& error) {
      Log::e(error.what());
      return onFail(error.what());
    }
    Log::i("downloadBeans:{}", beans.size());
    getFinish(std::move(beans));
  };
  // Either callback may be the one to run, so each holds its own copy of the selection and of the
  // two receivers inside it.
  PexaNetwork::Instance().DoReadLocalFile(
      GetPackageListPath(),
      [select](const std::string& text) {
        // A packaged list that cannot be read only means that more is fetched.
        std::set<std::string> packaged;
        try {
          for (const DownloadBean& bean : ParseText(text, false, false)) {
            packaged.insert(bean.name);
          }
        } catch (const UnreadableList&) {
          Log::e("the packaged list names no file");
        }
        Log::i("localAllBeans:{}", packaged.size());
        select(packaged);
      },
      [select](const std::string& error) {
        Log::i("localAllBeans err");
        select({});
        Log::e(error);
      });
}

// Say a is packaged, b recorded and present, c recorded but missing, and d present without a
// record. Then c and d are returned, and the copy of d is deleted first, since no record vouches
// for it.
std::vector<DownloadBean> GetDownloadBeans(const std::vector<DownloadBean>& listed,
                                           const std::set<std::string>& localAllBeans) {
  const std::set<std::string> recorded = PexaHotUpdateDBUtl::Instance().QueryAllOnlyName();
  std::vector<DownloadBean> beans;
  for (const DownloadBean& bean : listed) {
    if (localAllBeans.contains(bean.name)) continue;
    const bool present = FileExists(bean.localPath);
    if (recorded.contains(bean.name) && present) continue;
    if (present) RemoveFile(bean.localPath);
    beans.push_back(bean);
  }
  return beans;
}

// Records go before files. If this stops in between, the files left behind are unrecorded, and the
// next selection deletes and fetches again those that are listed and not packaged.
void ClearCache() {
  PexaHotUpdateDBUtl::Instance().DeleteAll();
  PexaPrefs::Instance().DeleteKey(GamePatchSDK2::LIST_FILE_MD5_TAG);
  PexaPrefs::Instance().DeleteKey(kLocalHotVersionKey);
  RemoveFolder(GetCacheDir());
}

}  // namespace GamePatchUtils2

}  // namespace Pexa::PexaSpace
