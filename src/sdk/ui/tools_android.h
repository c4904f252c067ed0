// The device tools through the Android side of the in-house SDK: the player activity, whose class
// is the deployment setting playerActivityClass, and the plug-in classes behind its
// callPluginFunc and callPluginFuncWithReturn, to which every argument goes as text. A call that
// fails is written to the console as an error and answers false, none or 0; nothing of Java
// reaches the caller. The Android side reports later answers as results to the SDK's bridge.
// Main thread.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/java.h"
#include "sdk/ui/tools.h"

namespace Pexa::PexaSpace {

class ToolsAndroid final : public ITools {
 public:
  static constexpr std::string_view kNotch = "com.pexa.druvesdk.plugin.PexaQVNotch";
  static constexpr std::string_view kAudio = "com.pexa.druvesdk.plugin.PexaQVAudio";
  static constexpr std::string_view kPush = "com.pexa.druvesdk.plugin.PexaQVPush";
  static constexpr std::string_view kTools = "com.pexa.druvesdk.utils.PexaTools";
  static constexpr std::string_view kBugly = "com.pexa.druvesdk.bugly.BuglyManager";
  static constexpr std::string_view kCrashlytics =
      "com.pexa.druvesdk.crashlytics.CrashlyticsManager";
  static constexpr std::string_view kAD = "com.pexa.druvesdk.plugin.PexaAD";

  // Takes the activity. Without one it warns on the console, and every later call fails.
  ToolsAndroid();

  void StartRecord(std::string_view serverHost, std::string_view quality,
                   int32_t duration) override;
  void StopRecord() override;
  void CancelRecord() override;
  void PlayVideo(std::string_view voiceUrl) override;
  void StopPlayingVideo() override;

  // The token comes only as the result 600.
  std::string GetPushToken() override { return {}; }
  void AddNotify(std::string_view content, int32_t delay, std::string_view jobId) override;
  void CleanAllNotify() override;
  void RemoveNotify(std::string_view jobId) override;
  void UDPPush(std::string_view serverHost, std::string_view serverPort,
               std::string_view userId) override;

  void SetCenterUrl(std::string_view centerUrl) override;
  void GetNotchScreen() override;
  void OpenNotchScreen() override;
  void GetDeviceInfo() override;

  OptionalString GetCarrierType() override;
  OptionalString GetNetworkType() override;
  OptionalString GetMemory() override;
  OptionalString GetUSS() override;
  void GetBatteryInfo() override;
  void DownloadAndInstallApk(std::string_view version, std::string_view url) override;
  OptionalString GetOSVersion() override;
  bool CheckPermission(std::string_view permission) override;
  // Sends {"mustPermissions", "otherPermissions", "reasonMsg", "positiveMsg", "negativeMsg",
  // "settingsMsg"}: a must list left out is empty, and texts left out take Chinese defaults.
  void RequestPermissions(const OptionalTexts& other, const OptionalTexts& must,
                          const OptionalString& reasonMsg, const OptionalString& positiveMsg,
                          const OptionalString& negativeMsg,
                          const OptionalString& settingsMsg) override;
  WebViewManager ShowWebview(const WebViewManager::Config& config) override;
  void LaunchSettings() override;
  // True only for the answer "true", exactly.
  bool IsRoot() override;
  bool IsJailbreak() override { return false; }

  void Bugly_SetDeviceId(std::string_view deviceId) override;
  void Bugly_SetDeviceModel(std::string_view deviceModel) override;
  void Bugly_SetUserSceneTag(std::string_view userSceneTag) override;
  void Bugly_SetUserData(std::string_view userData) override;
  // Sets the device's id and model first.
  void Bugly_SetUid(std::string_view uid) override;
  void Bugly_ReportException(std::string_view exceptionType, std::string_view data) override;
  void Bugly_ReportLog(std::string_view tag, std::string_view logLevel,
                       std::string_view data) override;
  void Crashlytics_SetUId(std::string_view uid) override;
  void Crashlytics_ReportLog(std::string_view data) override;
  void Crashlytics_ReportException(std::string_view exceptionType, std::string_view data) override;

  // The package's versionCode; 0 when it cannot be read.
  int32_t GetVersionCode() override;

  void PreloadRewardedAD(std::string_view adId) override;
  void ShowRewardedAD(std::string_view adId) override;
  // The plug-in's decimal integer as it stands, even one that PexaADStatus does not name; UNLOAD
  // when it gives no 32-bit integer.
  PexaADStatus GetADStatus(std::string_view adId) override;

 private:
  using Texts = std::initializer_list<std::string_view>;

  void Plugin(std::string_view className, std::string_view methodName, Texts args = {});
  OptionalString PluginWithReturn(std::string_view className, std::string_view methodName,
                                  Texts args = {});

  Engine::JavaObject jo;
};

}  // namespace Pexa::PexaSpace
