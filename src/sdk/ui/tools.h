// The device tools as one interface: voice recording and playback, notifications and push, the
// notch and the device's facts, permissions, the web view, crash reports, the app's version code
// and rewarded ads. ToolsAndroid serves it through the Android side of the in-house SDK and
// ToolsDefault simulates it where there is none. Operations that have an answer either return it
// or report it later as a device-tool result code (see ToolSDK). Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ui/web_view_manager.h"

namespace Pexa::PexaSpace {

enum class VoiceQuality : int32_t { Low = 0, Middle = 1, Hight = 2 };

enum class PexaADStatus : int32_t {
  UNLOAD = 0,
  LOADING = 1,
  LOADERROR = 2,
  LOADED = 3,
  EXPIRED = 4
};

// A list or a text that the caller may leave out.
using OptionalTexts = std::optional<std::vector<std::string>>;
using OptionalString = std::optional<std::string>;

class IAudio {
 public:
  virtual ~IAudio() = default;
  // Records for at most `duration` seconds and uploads the recording to `serverHost`.
  virtual void StartRecord(std::string_view serverHost, std::string_view quality,
                           int32_t duration) = 0;
  virtual void StopRecord() = 0;
  virtual void CancelRecord() = 0;
  virtual void PlayVideo(std::string_view voiceUrl) = 0;
  virtual void StopPlayingVideo() = 0;
};

class IPush {
 public:
  virtual ~IPush() = default;
  virtual std::string GetPushToken() = 0;
  // A local notification `delay` seconds from now.
  virtual void AddNotify(std::string_view content, int32_t delay, std::string_view jobId) = 0;
  virtual void CleanAllNotify() = 0;
  virtual void RemoveNotify(std::string_view jobId) = 0;
  virtual void UDPPush(std::string_view serverHost, std::string_view serverPort,
                       std::string_view userId) = 0;
};

class IScreen {
 public:
  virtual ~IScreen() = default;
  // The address where the notch service looks up phone models.
  virtual void SetCenterUrl(std::string_view centerUrl) = 0;
  virtual void GetNotchScreen() = 0;
  virtual void OpenNotchScreen() = 0;
  virtual void GetDeviceInfo() = 0;
};

class IUtil {
 public:
  virtual ~IUtil() = default;
  // A text answer is none when the device could not be asked.
  virtual OptionalString GetCarrierType() = 0;
  virtual OptionalString GetNetworkType() = 0;
  virtual OptionalString GetMemory() = 0;
  virtual OptionalString GetUSS() = 0;
  virtual void GetBatteryInfo() = 0;
  virtual void DownloadAndInstallApk(std::string_view version, std::string_view url) = 0;
  virtual OptionalString GetOSVersion() = 0;
  virtual bool CheckPermission(std::string_view permission) = 0;
  // Texts that are left out take the device's own wording.
  virtual void RequestPermissions(const OptionalTexts& other, const OptionalTexts& must,
                                  const OptionalString& reasonMsg,
                                  const OptionalString& positiveMsg,
                                  const OptionalString& negativeMsg,
                                  const OptionalString& settingsMsg) = 0;
  // Hands the configuration over at once; the web view opens on the answer's Create.
  virtual WebViewManager ShowWebview(const WebViewManager::Config& config) = 0;
  virtual void LaunchSettings() = 0;
  virtual bool IsRoot() = 0;
  virtual bool IsJailbreak() = 0;
};

class ICrash {
 public:
  virtual ~ICrash() = default;
  virtual void Bugly_SetDeviceId(std::string_view deviceId) = 0;
  virtual void Bugly_SetDeviceModel(std::string_view deviceModel) = 0;
  virtual void Bugly_SetUserSceneTag(std::string_view userSceneTag) = 0;
  virtual void Bugly_SetUserData(std::string_view userData) = 0;
  virtual void Bugly_SetUid(std::string_view uid) = 0;
  virtual void Bugly_ReportException(std::string_view exceptionType, std::string_view data) = 0;
  virtual void Bugly_ReportLog(std::string_view tag, std::string_view logLevel,
                               std::string_view data) = 0;
  virtual void Crashlytics_SetUId(std::string_view uid) = 0;
  virtual void Crashlytics_ReportLog(std::string_view data) = 0;
  virtual void Crashlytics_ReportException(std::string_view exceptionType,
                                           std::string_view data) = 0;
};

class INativeFunction {
 public:
  virtual ~INativeFunction() = default;
  virtual int32_t GetVersionCode() = 0;
};

class IAD {
 public:
  virtual ~IAD() = default;
  virtual void PreloadRewardedAD(std::string_view adId) = 0;
  virtual void ShowRewardedAD(std::string_view adId) = 0;
  // May be a status that PexaADStatus does not name, which callers treat as none of those.
  virtual PexaADStatus GetADStatus(std::string_view adId) = 0;
};

class ITools : public IAudio,
               public IPush,
               public IScreen,
               public IUtil,
               public ICrash,
               public INativeFunction,
               public IAD {};

}  // namespace Pexa::PexaSpace
