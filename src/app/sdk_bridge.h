// The bridge between the game and the SDK. Every result that the SDK delivers passes the
// listener: first a table of one-shot callbacks that the start-up and the game's loading screen
// register, then the one script callback. SDKManager starts the SDK for the start-up sequence:
// initialise, then ask for the app information, the extra launch data and the device information,
// and report completion once the last two have answered. The script callback and its owner are
// kept until replaced or cleared; a one-shot callback until the first answer of its group. Main
// thread, but the one-shot table may be touched from any thread.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/run_state.h"
#include "sdk/core/pexa_listener_handler.h"

namespace Pexa::App {

// The app information, filled by the answer 1701.
struct AppInfo {
  // Reads the keys it knows; absent ones stay empty. Throws FormatError for no JSON object.
  static AppInfo Parse(std::string_view text);

  // None until the app information arrives.
  static std::optional<AppInfo>& Instance();

  std::string deviceId, deviceName, deviceType, deviceModel, packageName, appName, appVersion,
      appHotUpdateVersion, channelId, carrierType, networkType, appVersionCode, isRoot, isJailbreak;
};

// The device information, filled by the device-tool answers 701 and 700.
struct DeviceInfo {
  static DeviceInfo& GetOrNewInstance();
  // None until the device chain ends.
  static std::optional<DeviceInfo>& Instance();

  int32_t deviceScore = -1;
  int32_t temporaryScore = -1;
  bool isEmulator = false;
  bool hasNotchScreen = false;
  int32_t notchWight = -1;
  int32_t homeHeight = -1;
  std::string notchLocation;
  std::string notchLocationDetail;
};

// The bridge's own result codes.
namespace GameSDKCode {
inline constexpr int32_t onSdkInterfaceInitComplete = 50;
inline constexpr int32_t LuaInitFinish = 51;
}  // namespace GameSDKCode

// The analytics steps of the start-up and the game's loading screen.
namespace eBIStepEx {
inline constexpr int32_t Startup = -1995;
inline constexpr int32_t StartReqUpdateRes = -1996;
inline constexpr int32_t ReceiveResSize = -1997;
inline constexpr int32_t ReqDownRes = -1998;
inline constexpr int32_t ReceiveStartDown = -1999;
inline constexpr int32_t ReceiveDownComplate = -2000;
inline constexpr int32_t StarCG = -2001;
inline constexpr int32_t StarCGOver = -2002;
}  // namespace eBIStepEx

// The script callback: (owner table, code, data).
using LuaCallBack = std::function<void(std::any, int32_t, std::string)>;

// The listener registered with the SDK.
class SDKListenerBridge final : public PexaSpace::PexaSDKListener {
 public:
  // Offers the result to the one-shot table, then to the script callback. Errors are logged.
  void OnResult(int32_t code, const std::string& data) override;

  // The log text of a result, with the code's constant name; secrets are masked.
  static std::string ToString(int32_t code, std::string_view data);

  static inline std::any mLuaSdkManager;
  static inline LuaCallBack mLuaSdkCallBack;
  static inline const Engine::RestoredAtEnd kept{mLuaSdkManager, mLuaSdkCallBack};
};

namespace SDKProxy {

using Callback = std::function<void(const std::string&)>;

// Adds code → callback; answering the code removes every code of `removes`, except that a code
// that the answered registration holds itself loses only that registration's entry. Throws
// ArgumentError for a code that is registered already. The registering operations below register
// all their codes or none, as one request, and take them back when the SDK call throws.
void PushDict(int32_t code, Callback callback, std::vector<int32_t> removes);
// The callback of the code, after removing its group; none when the code is not registered.
std::optional<Callback> PopDict(int32_t code);
// Runs the code's callback; false when there is none.
bool OnResult(int32_t code, const std::string& data);
// Empties the table.
void Clear();

// Registers the listener, 101 and 102, and initialises the SDK.
void Init(bool sdkLog, std::string initUrl, Callback onSuc, Callback onFail);
void GetAppInfo(Callback onSuc, Callback onFail);
void GetInitExtraData(Callback onSuc, Callback onFail);
// The game's loading screen.
void GetHotUpdate(Callback onSuc, Callback onFail, Callback onList_Fail, Callback onUpdate_Find);
// 1102 reaches on_Ing until 1101 or 1103 arrives. A start that the update refuses at once answers
// 1002, which reaches on_Fail and clears the group, so that it can be called again; a running
// update leaves 1002 to the information, which may be asked for meanwhile.
void StartHot(Callback onSuc, Callback on_Ing, Callback on_Fail);
std::string GetHotCacheDir();
void ForceUpdate();
bool Exit();
void ShowExitDialog();

}  // namespace SDKProxy

namespace SDKManager {

inline std::string initExtraData;
inline std::string extraData;
inline bool logEnable = false;
inline const Engine::RestoredAtEnd kept{initExtraData, extraData, logEnable};

// Starts the SDK; `onComplete` runs once when the extra launch data and the device information
// have both answered, or else `onFail` once, with the text of 102 or of an error thrown on the way
// (such as a code that an earlier request still holds, or one that `onComplete` throws). While a
// start runs, another fails at once and leaves the running one as it is.
void Init(bool sdkLog, std::function<void()> onComplete, std::function<void(std::string)> onFail);

}  // namespace SDKManager

// The singleton that scripts call.
class SdkInterface {
 public:
  static SdkInterface& Instance();

  // Stores both, in place of earlier ones, and sends the callback 50 {"head":50,"body":"1"}.
  void SetLuaCallBack(std::any owner, LuaCallBack callback);
  void Clear();
  void SetLanguage(const std::string& language);
  // The language of this name, zh_CN when there is none.
  int32_t GetLanguage(std::string_view name);
  void Exit();
  void Restart(std::string_view /*unused*/) {}
  // Throws FormatError for data that is no JSON.
  void ShuShuTrack(std::string_view eventName, std::string_view jsonData);
};

}  // namespace Pexa::App
