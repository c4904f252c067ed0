// The device tools where no native SDK answers: the desktop, tests and builds without it. Fixed
// answers stand for the device's facts, and the results that the Android side would report are
// reported through the SDK's bridge, as OnPCResult. Recording is simulated with the test file
// "PexaSDK/Resources/PexaSDK/test_Audio.wav" in the app's data folder, which is really uploaded;
// playback goes through the SDK's audio player; the web view opens its address in the browser.
// Notch and device information come from the small Java class com.pexa.defaultnotch.Notch where
// the app has one, which reports them itself; without it this class reports a screen without a
// notch, a device of status 0 and an opened notch area, so that a start-up that waits for them
// goes on.
//
// The SDK's timer service must have started. Main thread; timers and uploads answer there too.
#pragma once

#include <memory>
#include <string>

#include "engine/java.h"
#include "sdk/ui/tools.h"

namespace Pexa::PexaSpace {

class ToolsDefault final : public ITools {
 public:
  static constexpr std::string_view kNotchClass = "com.pexa.defaultnotch.Notch";
  static constexpr std::string_view kPhoneModelPath = "/phone/phone_model/get_by_code";

  ToolsDefault();

  // The test recording.
  static std::string audioFile();

  void StartRecord(std::string_view serverHost, std::string_view quality,
                   int32_t duration) override;
  void StopRecord() override;
  void CancelRecord() override;
  void PlayVideo(std::string_view voiceUrl) override;
  void StopPlayingVideo() override;

  std::string GetPushToken() override { return {}; }
  void AddNotify(std::string_view, int32_t, std::string_view) override {}
  void CleanAllNotify() override {}
  void RemoveNotify(std::string_view) override {}
  void UDPPush(std::string_view, std::string_view, std::string_view) override {}

  void SetCenterUrl(std::string_view centerUrl) override;
  void GetNotchScreen() override;
  void OpenNotchScreen() override;
  void GetDeviceInfo() override;

  OptionalString GetCarrierType() override { return "宽带"; }
  OptionalString GetNetworkType() override { return "LAN"; }
  // {"freeMemory": m, "maxMemory": m}, both the system's memory in bytes, whole megabytes.
  OptionalString GetMemory() override;
  OptionalString GetUSS() override { return "0"; }
  void GetBatteryInfo() override;
  void DownloadAndInstallApk(std::string_view, std::string_view) override {}
  OptionalString GetOSVersion() override;
  bool CheckPermission(std::string_view permission) override;
  void RequestPermissions(const OptionalTexts& other, const OptionalTexts& must,
                          const OptionalString& reasonMsg, const OptionalString& positiveMsg,
                          const OptionalString& negativeMsg,
                          const OptionalString& settingsMsg) override;
  WebViewManager ShowWebview(const WebViewManager::Config& config) override;
  void LaunchSettings() override {}
  bool IsRoot() override { return false; }
  bool IsJailbreak() override { return false; }

  void Bugly_SetDeviceId(std::string_view) override {}
  void Bugly_SetDeviceModel(std::string_view) override {}
  void Bugly_SetUserSceneTag(std::string_view) override {}
  void Bugly_SetUserData(std::string_view) override {}
  void Bugly_SetUid(std::string_view) override {}
  void Bugly_ReportException(std::string_view, std::string_view) override {}
  void Bugly_ReportLog(std::string_view, std::string_view, std::string_view) override {}
  void Crashlytics_SetUId(std::string_view) override {}
  void Crashlytics_ReportLog(std::string_view) override {}
  void Crashlytics_ReportException(std::string_view, std::string_view) override {}

  int32_t GetVersionCode() override { return 0; }

  void PreloadRewardedAD(std::string_view) override {}
  void ShowRewardedAD(std::string_view) override {}
  PexaADStatus GetADStatus(std::string_view) override { return PexaADStatus::UNLOAD; }

 private:
  // What timers, uploads and the player call back into; they hold it weakly, so that they do
  // nothing once the tools are gone.
  struct State {
    bool IsCancelAutoUpload = false;
    std::string ServerHost;
    int32_t _interval = 0;
    bool StopPlayAudio = false;
    std::optional<std::string> url;
  };

  static void Upload(const std::shared_ptr<State>& state);
  // Binds the notch object once; false, after an info line, while there is none.
  bool BindNotch();
  // Asks the notch object, or, without one, reports `fallback` under `code`.
  void AskNotch(std::string_view method, int32_t code, std::string_view fallback);

  std::shared_ptr<State> state = std::make_shared<State>();
  Engine::JavaObject jo;
  Engine::JavaObject notchObject;
};

}  // namespace Pexa::PexaSpace
