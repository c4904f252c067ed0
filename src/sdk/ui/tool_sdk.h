// The SDK's one entry to the device. It holds the device tools of this process, chosen once: the
// Android ones where the native SDK answers, the simulation otherwise. Every operation passes its
// arguments on and returns the answer; answers that come later arrive as the result codes below,
// which the SDK's device-tool interceptor lets through to the game. The game's scripts reach each
// public operation by its name. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/json.h"
#include "engine/run_state.h"
#include "sdk/ui/tools.h"

namespace Pexa::PexaSpace {

class ToolSDK {
 public:
  static constexpr int32_t AUDIO_RECORD_SUC = 500;  // {"url": the recording's address, "time"}
  static constexpr int32_t AUDIO_RECORD_FAIL = 501;
  static constexpr int32_t AUDIO_RECORD_CANCEL = 502;
  static constexpr int32_t AUDIO_PLAY_START = 503;
  static constexpr int32_t AUDIO_PLAY_STOP = 504;
  static constexpr int32_t AUDIO_RECORD_START = 505;
  static constexpr int32_t AUDIO_PLAY_COMPLETE = 506;
  static constexpr int32_t PUSH_TOKEN = 600;
  static constexpr int32_t NOTCH_SUC = 700;
  static constexpr int32_t DEVICEINFO_SUC = 701;
  static constexpr int32_t OPEN_NOTCH_SUC = 702;
  static constexpr int32_t BATTERY_INFO_SUC = 800;
  static constexpr int32_t REQUEST_PERMISSION_RESULT_SUC = 801;
  static constexpr int32_t REQUEST_PERMISSION_RESULT_FAIL = 802;
  static constexpr int32_t CHECK_PERMISSION_SUC = 803;
  static constexpr int32_t CHECK_PERMISSION_FAIL = 804;
  static constexpr int32_t AD_LOAD_SUC = 901;
  static constexpr int32_t AD_LOAD_FAIL = 902;
  static constexpr int32_t AD_LOADING = 903;
  static constexpr int32_t AD_EXPIRED = 904;
  static constexpr int32_t AD_SHOWN = 911;
  static constexpr int32_t AD_CLICKED = 912;
  static constexpr int32_t AD_DISMISSED = 913;
  static constexpr int32_t AD_SHOW_FAILED = 914;
  static constexpr int32_t AD_COMPLETE = 915;
  static constexpr int32_t AD_EARNED = 916;
  static constexpr int32_t WEBVIEW_EXIT_CODE = 10001;

  static ToolSDK& GetInstance();

  // The tools in use.
  ITools& Tools() { return *toolSDK; }

  // The quality goes to the tools as "1" for Low, "2" for Middle and "3" otherwise.
  void StartRecord(std::string_view serverHost, VoiceQuality quality, int32_t duration);
  void StopRecord() { toolSDK->StopRecord(); }
  void CancelRecord() { toolSDK->CancelRecord(); }
  void PlayVideo(std::string_view voiceUrl) { toolSDK->PlayVideo(voiceUrl); }
  void StopPlayingVideo() { toolSDK->StopPlayingVideo(); }

  void AddNotify(std::string_view content, int32_t delay, std::string_view jobId) {
    toolSDK->AddNotify(content, delay, jobId);
  }
  void CleanAllNotify() { toolSDK->CleanAllNotify(); }
  void RemoveNotify(std::string_view jobId) { toolSDK->RemoveNotify(jobId); }
  void UDPPush(std::string_view serverHost, std::string_view serverPort, std::string_view userId) {
    toolSDK->UDPPush(serverHost, serverPort, userId);
  }
  // The token arrives only as the result PUSH_TOKEN.
  void GetPushToken() { toolSDK->GetPushToken(); }

  void SetCenterUrl(std::string_view centerUrl) { toolSDK->SetCenterUrl(centerUrl); }
  void GetNotchScreen() { toolSDK->GetNotchScreen(); }
  void OpenNotchScreen() { toolSDK->OpenNotchScreen(); }
  void GetDeviceInfo() { toolSDK->GetDeviceInfo(); }

  OptionalString GetOSVersion() { return toolSDK->GetOSVersion(); }
  OptionalString GetCarrierType() { return toolSDK->GetCarrierType(); }
  OptionalString GetNetworkType() { return toolSDK->GetNetworkType(); }
  OptionalString GetMemory() { return toolSDK->GetMemory(); }
  OptionalString GetUSS() { return toolSDK->GetUSS(); }
  void GetBatteryInfo() { toolSDK->GetBatteryInfo(); }
  void DownloadAndInstallApk(std::string_view version, std::string_view url) {
    toolSDK->DownloadAndInstallApk(version, url);
  }
  bool CheckPermission(std::string_view permission) { return toolSDK->CheckPermission(permission); }
  void RequestPermissions(const OptionalTexts& other, const OptionalTexts& must,
                          const OptionalString& reasonMsg, const OptionalString& positiveMsg,
                          const OptionalString& negativeMsg, const OptionalString& settingsMsg) {
    toolSDK->RequestPermissions(other, must, reasonMsg, positiveMsg, negativeMsg, settingsMsg);
  }
  void LaunchSettings() { toolSDK->LaunchSettings(); }
  bool IsRoot() { return toolSDK->IsRoot(); }
  bool IsJailbreak() { return toolSDK->IsJailbreak(); }
  int32_t GetVersionCode() { return toolSDK->GetVersionCode(); }

  // The caller opens the view with Create.
  WebViewManager ShowWebview(const WebViewManager::Config& mConfig) {
    return toolSDK->ShowWebview(mConfig);
  }

  void Bugly_SetDeviceId(std::string_view deviceId) { toolSDK->Bugly_SetDeviceId(deviceId); }
  void Bugly_SetDeviceModel(std::string_view deviceModel) {
    toolSDK->Bugly_SetDeviceModel(deviceModel);
  }
  void Bugly_SetUserSceneTag(std::string_view userSceneTag) {
    toolSDK->Bugly_SetUserSceneTag(userSceneTag);
  }
  void Bugly_SetUserData(std::string_view userData) { toolSDK->Bugly_SetUserData(userData); }
  void Bugly_SetUid(std::string_view uid) { toolSDK->Bugly_SetUid(uid); }
  void Bugly_ReportException(std::string_view exceptionType, std::string_view data) {
    toolSDK->Bugly_ReportException(exceptionType, data);
  }
  void Bugly_ReportLog(std::string_view tag, std::string_view logLevel, std::string_view data) {
    toolSDK->Bugly_ReportLog(tag, logLevel, data);
  }
  void Crashlytics_SetUId(std::string_view uid) { toolSDK->Crashlytics_SetUId(uid); }
  void Crashlytics_ReportLog(std::string_view data) { toolSDK->Crashlytics_ReportLog(data); }
  void Crashlytics_ReportException(std::string_view exceptionType, std::string_view data) {
    toolSDK->Crashlytics_ReportException(exceptionType, data);
  }

  void PreloadRewardedAD(std::string_view adId) { toolSDK->PreloadRewardedAD(adId); }
  void ShowRewardedAD(std::string_view adId) { toolSDK->ShowRewardedAD(adId); }
  PexaADStatus GetADStatus(std::string_view adId) { return toolSDK->GetADStatus(adId); }

  // The analytics calls, which go to ShuShuSDK.
  void SetShushuConfig(std::string_view appId, std::string_view serverUrl, bool enableLog,
                       int32_t events);
  void GameStepInfo(std::string_view step, Json dict);
  void ShushuDataSetID(std::string_view id);
  std::string ShushuDataGetDistinctId();
  void ShushuData_track(std::string_view eventName, Json properties);
  void ShushuDataFlush();
  void ShushuData_user(Json properties);
  void ShushuData_SuperProperties(const Json& properties);
  // The event "sdk_step" with the one property "step".
  void SdkTrack(std::string_view step);

 private:
  friend class Engine::PerRun<ToolSDK>;
  ToolSDK();
  void Init();

  std::unique_ptr<ITools> toolSDK;
};

}  // namespace Pexa::PexaSpace
