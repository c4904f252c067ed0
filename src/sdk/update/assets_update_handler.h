// The SDK's service handler for updates of the game's files. It forwards each operation to one of
// the four update engines, turns every report of an engine into one result code with its JSON
// text for the result hub, lets those codes through to the game, reports once per installed
// package version that the package changed (1112), and carries out a force update.
//
// Main thread. The handler lives from the SDK's pre-initialisation to the end of the process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/core/pexa_listener_handler.h"
#include "sdk/update/update_listeners.h"

namespace Pexa::PexaSpace {

class IAssetsUpdate {
 public:
  virtual ~IAssetsUpdate() = default;
  virtual void GetHotUpdateInfo(std::string_view url) = 0;
  virtual void StartHotUpdate() = 0;
  virtual void GetHotUpdateInfo2(std::string_view url) = 0;
  virtual void StartHotUpdate2() = 0;
  virtual void GetGameResUpdataInfo(std::string_view url, std::string_view version) = 0;
  virtual void StartDownloadGameRes() = 0;
  virtual void ClearCache() = 0;
  virtual void ClearCache2() = 0;
  virtual void GetDownloadInfo(std::string_view cdn, std::string_view dir) = 0;
  virtual void StartDownload(int32_t threads) = 0;
  virtual void ClearDownloadCache(std::string_view dir) = 0;
  virtual void ForceUpdate() = 0;
};

// The values of "force_update_type".
namespace GamePatchUpdateType {
inline constexpr std::string_view Download = "download";
inline constexpr std::string_view Web = "web";
}  // namespace GamePatchUpdateType
namespace GamePatchUpdateType2 = GamePatchUpdateType;

class AssetsUpdateHandler : public IAssetsUpdate {
 public:
  // The preference of the application version that the last start check saw.
  static constexpr std::string_view kPackVersionKey = "current_pack_version";

  // Has the Android side download and install a package: (version, address). Unless one is set,
  // the device tools do it.
  using InstallApk = std::function<void(const std::string& version, const std::string& url)>;

  // Registers the interceptor for every code and sets the four listeners on the engines; the
  // destructor takes them away again.
  AssetsUpdateHandler();
  AssetsUpdateHandler(const AssetsUpdateHandler&) = delete;
  AssetsUpdateHandler& operator=(const AssetsUpdateHandler&) = delete;
  ~AssetsUpdateHandler() override;

  void GetHotUpdateInfo(std::string_view url) override;
  void StartHotUpdate() override;
  void GetHotUpdateInfo2(std::string_view url) override;
  void StartHotUpdate2() override;
  void GetGameResUpdataInfo(std::string_view url, std::string_view version) override;
  void StartDownloadGameRes() override;
  void ClearCache() override;
  void ClearCache2() override;
  void GetDownloadInfo(std::string_view cdn, std::string_view dir) override;
  void StartDownload(int32_t threads) override;
  void ClearDownloadCache(std::string_view dir) override;
  // Opens the address of the latest force-update answer in the browser and quits, or, for the
  // type "download", hands it to the Android side. Without such an answer it logs an error.
  void ForceUpdate() override;

  // The start check: stores the application version on the first start, and reports 1112 when
  // it differs from the one stored.
  static void CallForceUpdate();

  // The force-update fields of the latest update-information answer; none before the first.
  static const std::optional<std::string>& force_update_version();
  static const std::optional<std::string>& force_update_url();
  static const std::optional<std::string>& force_update_type();

  void SetInstallApk(InstallApk installApk) { installApk_ = std::move(installApk); }

 private:
  static InterceptResult Intercept(int32_t code, const std::string& text);

  Interceptor interceptor_;
  InstallApk installApk_;
  std::shared_ptr<GamePatchListener> myGamePatchListener;
  std::shared_ptr<GamePatchListener2> myGamePatchListener2;
  std::shared_ptr<GameZipListener> myGameResListener;
  std::shared_ptr<GameDownloadListener> myDownloadListener;
};

// A wrapper over the engine's preferences store, kept for games that stored values through it.
class DBUtl {
 public:
  static DBUtl& Instance();
  void insert(std::string_view key, std::string_view value);
  std::string query(std::string_view key) const;
  void Delete(std::string_view key);
  void deleteAll();
};

}  // namespace Pexa::PexaSpace
