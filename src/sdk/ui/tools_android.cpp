#include "sdk/ui/tools_android.h"

#include <exception>
#include <vector>

#include <fmt/format.h>

#include "base/json.h"
#include "base/numbers.h"
#include "engine/console.h"
#include "engine/host.h"
#include "sdk/core/activity_call.h"
#include "sdk/foundation/device_helpers.h"
#include "sdk/ui/java_reflection.h"

namespace Pexa::PexaSpace {
namespace {

using Engine::JavaAs;
using Engine::JavaObject;
using Engine::JavaString;

std::string Decimal(int32_t number) { return fmt::format("{}", number); }

Json TextsOrNull(const OptionalTexts& texts) { return texts ? Json(*texts) : Json(); }

using ArgumentMaker = std::function<Engine::JavaArguments()>;

// The activity's arguments of a plug-in call: the class, the method and a String[].
ArgumentMaker PluginArguments(std::string_view className, std::string_view methodName,
                              std::initializer_list<std::string_view> args) {
  return [className, methodName, texts = std::vector<std::string>(args.begin(), args.end())] {
    return Engine::JavaArguments{JavaText(className), JavaText(methodName),
                                 JavaReflection::StringArray(texts)};
  };
}

}  // namespace

ToolsAndroid::ToolsAndroid() : jo(TakeActivity()) {}

void ToolsAndroid::Plugin(std::string_view className, std::string_view methodName, Texts args) {
  CallActivity(jo, "callPluginFunc", PluginArguments(className, methodName, args));
}

OptionalString ToolsAndroid::PluginWithReturn(std::string_view className,
                                              std::string_view methodName, Texts args) {
  std::optional<Engine::JavaValue> answer =
      CallActivity(jo, "callPluginFuncWithReturn", PluginArguments(className, methodName, args));
  if (!answer) return std::nullopt;
  JavaString* text = std::get_if<JavaString>(&*answer);
  if (ReportOtherType(fmt::format("{}.{}", className, methodName), text == nullptr)) {
    return std::nullopt;
  }
  return std::move(*text);
}

void ToolsAndroid::StartRecord(std::string_view serverHost, std::string_view quality,
                               int32_t duration) {
  Plugin(kAudio, "startRecordVideo", {serverHost, quality, Decimal(duration)});
}

void ToolsAndroid::StopRecord() { Plugin(kAudio, "stopRecordVideo"); }
void ToolsAndroid::CancelRecord() { Plugin(kAudio, "cancelRecordVideo"); }
void ToolsAndroid::PlayVideo(std::string_view voiceUrl) {
  Plugin(kAudio, "startPlayVideo", {voiceUrl});
}
void ToolsAndroid::StopPlayingVideo() { Plugin(kAudio, "stopPlayVideo"); }

void ToolsAndroid::AddNotify(std::string_view content, int32_t delay, std::string_view jobId) {
  Plugin(kPush, "addNotify", {content, Decimal(delay), jobId});
}
void ToolsAndroid::CleanAllNotify() { Plugin(kPush, "cleanAllNotify"); }
void ToolsAndroid::RemoveNotify(std::string_view jobId) { Plugin(kPush, "removeNotify", {jobId}); }
void ToolsAndroid::UDPPush(std::string_view serverHost, std::string_view serverPort,
                           std::string_view userId) {
  Plugin(kPush, "UDPPush", {serverHost, serverPort, userId});
}

void ToolsAndroid::SetCenterUrl(std::string_view centerUrl) {
  Plugin(kNotch, "setCenterURl", {centerUrl});
}
void ToolsAndroid::GetNotchScreen() { Plugin(kNotch, "getNotchScreen"); }
void ToolsAndroid::OpenNotchScreen() { Plugin(kNotch, "openNotchScreen"); }
void ToolsAndroid::GetDeviceInfo() { Plugin(kNotch, "getDeviceInfo"); }

OptionalString ToolsAndroid::GetCarrierType() { return PluginWithReturn(kTools, "getCarrierType"); }
OptionalString ToolsAndroid::GetNetworkType() { return PluginWithReturn(kTools, "getNetworkType"); }
OptionalString ToolsAndroid::GetMemory() { return PluginWithReturn(kTools, "getMemory"); }
OptionalString ToolsAndroid::GetUSS() { return PluginWithReturn(kTools, "getUSS"); }
OptionalString ToolsAndroid::GetOSVersion() { return PluginWithReturn(kTools, "getOSVersion"); }
void ToolsAndroid::GetBatteryInfo() { Plugin(kTools, "getBatteryInfo"); }
void ToolsAndroid::DownloadAndInstallApk(std::string_view version, std::string_view url) {
  Plugin(kTools, "downloadAndInstallApk", {version, url});
}
void ToolsAndroid::LaunchSettings() { Plugin(kTools, "launchSettings"); }

bool ToolsAndroid::IsRoot() {
  const OptionalString answer = PluginWithReturn(kTools, "isRoot");
  Engine::Console::Log(fmt::format("isRoot: {}", answer.value_or("null")));
  return answer == "true";
}

bool ToolsAndroid::CheckPermission(std::string_view permission) {
  return AskActivity<bool>(jo, "checkPermission", {JavaText(permission)}).value_or(false);
}

void ToolsAndroid::RequestPermissions(const OptionalTexts& other, const OptionalTexts& must,
                                      const OptionalString& reasonMsg,
                                      const OptionalString& positiveMsg,
                                      const OptionalString& negativeMsg,
                                      const OptionalString& settingsMsg) {
  const Json request = {
      {"mustPermissions", must.value_or(std::vector<std::string>())},
      {"otherPermissions", TextsOrNull(other)},
      {"reasonMsg", reasonMsg.value_or("我们需要这些权限才能正常执行")},
      {"positiveMsg", positiveMsg.value_or("我已明白")},
      {"negativeMsg", negativeMsg.value_or("取消")},
      {"settingsMsg", settingsMsg.value_or("您需要去应用程序设置当中手动开启权限")}};
  CallActivity(jo, "requestPermissions", {JavaText(ToJsonText(request))});
}

WebViewManager ToolsAndroid::ShowWebview(const WebViewManager::Config& config) {
  // The manager may outlive these tools, so it holds the activity itself.
  WebViewManager manager(
      [activity = jo](const std::string& json) {
        CallActivity(activity, "setWebViewConfig", {JavaText(json)});
      },
      [activity = jo] { CallActivity(activity, "createWebView"); });
  manager.SetConfig(config);
  return manager;
}

void ToolsAndroid::Bugly_SetDeviceId(std::string_view deviceId) {
  Plugin(kBugly, "buglySetDeviceId", {deviceId});
}
void ToolsAndroid::Bugly_SetDeviceModel(std::string_view deviceModel) {
  Plugin(kBugly, "buglySetDeviceModel", {deviceModel});
}
void ToolsAndroid::Bugly_SetUserSceneTag(std::string_view userSceneTag) {
  Plugin(kBugly, "buglySetUserSceneTag", {userSceneTag});
}
void ToolsAndroid::Bugly_SetUserData(std::string_view userData) {
  Plugin(kBugly, "buglySetUserData", {userData});
}
void ToolsAndroid::Bugly_SetUid(std::string_view uid) {
  Bugly_SetDeviceId(PexaUtils::GetDeviceId());
  Bugly_SetDeviceModel(Engine::GetHost().Info().device_model);
  Plugin(kBugly, "buglySetUid", {uid});
}
void ToolsAndroid::Bugly_ReportException(std::string_view exceptionType, std::string_view data) {
  Plugin(kBugly, "buglyReportException", {exceptionType, data});
}
void ToolsAndroid::Bugly_ReportLog(std::string_view tag, std::string_view logLevel,
                                   std::string_view data) {
  Plugin(kBugly, "buglyReportLog", {tag, logLevel, data});
}
void ToolsAndroid::Crashlytics_SetUId(std::string_view uid) {
  Plugin(kCrashlytics, "crashlyticsSetUid", {uid});
}
void ToolsAndroid::Crashlytics_ReportLog(std::string_view data) {
  Plugin(kCrashlytics, "crashlyticsReportLog", {data});
}
void ToolsAndroid::Crashlytics_ReportException(std::string_view exceptionType,
                                               std::string_view data) {
  Plugin(kCrashlytics, "crashlyticsReportException", {exceptionType, data});
}

int32_t ToolsAndroid::GetVersionCode() {
  const std::optional<Engine::JavaValue> manager = CallActivity(jo, "getPackageManager");
  const std::optional<Engine::JavaValue> name = CallActivity(jo, "getPackageName");
  if (!manager || !name) return 0;
  try {
    Engine::JavaBridge& java = Engine::Java();
    const auto info = JavaAs<JavaObject>(java.Call(JavaAs<JavaObject>(*manager), "getPackageInfo",
                                                   {JavaAs<JavaString>(*name), int32_t{0}}));
    return JavaAs<int32_t>(java.GetField(info, "versionCode"));
  } catch (const std::exception& error) {
    Engine::Console::Error(fmt::format("the version code is unavailable: {}", error.what()));
    return 0;
  }
}

void ToolsAndroid::PreloadRewardedAD(std::string_view adId) {
  Plugin(kAD, "preloadRewardedAD", {adId});
}
void ToolsAndroid::ShowRewardedAD(std::string_view adId) { Plugin(kAD, "showRewardedAD", {adId}); }

PexaADStatus ToolsAndroid::GetADStatus(std::string_view adId) {
  const OptionalString answer = PluginWithReturn(kAD, "_getAdStatus", {adId});
  const std::optional<int32_t> status = answer ? TryParseNumber<int32_t>(*answer) : std::nullopt;
  return status ? static_cast<PexaADStatus>(*status) : PexaADStatus::UNLOAD;
}

}  // namespace Pexa::PexaSpace
