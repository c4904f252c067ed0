#include "sdk/update/assets_update_handler.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/json.h"
#include "engine/host.h"
#include "engine/preferences.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/foundation/device_helpers.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/record_store.h"
#include "sdk/ui/tool_sdk.h"
#include "sdk/update/game_download_sdk.h"
#include "sdk/update/game_patch_sdk.h"
#include "sdk/update/game_patch_sdk2.h"
#include "sdk/update/game_zip_sdk.h"
#include "sdk/update/update_info.h"

namespace Pexa::PexaSpace {
namespace {

namespace Code = PexaSDKCode;

void ReportJson(int32_t code, const Json& payload) { Report(code, ToJsonText(payload)); }

Json OrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

Json Progress(int64_t downloadSize, int64_t totalSize, int64_t downloadCount, int64_t totalCount,
              int64_t speed) {
  return {{"downloadSize", downloadSize},
          {"totalSize", totalSize},
          {"downloadCount", downloadCount},
          {"totalCount", totalCount},
          {"speed", speed}};
}

Json Sizes(const std::string& path, int64_t totalSize, int64_t totalCount) {
  return {{"path", path}, {"totalSize", totalSize}, {"totalCount", totalCount}};
}

// The reports of both hot-update generations, which share their codes.
struct PatchReports {
  static void InfoSuc(const std::optional<std::string>& hotVer, const std::string& path,
                      int64_t totalSize, int64_t totalCount, int64_t CDNLength, int64_t currCDN) {
    Json payload = Sizes(path, totalSize, totalCount);
    payload["hotVer"] = OrNull(hotVer);
    payload["CDNLength"] = CDNLength;
    payload["currCDN"] = currCDN;
    ReportJson(Code::Get_Hot_Update_Info_Suc, payload);
  }
  static void DownloadSuc(const std::optional<std::string>& hotVer, const std::string& path) {
    ReportJson(Code::Hot_Update_Suc, Json{{"path", path}, {"hotVer", OrNull(hotVer)}});
  }
  static void Downloading(const std::optional<std::string>& hotVer, int64_t downloadSize,
                          int64_t totalSize, int64_t downloadCount, int64_t totalCount,
                          int64_t speed) {
    Json payload = Progress(downloadSize, totalSize, downloadCount, totalCount, speed);
    payload["hotVer"] = OrNull(hotVer);
    ReportJson(Code::Hot_Update_Ing, payload);
  }
};

// What both generations' listeners report alike.
template <class Base>
class PatchReporter : public Base {
 public:
  void OnGetGamePatchInfoSuc(const std::optional<std::string>& hotVer, const std::string& path,
                             int64_t totalSize, int64_t totalCount, int64_t CDNLength,
                             int64_t currCDN) override {
    PatchReports::InfoSuc(hotVer, path, totalSize, totalCount, CDNLength, currCDN);
  }
  void OnGetGamePatchDownloadListFail(const std::string& msg) override {
    Report(Code::Get_Hot_Update_Download_List_Fail, msg);
  }
  void OnGetGamePatchInfoFail(const std::string& msg) override {
    Report(Code::Get_Hot_Update_Info_Fail, msg);
  }
  void OnDownloadGamePatchSuc(const std::optional<std::string>& hotVer,
                              const std::string& path) override {
    PatchReports::DownloadSuc(hotVer, path);
  }
  void OnDownloadGamePatchFail(const std::string& msg) override {
    Report(Code::Hot_Update_Fail, msg);
  }
};

class MyGamePatchListener final : public PatchReporter<GamePatchListener> {
 public:
  void OnDownloadGamePatching(const std::optional<std::string>& hotVer, int64_t downloadSize,
                              int64_t totalSize, int64_t downloadCount, int64_t totalCount,
                              int64_t speed) override {
    PatchReports::Downloading(hotVer, downloadSize, totalSize, downloadCount, totalCount, speed);
  }
};

class MyGamePatchListener2 final : public PatchReporter<GamePatchListener2> {
 public:
  void OnDownloadgamePatching(const std::optional<std::string>& hotVer, int64_t downloadSize,
                              int64_t totalSize, int64_t downloadCount, int64_t totalCount,
                              int64_t speed) override {
    PatchReports::Downloading(hotVer, downloadSize, totalSize, downloadCount, totalCount, speed);
  }
};

class MyGameResListener final : public GameZipListener {
 public:
  void OnGameZipGetInfoSuc(const std::string& path, int64_t totalSize,
                           int64_t totalCount) override {
    ReportJson(Code::Get_Game_Res_Info_Suc, Sizes(path, totalSize, totalCount));
  }
  void OnGameZipGetInfoFail(const std::string& msg) override {
    Report(Code::Get_Game_Res_Info_Fail, msg);
  }
  void OnGameZipDownloadListFail(const std::string& msg) override {
    Report(Code::Get_Game_Res_Download_List_Fail, msg);
  }
  void OnGameZipDownloadSuc(const std::string& path) override {
    ReportJson(Code::Game_Res_Download_Suc, Json{{"path", path}});
  }
  void OnGameZipDownloading(int64_t downloadSize, int64_t totalSize, int64_t downloadCount,
                            int64_t totalCount, int64_t speed) override {
    ReportJson(Code::Game_Res_Downloading,
               Progress(downloadSize, totalSize, downloadCount, totalCount, speed));
  }
  void OnGameZipDownloadFail(const std::string& msg) override {
    Report(Code::Game_Res_Download_Fail, msg);
  }
  void OnResStartDecompress() override {
    Report(Code::Game_Res_Unzip_Start, std::string("START_UNZIP"));
  }
  void OnResDecompressIng(int64_t decomSize, int64_t totalSize) override {
    ReportJson(Code::Game_Res_Unzip_Ing,
               Json{{"decompressedSize", decomSize}, {"totalSize", totalSize}});
  }
  void OnResDecompressSuc(const std::string& path) override {
    ReportJson(Code::Game_Res_Unzip_Suc, Json{{"path", path}});
  }
  void OnResDecompressFail(const std::string& msg) override {
    Report(Code::Game_Res_Unzip_Fail, msg);
  }
};

class MyDownloadListener final : public GameDownloadListener {
 public:
  void OnGetDownloadInfoSuc(const std::string& path, int64_t totalSize,
                            int64_t totalCount) override {
    ReportJson(Code::Get_Download_Info_Suc, Sizes(path, totalSize, totalCount));
  }
  void OnGetDownloadListFail(const std::string& msg) override {
    Report(Code::Get_Download_Info_List_Fail, msg);
  }
  void OnGetDownloadInfoFail(const std::string& msg) override {
    Report(Code::Get_Download_Info_Fail, msg);
  }
  void OnDownloadSuc(const std::string& path) override {
    ReportJson(Code::Download_Suc, Json{{"path", path}});
  }
  void OnDownloading(int64_t downloadSize, int64_t totalSize, int64_t downloadCount,
                     int64_t totalCount, int64_t speed) override {
    ReportJson(Code::Download_Ing,
               Progress(downloadSize, totalSize, downloadCount, totalCount, speed));
  }
  void OnDownloadFail(const std::string& msg) override { Report(Code::Download_Fail, msg); }
};

// The codes of the updates, which reach the game unchanged.
constexpr std::array<std::pair<int32_t, int32_t>, 8> kForwarded = {{
    {1001, 1003},
    {1101, 1103},
    {1111, 1112},
    {1801, 1803},
    {1901, 1903},
    {2101, 2104},
    {2701, 2703},
    {2801, 2803},
}};

bool IsUpdateCode(int32_t code) {
  return std::ranges::any_of(kForwarded, [code](const std::pair<int32_t, int32_t>& range) {
    return code >= range.first && code <= range.second;
  });
}

}  // namespace

AssetsUpdateHandler::AssetsUpdateHandler()
    : interceptor_(&AssetsUpdateHandler::Intercept),
      myGamePatchListener(std::make_shared<MyGamePatchListener>()),
      myGamePatchListener2(std::make_shared<MyGamePatchListener2>()),
      myGameResListener(std::make_shared<MyGameResListener>()),
      myDownloadListener(std::make_shared<MyDownloadListener>()) {
  PexaListenerHandler::Instance().SetInterceptor(interceptor_, {});
  GamePatchSDK::GetInstance().SetListener(myGamePatchListener);
  GamePatchSDK2::GetInstance().SetListener(myGamePatchListener2);
  GameZipSDK::GetInstance().SetListener(myGameResListener);
  GameDownloadSDK::GetInstance().SetListener(myDownloadListener);
}

AssetsUpdateHandler::~AssetsUpdateHandler() {
  PexaListenerHandler::Instance().RemoveInterceptor(interceptor_);
  // A handler made after this one must not find this one's listeners still reporting.
  GamePatchSDK::GetInstance().RemoveListener(myGamePatchListener);
  GamePatchSDK2::GetInstance().RemoveListener(myGamePatchListener2);
  GameZipSDK::GetInstance().RemoveListener(myGameResListener);
  GameDownloadSDK::GetInstance().RemoveListener(myDownloadListener);
}

InterceptResult AssetsUpdateHandler::Intercept(int32_t code, const std::string& text) {
  if (code == Code::Init_Suc) {
    CallForceUpdate();
    return {false, code, text};
  }
  return {IsUpdateCode(code), code, text};
}

void AssetsUpdateHandler::CallForceUpdate() {
  PexaPrefs& prefs = PexaPrefs::Instance();
  const std::string& appVersion = Engine::GetHost().Info().app_version;
  if (!prefs.HasKey(kPackVersionKey)) {
    Log::i("没有缓存，进行版本号缓存，" + appVersion);
    return prefs.SetString(kPackVersionKey, appVersion);
  }
  const std::string stored = prefs.GetString(kPackVersionKey, "").value_or("");
  Log::i("有缓存，缓存版本号:" + stored + " 当前版本号：" + appVersion);
  if (stored == appVersion) return;
  prefs.SetString(kPackVersionKey, appVersion);
  Report(Code::Force_Update_End, std::string());
}

void AssetsUpdateHandler::ForceUpdate() {
  Log::i("ForceUpdate");
  const ForceUpdateFields& force = LatestForceUpdate();
  if (!force.force_update_url || force.force_update_url->empty()) {
    Log::e("ForceUpdate: no update information has named a force update");
    return;
  }
  if (force.force_update_type == GamePatchUpdateType::Download) {
    Log::i("type is download, start android download and install apk");
    const std::string version = force.force_update_version.value_or("");
    if (!installApk_)
      return ToolSDK::GetInstance().DownloadAndInstallApk(version, *force.force_update_url);
    return installApk_(version, *force.force_update_url);
  }
  Log::i("type is web, close app and skip download url");
  Engine::GetHost().OpenUrl(*force.force_update_url);
  PexaUtils::Exit();
}

const std::optional<std::string>& AssetsUpdateHandler::force_update_version() {
  return LatestForceUpdate().force_update_version;
}
const std::optional<std::string>& AssetsUpdateHandler::force_update_url() {
  return LatestForceUpdate().force_update_url;
}
const std::optional<std::string>& AssetsUpdateHandler::force_update_type() {
  return LatestForceUpdate().force_update_type;
}

void AssetsUpdateHandler::GetHotUpdateInfo(std::string_view url) {
  GamePatchSDK::GetInstance().GetGamePatchInfo(url);
}
void AssetsUpdateHandler::StartHotUpdate() { GamePatchSDK::GetInstance().StartHotUpdate(); }
void AssetsUpdateHandler::GetHotUpdateInfo2(std::string_view url) {
  GamePatchSDK2::GetInstance().GetGamePatchInfo(url);
}
void AssetsUpdateHandler::StartHotUpdate2() { GamePatchSDK2::GetInstance().StartHotUpdate(); }
void AssetsUpdateHandler::GetGameResUpdataInfo(std::string_view url, std::string_view version) {
  GameZipSDK::GetInstance().GetGameZipInfo(url, version);
}
void AssetsUpdateHandler::StartDownloadGameRes() { GameZipSDK::GetInstance().StartDownloadZip(); }
void AssetsUpdateHandler::ClearCache() {
  GamePatchUtils::ClearCache();
  GameZipCache::GetInstance().ClearCache();
}
void AssetsUpdateHandler::ClearCache2() {
  GamePatchUtils2::ClearCache();
  GameZipCache::GetInstance().ClearCache();
}
void AssetsUpdateHandler::GetDownloadInfo(std::string_view cdn, std::string_view dir) {
  GameDownloadSDK::GetInstance().GetDownloadInfo(cdn, dir);
}
void AssetsUpdateHandler::StartDownload(int32_t threads) {
  GameDownloadSDK::GetInstance().StartDownload(threads);
}
void AssetsUpdateHandler::ClearDownloadCache(std::string_view dir) {
  GameDownloadUtils::ClearCache(dir);
}

DBUtl& DBUtl::Instance() {
  static DBUtl instance;
  return instance;
}
void DBUtl::insert(std::string_view key, std::string_view value) {
  Engine::Preferences& preferences = Engine::GetPreferences();
  preferences.DeleteKey(key);
  preferences.SetString(key, value);
  preferences.Save();
}
std::string DBUtl::query(std::string_view key) const {
  return Engine::GetPreferences().GetString(key, "");
}
void DBUtl::Delete(std::string_view key) { Engine::GetPreferences().DeleteKey(key); }
void DBUtl::deleteAll() { Engine::GetPreferences().DeleteAll(); }

}  // namespace Pexa::PexaSpace
