/*
 * Finds the hot update that belongs to the running application version, fetches its files and
 * installs it. GetGamePatchInfo requests the answer, OnInfo picks the matching entry and sets up
 * cdns_ from it, and OnList compares the fetched list with the local files and their records.
 * StartHotUpdate then works from two things those steps leave behind, cdns_ and
 * requireDownloadBeans, and refuses to run without either. The address builders in GamePatchUtils
 * read server and hot version through the singleton, so they give usable addresses only after
 * cdns_ is set up.
 */
#include "sdk/update/game_patch_sdk.h"

#include <exception>
#include <utility>

#include "base/files.h"
#include "base/text.h"
#include "engine/host.h"
#include "engine/run_state.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/record_store.h"
#include "sdk/update/update_download.h"
#include "sdk/update/update_list.h"

namespace Pexa::PexaSpace {
namespace {

const std::string& AppVersion() { return Engine::GetHost().Info().app_version; }

const CdnRotation& Cdns() { return GamePatchSDK::GetInstance().GamePatchCache(); }

// The folder of the hot version's files on the server in use.
std::string GameResUrl() {
  // For application version 1.2.0 and hot version 7 the path after the server is
  // "/1.2.0/7/GameRes". Without a hot version that segment is empty.
  return PexaUtils::ToUrl(fmt::format("{}/{}/{}/GameRes", Cdns().GetBaseCdn(), AppVersion(),
                                      Cdns().GetHotVer().value_or("")));
}

// The result always holds a value: a missing hot version becomes the empty string. It is an
// optional because the listener methods take one.
std::optional<std::string> HotVersionText() { return Cdns().GetHotVer().value_or(""); }

}  // namespace

GamePatchSDK& GamePatchSDK::GetInstance() {
  static Engine::PerRun<GamePatchSDK> instance;
  return *instance;
}

std::string GamePatchSDK::GetCacheDir() { return PatchCacheDir(); }

void GamePatchSDK::GetGamePatchInfo(std::string_view url) {
  run_.Begin();
  // Dropped before the request, so if that fails StartHotUpdate asks for the information again and
  // does not fetch files of an earlier answer.
  requireDownloadBeans.reset();
  PexaNetwork::Instance().DoGet(url, run_.Guard([this](const std::string& text) { OnInfo(text); }),
                                run_.Guard([this](const std::string& error) {
                                  Log::w("OnGetHotUpdateFail" + error);
                                  listeners.Report(&GamePatchListener::OnGetGamePatchInfoFail,
                                                   error);
                                }),
                                true, true);
}

void GamePatchSDK::OnInfo(const std::string& text) {
  const HotUpdateAnswer answer = ReadHotUpdateAnswer(text);
  if (answer.outcome == HotUpdateAnswer::Outcome::Failed) {
    return listeners.Report(&GamePatchListener::OnGetGamePatchInfoFail, answer.message);
  }
  // A force update ends the step here: no list is fetched, none is held, and this method reports
  // nothing itself.
  if (answer.outcome == HotUpdateAnswer::Outcome::ForceUpdate) return;
  try {
    // Every entry's "main" is compared, so every one must be there.
    for (const HotVersionEntry& entry : answer.versions) {
      const std::string main = entry.Main();
      // The loop does not stop at a match. If two entries name the running version, Init is called
      // for each in the order of the answer.
      if (main != AppVersion()) continue;
      const std::string sub = entry.Sub();
      Log::i("find cur version hot update   main:{} sub:{}", main, sub);
      cdns_.Init(answer.cdns, sub);
    }
  } catch (const std::exception& error) {
    Log::e(error.what());
    return listeners.Report(&GamePatchListener::OnGetGamePatchInfoFail,
                            std::string(kUpdateInfoFailed));
  }
  // Having no hot update for this version is not a failure: listeners get the success report with
  // size 0 and count 0.
  if (!cdns_.IsInit()) {
    Log::w("cur version is not have hot update");
    requireDownloadBeans.emplace();
    return ReportList(0, 0);
  }
  Log::w("download list.setting");
  // The list is saved under the name that ParseListSetting later opens, so the two must keep using
  // the same constant and folder.
  PexaNetwork::Instance().DoDownload(
      GamePatchUtils::GetSettingUrl(), GetCacheDir() + std::string(GamePatchUtils::LIST_SETTING),
      nullptr, run_.Guard([this](const std::string& path) { OnList(path); }),
      run_.Guard([this](const std::string& error) {
        Log::w("OnDownloadListSettingFail: 下载补丁配置文件失败");
        listeners.Report(&GamePatchListener::OnGetGamePatchDownloadListFail, error);
      }));
}

void GamePatchSDK::OnList(const std::string& path) {
  Log::w(path);
  std::vector<DownloadBean> beans;
  try {
    // Stored before the comparison, so the preference holds the running version even when the list
    // then turns out to be unreadable.
    PexaPrefs::Instance().SetString(GamePatchUtils::Local_Version, AppVersion());
    beans = GamePatchUtils::GetNeedDownloadPatch();
  } catch (const std::exception& error) {
    Log::e(error.what());
    return listeners.Report(&GamePatchListener::OnGetGamePatchDownloadListFail,
                            std::string(error.what()));
  }
  const int64_t total = TotalSize(beans);
  const auto count = static_cast<int64_t>(beans.size());
  // Set only after the comparison has succeeded. When it throws, the optional stays empty and
  // StartHotUpdate refuses.
  requireDownloadBeans = std::move(beans);
  ReportList(total, count);
}

void GamePatchSDK::ReportList(int64_t totalSize, int64_t totalCount) {
  listeners.Report(&GamePatchListener::OnGetGamePatchInfoSuc, HotVersionText(), GetCacheDir(),
                   totalSize, totalCount, cdns_.GetCDNCount(), cdns_.GetCurrCDN());
}

void GamePatchSDK::StartHotUpdate() {
  using L = GamePatchListener;
  if (!cdns_.IsInit() || !requireDownloadBeans) {
    return listeners.Report(&L::OnGetGamePatchInfoFail, std::string(kInformHotUpdateFirst));
  }
  // Taken once and copied into the callbacks, so every report of this download names the version
  // it started with, even if a later answer sets up cdns_ anew.
  const std::optional<std::string> hotVer = HotVersionText();
  if (requireDownloadBeans->empty()) {
    Log::w("all patch file is download!!!");
    return listeners.Report(&L::OnDownloadGamePatchSuc, hotVer, GetCacheDir());
  }
  PexaHotUpdateDBUtl::Instance();
  // A list that a newer request computed is not this download's to drop.
  const auto end = run_.Guard([this] { requireDownloadBeans.reset(); });
  DownloadCallbacks callbacks{
      .onSuc =
          [this, hotVer, end](const std::string& saveDir) {
            Log::w("download patch suc,path=" + saveDir);
            // Fetching the files is not yet success. InstallHotVersion returns a text when it
            // fails, and that text goes out as the download's failure; an empty optional means the
            // version is installed.
            if (const std::optional<std::string> failure = InstallHotVersion(hotVer)) {
              listeners.Report(&L::OnDownloadGamePatchFail, *failure);
            } else {
              listeners.Report(&L::OnDownloadGamePatchSuc, hotVer, GetCacheDir());
            }
            // Comes after the report, so the list is still held while the listeners run. If one of
            // them requests new information from its report, that begins a newer run, and this
            // guarded call then leaves the newer list alone.
            end();
          },
      .onIng =
          [this, hotVer](int64_t size, int64_t total, int64_t count, int64_t totalCount,
                         int64_t speed) {
            listeners.Report(&L::OnDownloadGamePatching, hotVer, size, total, count, totalCount,
                             speed);
          },
      .onError =
          [this, end](const std::string& msg) {
            Log::w("download patch failed " + msg);
            listeners.Report(&L::OnDownloadGamePatchFail, msg);
            end();
          },
      .onFile =
          [](const DownloadBean& bean) {
            // Each file gets its record as soon as it is reported. After a failure halfway, the
            // next comparison finds these files present and asks only for the rest.
            PexaHotUpdateDBUtl::Instance().Insert(bean.name, bean.md5, bean.size, "");
          },
  };
  // The list is kept on a refusal, since `end` runs only from the callbacks; a later
  // StartHotUpdate can use it again.
  if (!StartDownloadTask(GetCacheDir(), *requireDownloadBeans, std::move(callbacks), kWorkers)) {
    listeners.Report(&L::OnDownloadGamePatchFail, std::string(kDownloadRefused));
  }
}

void GamePatchSDK::OnDownloadGamePatching(const std::optional<std::string>& hotVer,
                                          int64_t downloadSize, int64_t totalSize,
                                          int64_t downloadCount, int64_t totalCount,
                                          int64_t speed) {
  listeners.Fan(&GamePatchListener::OnDownloadGamePatching, hotVer, downloadSize, totalSize,
                downloadCount, totalCount, speed);
}

namespace GamePatchUtils {

std::string GetCacheDir() { return PatchCacheDir(); }

// The list lies in the same server folder as the files it names. The time parameter changes the
// address from request to request, which keeps a cache from answering with an old list.
std::string GetSettingUrl() {
  return PexaUtils::ToUrl(
      fmt::format("{}/list.settings?time={}", GameResUrl(), PexaUtils::GetTimestamp()));
}

std::string GetPatchUrl(std::string_view name) { return ListedNameUrl(GameResUrl(), name); }

// No list file gives none, which GetNeedDownloadPatch turns into nothing to fetch. A list that
// cannot be read throws instead, and OnList reports that as a failure.
std::optional<std::vector<DownloadBean>> ParseListSetting() {
  const std::string path = GetCacheDir() + std::string(LIST_SETTING);
  if (!FileExists(path)) {
    Log::i("list.setting is not exist,so do not need download patch");
    return std::nullopt;
  }
  return ToBeans(ParseList(ReadFile(path), kTaggedMd5NameSize), GetPatchUrl, GetCacheDir());
}

std::vector<DownloadBean> GetNeedDownloadPatch() {
  std::optional<std::vector<DownloadBean>> listed = ParseListSetting();
  if (!listed) return {};
  const std::map<std::string, PexaHotUpdateBean> records =
      PexaHotUpdateDBUtl::Instance().QueryAll();
  std::vector<DownloadBean> beans;
  for (DownloadBean& bean : *listed) {
    const std::optional<int64_t> size = FileSize(bean.localPath);
    // The size is tested first because it needs no record. With 500 bytes listed, a file of 480 is
    // replaced whatever its record says, and one of 500 is kept only if its record holds the
    // listed MD5, in either letter case.
    if (size == bean.size) {
      const auto record = records.find(bean.name);
      if (record != records.end() && EqualsIgnoreCase(record->second.md5, bean.md5)) continue;
    }
    // Only the file goes; its record stays in the store. While the file is missing, that record
    // cannot make it count as present, because the size test above fails first.
    if (size) RemoveFile(bean.localPath);
    beans.push_back(std::move(bean));
  }
  return beans;
}

void ClearCache() {
  // The stored hot version goes first, so if the clearing stops halfway the preference no longer
  // names a version whose files are partly gone.
  PexaPrefs::Instance().DeleteKey(LOCAL_HOT_VERSION);
  RemoveFolder(GetCacheDir());
  PexaHotUpdateDBUtl::Instance().DeleteAll();
}

}  // namespace GamePatchUtils

}  // namespace Pexa::PexaSpace
