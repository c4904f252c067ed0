#include "minigame/webgl_proxy.h"

#include <fmt/format.h>

#include "base/error.h"
#include "engine/console.h"
#include "engine/host.h"
#include "engine/preferences.h"

namespace Pexa::WebGLAdapter {
namespace {

void WarnNotImplemented(std::string_view operation) {
  Engine::Console::Warning(fmt::format("NotImplemented '{}'", operation));
}

constexpr int64_t kBytesPerMiB = 1024 * 1024;

}  // namespace

void Refuse(std::string_view operation) {
  throw NotImplementedError("{} is not implemented outside a mini-game host", operation);
}

std::string SystemInfo::ToString() const {
  return fmt::format(
      "pixelRatio:{}, screenHeight:{}, screenWidth:{}, platform:{}, system:{}, model:{}, "
      "brand:{}, windowWidth:{}, windowHeight:{}, language:{}, performance:{}, storage:{}, "
      "titleBarHeight:{}, version:{}, deviceOrientation:{}",
      pixelRatio, screenHeight, screenWidth, platform, system, model, brand, windowWidth,
      windowHeight, language, performance, storage, titleBarHeight, version, deviceOrientation);
}

std::string DefaultWebGLProxy::USER_DATA_PATH() const {
  return Engine::GetHost().Info().persistent_data_folder.string();
}

void DefaultWebGLProxy::Init(TextCallback callback) {
  Engine::Console::Warning("Init DefaultWebGLProxy");
  CallIfSet(std::move(callback), std::string());
}

std::string DefaultWebGLProxy::GetUUIDOnPlatformStorage() {
  return Engine::GetHost().Info().device_id;
}

SystemInfo DefaultWebGLProxy::GetSystemInfo() { return {.platform = "WebGL"}; }

SystemInfo DefaultWebGLProxy::GetSystemInfoSync() { Refuse("GetSystemInfoSync"); }

std::string DefaultWebGLProxy::StorageGetStringSync(std::string_view key,
                                                    std::string_view defaultValue) {
  return Engine::GetPreferences().GetString(key, defaultValue);
}

void DefaultWebGLProxy::StorageSetStringSync(std::string_view key, std::string_view value) {
  Engine::Preferences& preferences = Engine::GetPreferences();
  preferences.SetString(key, value);
  preferences.Save();
}

void DefaultWebGLProxy::ShowLoading(std::string_view, bool) { WarnNotImplemented("ShowLoading"); }

void DefaultWebGLProxy::HideLoading() { WarnNotImplemented("HideLoading"); }

void DefaultWebGLProxy::StartNetMonitor(TextCallback action) {
  WarnNotImplemented("StartNetMonitor");
  CallIfSet(std::move(action), std::string());
}

int64_t DefaultWebGLProxy::GetTotalMemorySize() {
  return Engine::GetHost().AllocatedBytes() / kBytesPerMiB;
}

int64_t DefaultWebGLProxy::GetDynamicMemorySize() { Refuse("GetDynamicMemorySize"); }
int64_t DefaultWebGLProxy::GetUsedMemorySize() { Refuse("GetUsedMemorySize"); }
int64_t DefaultWebGLProxy::GetUnAllocatedMemorySize() { Refuse("GetUnAllocatedMemorySize"); }

void DefaultWebGLProxy::OnTouchStart(TouchListener) { Refuse("OnTouchStart"); }
void DefaultWebGLProxy::OffTouchStart(TouchListener) { Refuse("OffTouchStart"); }
void DefaultWebGLProxy::OnTouchMove(TouchListener) { Refuse("OnTouchMove"); }
void DefaultWebGLProxy::OffTouchMove(TouchListener) { Refuse("OffTouchMove"); }
void DefaultWebGLProxy::OnTouchEnd(TouchListener) { Refuse("OnTouchEnd"); }
void DefaultWebGLProxy::OffTouchEnd(TouchListener) { Refuse("OffTouchEnd"); }
void DefaultWebGLProxy::OnTouchCancel(TouchListener) { Refuse("OnTouchCancel"); }
void DefaultWebGLProxy::OffTouchCancel(TouchListener) { Refuse("OffTouchCancel"); }

void DefaultWebGLProxy::ShowKeyboard(const ShowKeyboardOption&) { Refuse("ShowKeyboard"); }
void DefaultWebGLProxy::HideKeyboard(const HideKeyboardOption&) { Refuse("HideKeyboard"); }
void DefaultWebGLProxy::OnKeyboardInput(KeyboardListener) { Refuse("OnKeyboardInput"); }
void DefaultWebGLProxy::OffKeyboardInput(KeyboardListener) { Refuse("OffKeyboardInput"); }
void DefaultWebGLProxy::OnKeyboardConfirm(KeyboardListener) { Refuse("OnKeyboardConfirm"); }
void DefaultWebGLProxy::OffKeyboardConfirm(KeyboardListener) { Refuse("OffKeyboardConfirm"); }
void DefaultWebGLProxy::OnKeyboardComplete(KeyboardListener) { Refuse("OnKeyboardComplete"); }
void DefaultWebGLProxy::OffKeyboardComplete(KeyboardListener) { Refuse("OffKeyboardComplete"); }

void DefaultWebGLProxy::GetWXFont(std::string_view,
                                  std::function<void(std::shared_ptr<Engine::Font>)> callback) {
  CallIfSet(std::move(callback), nullptr);
}

void DefaultWebGLProxy::CleanAllFileCache(std::function<void(bool)>) {
  Refuse("CleanAllFileCache");
}
void DefaultWebGLProxy::SetClipboardData(std::string_view, TextCallback) {
  Refuse("SetClipboardData");
}
void DefaultWebGLProxy::HideLoadingPage() { Refuse("HideLoadingPage"); }
void DefaultWebGLProxy::OpenCustomerServiceConversation(std::string_view) {
  Refuse("OpenCustomerServiceConversation");
}
void DefaultWebGLProxy::RestartMiniProgram(std::string_view) { Refuse("RestartMiniProgram"); }
void DefaultWebGLProxy::VibrateShort(std::string_view) { Refuse("VibrateShort"); }
void DefaultWebGLProxy::VibrateLong() { Refuse("VibrateLong"); }
void DefaultWebGLProxy::OnShow(ShowListener) { Refuse("OnShow"); }
void DefaultWebGLProxy::OffShow(ShowListener) { Refuse("OffShow"); }
void DefaultWebGLProxy::OnHide(HideListener) { Refuse("OnHide"); }
void DefaultWebGLProxy::OffHide(HideListener) { Refuse("OffHide"); }

std::string DefaultWebGLProxy::WriteFileSync(std::string_view, ByteView, std::string_view) {
  Refuse("WriteFileSync");
}
Bytes DefaultWebGLProxy::OnReadAllBytes(std::string_view) { Refuse("OnReadAllBytes"); }
Bytes DefaultWebGLProxy::ReadFileSync(std::string_view, int32_t) { Refuse("ReadFileSync"); }
void DefaultWebGLProxy::OnWriteAllBytesAsync(std::string_view, ByteView, Action, FailureCallback) {
  Refuse("OnWriteAllBytesAsync");
}
void DefaultWebGLProxy::OnReadAllBytesAsync(std::string_view, std::function<void(Bytes)>,
                                            FailureCallback) {
  Refuse("OnReadAllBytesAsync");
}
bool DefaultWebGLProxy::AccessSync(std::string_view, Action, Action) { Refuse("AccessSync"); }
void DefaultWebGLProxy::Access(std::string_view, Action, Action) { Refuse("Access"); }
void DefaultWebGLProxy::SetKeepScreenOn(bool) { Refuse("SetKeepScreenOn"); }
void DefaultWebGLProxy::SetPreferredFramesPerSecond(double) {
  Refuse("SetPreferredFramesPerSecond");
}
void DefaultWebGLProxy::OnShareAppMessage(const Json&, const Json&, std::string_view) {
  Refuse("OnShareAppMessage");
}
void DefaultWebGLProxy::ShowSharePanel(Action) { Refuse("ShowSharePanel"); }

}  // namespace Pexa::WebGLAdapter
