#include "sdk/ui/tools_default.h"

#include <exception>

#include <unistd.h>

#include "base/json.h"
#include "engine/console.h"
#include "engine/host.h"
#include "sdk/core/activity_call.h"
#include "sdk/core/pexa_config.h"
#include "sdk/core/pexa_sdk_bridge.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network.h"
#include "sdk/foundation/pexa_timmer.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/ui/java_reflection.h"
#include "sdk/ui/pexa_audio_player.h"
#include "sdk/ui/tool_sdk.h"

namespace Pexa::PexaSpace {
namespace {

using Engine::JavaString;

void Report(int32_t code, std::string text) { PexaSDKBridge::OnPCResult(code, std::move(text)); }

// Runs an action once, `seconds` of game time from now.
void After(int32_t seconds, std::function<void()> action) {
  PexaTimmer::Instance().AddTimmer(
      std::make_shared<TimmerEntity>(std::move(action), false, 1, seconds, 0, false));
}

// The address that a good answer of the record server names: what follows its first "~", less
// the answer's closing character.
std::string RecordAddress(std::string_view answer) {
  const size_t tilde = answer.find('~');
  std::string_view address = tilde == std::string_view::npos ? answer : answer.substr(tilde + 1);
  if (!address.empty()) address.remove_suffix(1);
  return std::string(address);
}

int64_t SystemMemoryBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  constexpr int64_t kMegabyte = 1'048'576;
  return int64_t{pages} * page_size / kMegabyte * kMegabyte;
}

// What a device without a notch service reports.
constexpr std::string_view kNoNotch =
    R"({"hasNotchScreen":"false","notchWight":0,"notchLocation":"","notchLocationDetail":""})";
constexpr std::string_view kPlainDevice =
    R"({"status":0,"isEmulator":"false","deviceScore":0,"temporary_score":0})";
constexpr std::string_view kNotchOpened = "{}";

}  // namespace

ToolsDefault::ToolsDefault() = default;

std::string ToolsDefault::audioFile() {
  const std::string parts[] = {"PexaSDK", "Resources", "PexaSDK", "test_Audio.wav"};
  return PexaUtils::Join(Engine::GetHost().Info().app_data_folder.string(), parts);
}

void ToolsDefault::StartRecord(std::string_view serverHost, std::string_view /*quality*/,
                               int32_t duration) {
  state->ServerHost = serverHost;
  state->_interval = duration;
  state->IsCancelAutoUpload = false;
  After(duration, [weak = std::weak_ptr<State>(state)] {
    const std::shared_ptr<State> live = weak.lock();
    if (live && !live->IsCancelAutoUpload) Upload(live);
  });
  Report(ToolSDK::AUDIO_RECORD_START, "Recording....");
}

void ToolsDefault::StopRecord() {
  state->IsCancelAutoUpload = true;
  Upload(state);
}

void ToolsDefault::CancelRecord() {
  state->IsCancelAutoUpload = true;
  Report(ToolSDK::AUDIO_RECORD_CANCEL, "cancel record audio");
}

void ToolsDefault::Upload(const std::shared_ptr<State>& state) {
  const std::string file = audioFile();
  Engine::Console::Log(file);
  const int32_t seconds = state->_interval;
  PexaNetwork::Instance().UploadFile(
      state->ServerHost, file,
      [seconds](const std::string& answer) {
        if (answer.find("success") == std::string::npos) {
          Report(ToolSDK::AUDIO_RECORD_FAIL, answer);
          return;
        }
        Report(ToolSDK::AUDIO_RECORD_SUC,
               ToJsonText(Json{{"url", RecordAddress(answer)}, {"time", seconds}}));
      },
      [](const std::string& error) { Report(ToolSDK::AUDIO_RECORD_FAIL, error); });
}

void ToolsDefault::PlayVideo(std::string_view voiceUrl) {
  Log::i("默认渠道，播放默认测试音频: {}", voiceUrl);
  state->StopPlayAudio = false;
  PexaAudioPlayer::Instance().StartAudio(voiceUrl, [weak = std::weak_ptr<State>(state)] {
    Report(ToolSDK::AUDIO_PLAY_START, "Start Play");
    After(5, [weak] {
      const std::shared_ptr<State> live = weak.lock();
      if (live && !live->StopPlayAudio) Report(ToolSDK::AUDIO_PLAY_COMPLETE, "Complete!");
    });
  });
}

void ToolsDefault::StopPlayingVideo() {
  state->StopPlayAudio = true;
  PexaAudioPlayer::Instance().StopAudio([] { Report(ToolSDK::AUDIO_PLAY_STOP, "Stop Play"); });
}

bool ToolsDefault::BindNotch() {
  if (notchObject) return true;
  try {
    Engine::JavaBridge& java = Engine::Java();
    Engine::JavaObject activity = Engine::CurrentActivity();
    auto notch =
        Engine::JavaAs<Engine::JavaObject>(java.CallStatic(kNotchClass, "getInstance", {}));
    JavaReflection::SetField(notch, "activity", activity);
    java.Call(notch, "hasNotch", {});
    const std::string center =
        PexaConfigManager::Instance().GetDomain() + std::string(kPhoneModelPath);
    java.Call(notch, "setCenterURl", {JavaString(center)});
    jo = std::move(activity);
    notchObject = std::move(notch);
    return true;
  } catch (const std::exception& error) {
    Log::i("no notch service: {}", error.what());
    return false;
  }
}

void ToolsDefault::AskNotch(std::string_view method, int32_t code, std::string_view fallback) {
  if (!BindNotch()) {
    Report(code, std::string(fallback));
    return;
  }
  Engine::LogErrors([&] { Engine::Java().Call(notchObject, method, {}); });
}

void ToolsDefault::SetCenterUrl(std::string_view centerUrl) {
  if (!BindNotch()) return;
  Engine::LogErrors(
      [&] { Engine::Java().Call(notchObject, "setCenterURl", {JavaText(centerUrl)}); });
}

void ToolsDefault::GetNotchScreen() { AskNotch("getNotchScreen", ToolSDK::NOTCH_SUC, kNoNotch); }

void ToolsDefault::OpenNotchScreen() {
  AskNotch("openNotchScreen", ToolSDK::OPEN_NOTCH_SUC, kNotchOpened);
}

void ToolsDefault::GetDeviceInfo() {
  AskNotch("getDeviceInfo", ToolSDK::DEVICEINFO_SUC, kPlainDevice);
}

OptionalString ToolsDefault::GetMemory() {
  const int64_t memory = SystemMemoryBytes();
  return ToJsonText(Json{{"freeMemory", memory}, {"maxMemory", memory}});
}

OptionalString ToolsDefault::GetOSVersion() { return Engine::GetHost().Info().operating_system; }

void ToolsDefault::GetBatteryInfo() {
  Report(ToolSDK::BATTERY_INFO_SUC,
         ToJsonText(Json{{"level", 100}, {"scale", 100}, {"isCharging", 1}}));
}

bool ToolsDefault::CheckPermission(std::string_view permission) {
  Report(ToolSDK::CHECK_PERMISSION_SUC,
         ToJsonText(Json{{"granted", true}, {"permission", permission}}));
  return true;
}

void ToolsDefault::RequestPermissions(const OptionalTexts& other, const OptionalTexts& must,
                                      const OptionalString& /*reasonMsg*/,
                                      const OptionalString& /*positiveMsg*/,
                                      const OptionalString& /*negativeMsg*/,
                                      const OptionalString& /*settingsMsg*/) {
  Json granted = Json::array();
  for (const OptionalTexts* list : {&other, &must}) {
    if (!*list) continue;
    for (const std::string& permission : **list) granted.push_back(permission);
  }
  Report(ToolSDK::REQUEST_PERMISSION_RESULT_SUC,
         ToJsonText(
             Json{{"allGranted", true}, {"grantedList", granted}, {"deniedList", Json::array()}}));
}

WebViewManager ToolsDefault::ShowWebview(const WebViewManager::Config& config) {
  WebViewManager manager(
      [weak = std::weak_ptr<State>(state)](const std::string& json) {
        const std::shared_ptr<State> live = weak.lock();
        if (!live) return;
        const std::optional<Json> parsed = TryParseJson(json);
        live->url = parsed && parsed->is_object()
                        ? std::optional<std::string>(TextOf(Member(*parsed, "url")))
                        : std::nullopt;
      },
      [weak = std::weak_ptr<State>(state)] {
        const std::shared_ptr<State> live = weak.lock();
        if (live && live->url) Engine::GetHost().OpenUrl(*live->url);
      });
  manager.SetConfig(config);
  return manager;
}

}  // namespace Pexa::PexaSpace
