/*
 * Brings one directory of files up to date in two steps that the caller starts separately.
 * GetDownloadInfo checks its arguments, fetches the list and leaves the result of the comparison
 * in requireDownloadBeans; StartDownload takes its work from there and writes a record for each
 * file reported to it. The comparison sits in free functions that read the server folder and the
 * directory from the class's static fields, so both fields must be set before the list arrives.
 * The guards of run_ tie callbacks to the list step they began under.
 */
#include "sdk/update/game_download_sdk.h"

#include <exception>
#include <map>
#include <utility>

#include "base/files.h"
#include "base/text.h"
#include "engine/console.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/record_store.h"
#include "sdk/update/update_download.h"
#include "sdk/update/update_info.h"
#include "sdk/update/update_list.h"

namespace Pexa::PexaSpace {
namespace {

std::string InvalidDir(std::string_view name) {
  return "传入了无效的目录，dir=" + std::string(name);
}

std::string Joined(std::string_view first, std::string_view second) {
  std::string parts[] = {std::string(second)};
  return PexaUtils::ToLocalPath(PexaUtils::Join(first, parts));
}

}  // namespace

GameDownloadSDK& GameDownloadSDK::GetInstance() {
  static Engine::PerRun<GameDownloadSDK> instance;
  return *instance;
}

// A list step that found nothing to fetch leaves an empty vector in the optional, which still
// counts as a list here; StartDownload can then report success at once.
bool GameDownloadSDK::IsInit() const {
  return !baseCdn.empty() && requireDownloadBeans && !requireDownloadBeans->dir.empty();
}

void GameDownloadSDK::GetDownloadInfo(std::string_view cdn, std::string_view inputDir) {
  // Begin comes before the argument checks, so even a refused call outdates the callbacks of the
  // list step before it. Otherwise a late answer could put a list back after the refusal.
  run_.Begin();
  requireDownloadBeans.reset();
  std::string url(cdn);
  if (url.ends_with('/')) url.pop_back();
  const std::optional<std::string> folder = GameDownloadUtils::DirFolder(inputDir);
  if (!folder) {
    Log::e(InvalidDir(inputDir));
    return listeners.Report(&GameDownloadListener::OnGetDownloadInfoFail, InvalidDir(inputDir));
  }
  if (IsBlank(url)) {
    return listeners.Report(&GameDownloadListener::OnGetDownloadListFail,
                            std::string("url is null"));
  }
  // The last segment is the list's own name and what stands before it is the folder of the files.
  // For "a/b/list/" the trailing slash is already gone, so the cut at the last slash gives "a/b".
  const size_t slash = url.rfind('/');
  if (slash == std::string::npos) {
    return listeners.Report(&GameDownloadListener::OnGetDownloadListFail,
                            "无效的列表地址，cdn=" + std::string(cdn));
  }
  // Set only once the checks have passed, and before the request, because the evaluation of the
  // list reads both. After a refusal they keep their former values, but the dropped list keeps
  // IsInit false.
  baseCdn = url.substr(0, slash);
  dir = inputDir;
  // The timestamp makes the address differ between requests, so a cache that goes by the full
  // address does not answer with an older list.
  downloadUrl = PexaUtils::ToUrl(fmt::format("{}?{}", url, PexaUtils::GetTimestamp()));
  PexaNetwork::Instance().DoDownload(
      downloadUrl, Joined(*folder, GameDownloadUtils::LIST_SETTING), nullptr,
      run_.Guard([this](const std::string& path) { OnDownloadListSettingsSuc(path); }),
      run_.Guard([this](const std::string& error) {
        listeners.Report(&GameDownloadListener::OnGetDownloadListFail, error);
      }));
}

void GameDownloadSDK::OnDownloadListSettingsSuc(const std::string& path) {
  Log::w(path);
  std::vector<DownloadBean> beans;
  try {
    // Works out the list's path from the static directory, not from `path`, which is only logged.
    // If it throws, requireDownloadBeans stays empty and a start is refused until a list step
    // succeeds.
    beans = GameDownloadUtils::GetNeedDownloadPatch();
  } catch (const std::exception& error) {
    Log::e(error.what());
    return listeners.Report(&GameDownloadListener::OnGetDownloadInfoFail,
                            std::string(error.what()));
  }
  // Both figures are taken before the move below empties the vector.
  const int64_t total = TotalSize(beans);
  const auto count = static_cast<int64_t>(beans.size());
  requireDownloadBeans = NeededFiles{dir, std::move(beans)};
  listeners.Report(&GameDownloadListener::OnGetDownloadInfoSuc, GameDownloadUtils::GetCacheDir(),
                   total, count);
}

void GameDownloadSDK::StartDownload(int32_t threads) {
  using L = GameDownloadListener;
  if (!IsInit()) return listeners.Report(&L::OnGetDownloadInfoFail, std::string(kInformFirst));
  // A copy, because the callbacks outlive this call and a newer list step may replace both the
  // needed files and the static directory while they are still in use.
  const std::string inputDir = requireDownloadBeans->dir;
  const std::string folder = Joined(GameDownloadUtils::GetCacheDir(), inputDir);
  if (requireDownloadBeans->beans.empty()) {
    Log::w("all file is download!!!");
    requireDownloadBeans.reset();
    return listeners.Report(&L::OnDownloadSuc, folder);
  }
  PexaGameDownloadDB::Instance();
  // A list that a newer list step computed is not this download's to drop.
  const auto end = run_.Guard([this] { requireDownloadBeans.reset(); });
  DownloadCallbacks callbacks{
      .onSuc =
          [this, end](const std::string& saveDir) {
            // The list is dropped before the listeners hear of the end, so a listener that calls
            // StartDownload from its report is told to get the information first and does not
            // fetch the same list again.
            end();
            listeners.Report(&L::OnDownloadSuc, saveDir);
          },
      .onIng =
          [this](int64_t size, int64_t total, int64_t count, int64_t totalCount, int64_t speed) {
            listeners.Report(&L::OnDownloading, size, total, count, totalCount, speed);
          },
      .onError =
          [this, end](const std::string& msg) {
            end();
            listeners.Report(&L::OnDownloadFail, msg);
          },
      .onFile =
          [inputDir](const DownloadBean& bean) {
            // Written file by file, not once at the end, so after a download that fails halfway
            // the next list step can skip the files already recorded.
            PexaGameDownloadDB::Instance().Insert(bean.name, bean.md5, bean.size, inputDir, "");
          },
  };
  // A refused start does not run `end`, so the list stays and StartDownload can be called again
  // without a new list step.
  if (!StartDownloadTask(folder, requireDownloadBeans->beans, std::move(callbacks), threads)) {
    listeners.Report(&L::OnDownloadFail, std::string(kDownloadRefused));
  }
}

// The overrides from here on pass an event to the registered listeners with Fan, whereas the steps
// above raise theirs with Report.
void GameDownloadSDK::OnGetDownloadInfoSuc(const std::string& path, int64_t totalSize,
                                           int64_t totalCount) {
  listeners.Fan(&GameDownloadListener::OnGetDownloadInfoSuc, path, totalSize, totalCount);
}
void GameDownloadSDK::OnGetDownloadListFail(const std::string& msg) {
  listeners.Fan(&GameDownloadListener::OnGetDownloadListFail, msg);
}
void GameDownloadSDK::OnGetDownloadInfoFail(const std::string& msg) {
  listeners.Fan(&GameDownloadListener::OnGetDownloadInfoFail, msg);
}
void GameDownloadSDK::OnDownloadSuc(const std::string& path) {
  listeners.Fan(&GameDownloadListener::OnDownloadSuc, path);
}
void GameDownloadSDK::OnDownloading(int64_t downloadSize, int64_t totalSize, int64_t downloadCount,
                                    int64_t totalCount, int64_t speed) {
  listeners.Fan(&GameDownloadListener::OnDownloading, downloadSize, totalSize, downloadCount,
                totalCount, speed);
}
void GameDownloadSDK::OnDownloadFail(const std::string& msg) {
  listeners.Fan(&GameDownloadListener::OnDownloadFail, msg);
}

namespace GameDownloadUtils {

std::string GetCacheDir() { return DataSubfolder(CACHE_DIR); }

std::optional<std::string> DirFolder(std::string_view inputDir) {
  const std::string root = GetCacheDir();
  if (inputDir.empty()) return root;
  // JoinInside serves only as the test that the name stays below the root; the path itself comes
  // from Joined. The empty name means the root and has returned before this.
  if (!JoinInside(root, inputDir)) return std::nullopt;
  return Joined(root, inputDir);
}

std::string GetDownloadUrl(std::string_view name) {
  return ListedNameUrl(PexaUtils::ToUrl(GameDownloadSDK::BaseCdn()), name);
}

std::optional<std::vector<DownloadBean>> ParseListSetting() {
  const std::optional<std::string> folder = DirFolder(GameDownloadSDK::Dir());
  if (!folder) return std::nullopt;
  const std::string path = Joined(*folder, LIST_SETTING);
  if (!FileExists(path)) {
    Log::i("list.setting is not exist,so do not need download patch");
    return std::nullopt;
  }
  return ToBeans(ParseList(ReadFile(path), kTaggedMd5NameSize), GetDownloadUrl, *folder);
}

std::vector<DownloadBean> GetNeedDownloadPatch() {
  std::optional<std::vector<DownloadBean>> listed = ParseListSetting();
  if (!listed) return {};
  PexaGameDownloadDB& records = PexaGameDownloadDB::Instance();
  std::map<std::string, std::string> md5s;
  for (PexaGameDownloadBean& record : records.QueryAll()) {
    // Two directories may list the same file name, so records of other directories are left out;
    // otherwise their MD5 could stand in for this one's.
    if (record.inputDir == GameDownloadSDK::Dir()) md5s[record.name] = std::move(record.md5);
  }
  const RecordBatch batch;
  std::vector<DownloadBean> beans;
  for (DownloadBean& bean : *listed) {
    const std::optional<int64_t> size = FileSize(bean.localPath);
    const auto record = md5s.find(bean.name);
    const bool recorded = record != md5s.end();
    // A missing file has no size and so never equals the listed one. With 100 bytes and "AB12"
    // listed, a local file of 100 bytes recorded as "ab12" is skipped; one of 80 bytes, or one of
    // 100 bytes without a record, is deleted and fetched. The MD5 comes from the record; the file
    // is not hashed here.
    if (size == bean.size && recorded && EqualsIgnoreCase(record->second, bean.md5)) continue;
    if (size) RemoveFile(bean.localPath);
    // A copy of the right size without a record has no record to lose.
    if (recorded) records.Delete(bean.name, GameDownloadSDK::Dir());
    beans.push_back(std::move(bean));
  }
  return beans;
}

void ClearCache(std::string_view name) {
  PexaGameDownloadDB& records = PexaGameDownloadDB::Instance();
  if (name.empty()) {
    // Records go before files. If the work stops in between, files without records remain, and the
    // next comparison counts those as needed.
    records.DeleteAll();
    return RemoveFolder(GetCacheDir());
  }
  const std::optional<std::string> folder = DirFolder(name);
  if (!folder) return Log::e(InvalidDir(name));
  // Runs even when the folder does not exist, so records left over from a vanished folder go too.
  records.DeleteAllInDir(name);
  if (fs::is_directory(*folder)) {
    RemoveFolder(*folder);
  } else {
    Engine::Console::Log("传入了不存在的目录，dir=" + std::string(name));
  }
}

}  // namespace GameDownloadUtils

}  // namespace Pexa::PexaSpace
