#include "app/bundle_loader.h"

#include "app/startup.h"
#include "base/error.h"
#include "core/framework_log.h"
#include "engine/host.h"
#include "engine/run_state.h"
#include "engine/web_request.h"

namespace Pexa::App::AssetBundleLoader {

namespace Log = Vorth::Log::Log;

namespace {

struct Settings {
  bool initialised = false;
  std::string mRootUrlAB;
  std::string mRootUrlVersion;
  fs::path mCacheRootPathAB;
  fs::path mCacheRootPathVersion;
  bool mLogEnable = false;
};

Settings& Current() {
  static Engine::PerRun<Settings> settings;
  return *settings;
}

// The folder under the cache root that a name from outside gives, or ArgumentError.
fs::path FolderInside(const fs::path& root, std::string_view name) {
  if (name.empty()) return root;
  std::optional<fs::path> folder = JoinInside(root, name);
  if (!folder) throw ArgumentError("the bundle folder {} leads out of the cache", name);
  return *folder;
}

Engine::Task Load(std::string path, std::string address, fs::path file, OnLoaded callback,
                  bool log_enable) {
  if (log_enable) {
    Log::Info("AssetBundleLoader.LoadByWebRequest, path: " + path + ", uri: " + address +
              ", savePath: " + file.string());
  }
  for (int32_t retry = 1;; ++retry) {
    Engine::WebResponse response;
    {
      Engine::WebRequest request(Engine::HttpRequest{.url = address});
      response = co_await request;
    }
    if (response.Succeeded()) {
      CreateFolder(file.parent_path());
      WriteFileAtomically(file, response.body);
      auto bundle = std::make_shared<Engine::AssetBundle>(file);
      if (log_enable) {
        Log::Info("AssetBundleLoader.LoadByWebRequest Ok, path: " + path + ", uri: " + address +
                  ", savePath: " + file.string());
      }
      if (callback) callback(std::move(bundle));
      co_return;
    }
    if (response.result == Engine::HttpResult::DataError) {
      // The body could not be kept: asked again after the pause, without a line or a count.
      --retry;
      co_await Engine::Seconds(waitTime);
      continue;
    }
    const bool missing =
        response.result == Engine::HttpResult::ProtocolError && response.status == 404;
    Log::Error("AssetBundleLoader.LoadByWebRequest error: " + response.error + ", path: " + path +
               ", uri: " + address);
    co_await Engine::Seconds(waitTime);
    Log::Error(fmt::format("AssetBundleLoader.LoadByWebRequest retry: path:{0} {1}, uri: {2}",
                           retry, path, address));
    if (missing) co_return;
  }
}

void StartLoad(std::string_view path, bool from_version, OnLoaded callback) {
  const Settings& settings = Current();
  if (!settings.initialised) throw StateError("AssetBundleLoader.Init has not run");
  const fs::path& folder =
      from_version ? settings.mCacheRootPathVersion : settings.mCacheRootPathAB;
  std::optional<fs::path> file = JoinInside(folder, path);
  if (!file) throw ArgumentError("the bundle path {} leads out of the cache", path);
  std::string address =
      (from_version ? settings.mRootUrlVersion : settings.mRootUrlAB) + std::string(path);
  WechatGameApp::Instance().StartTask(Load(std::string(path), std::move(address), std::move(*file),
                                           std::move(callback), settings.mLogEnable));
}

}  // namespace

void Init(std::string_view rootUrl, std::string_view version, std::string_view abFolderName,
          bool logEnable) {
  const fs::path cache_root = Engine::GetHost().Info().persistent_data_folder / "__GAME_FILE_CACHE";
  Settings settings;
  settings.mRootUrlAB = std::string(rootUrl) + "/" + std::string(abFolderName) + "/";
  settings.mRootUrlVersion = std::string(rootUrl) + "/" + std::string(version) + "/";
  settings.mCacheRootPathAB = FolderInside(cache_root, abFolderName);
  settings.mCacheRootPathVersion = FolderInside(cache_root, version);
  settings.mLogEnable = logEnable;
  settings.initialised = true;
  CreateFolder(cache_root);
  Current() = std::move(settings);
}

void LoadAssetBundle(std::string_view path, bool /*sync*/, OnLoaded callback) {
  StartLoad(path, false, std::move(callback));
}

void LoadManifest(std::string_view path, OnLoaded callback) {
  StartLoad(path, true, std::move(callback));
}

const std::string& GetRootPath() { return Current().mRootUrlAB; }

}  // namespace Pexa::App::AssetBundleLoader
