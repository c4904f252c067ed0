// The platform proxy: the one interface through which the game reaches a mini-game host's own
// services (storage, system facts, touches, the soft keyboard, files, clipboard, vibration, show
// and hide events, sharing, loading views). Each host brings its own proxy; the native build has
// DefaultWebGLProxy, which serves what the engine can and refuses the rest. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/delegate.h"
#include "base/json.h"
#include "minigame/host_records.h"

namespace Pexa::Engine {
class Font;
}

namespace Pexa::WebGLAdapter {

// Host events are registered and removed by identity: keep the delegate to remove it.
using TouchListener = Delegate<void(const OnTouchStartListenerResult&)>;
using KeyboardListener = Delegate<void(const OnKeyboardInputListenerResult&)>;
using ShowListener = Delegate<void(const OnShowListenerResult&)>;
using HideListener = Delegate<void()>;

using TextCallback = std::function<void(const std::string&)>;
using FailureCallback = std::function<void(int32_t code, const std::string& message)>;

class WebGLProxy {
 public:
  virtual ~WebGLProxy() = default;

  // The folder that the game may write to.
  virtual std::string USER_DATA_PATH() const = 0;
  // Answers with the host's launch query as text.
  virtual void Init(TextCallback callback) = 0;
  virtual std::string GetUUIDOnPlatformStorage() = 0;
  virtual SystemInfo GetSystemInfo() = 0;
  virtual SystemInfo GetSystemInfoSync() = 0;
  virtual std::string StorageGetStringSync(std::string_view key, std::string_view defaultValue) = 0;
  virtual void StorageSetStringSync(std::string_view key, std::string_view value) = 0;
  virtual void ShowLoading(std::string_view tittle, bool mask) = 0;
  virtual void HideLoading() = 0;
  virtual void StartNetMonitor(TextCallback action) = 0;
  // In whole MiB.
  virtual int64_t GetTotalMemorySize() = 0;
  virtual int64_t GetDynamicMemorySize() = 0;
  virtual int64_t GetUsedMemorySize() = 0;
  virtual int64_t GetUnAllocatedMemorySize() = 0;

  virtual void OnTouchStart(TouchListener result) = 0;
  virtual void OffTouchStart(TouchListener result) = 0;
  virtual void OnTouchMove(TouchListener result) = 0;
  virtual void OffTouchMove(TouchListener result) = 0;
  virtual void OnTouchEnd(TouchListener result) = 0;
  virtual void OffTouchEnd(TouchListener result) = 0;
  virtual void OnTouchCancel(TouchListener result) = 0;
  virtual void OffTouchCancel(TouchListener result) = 0;

  virtual void ShowKeyboard(const ShowKeyboardOption& option) = 0;
  virtual void HideKeyboard(const HideKeyboardOption& option) = 0;
  virtual void OnKeyboardInput(KeyboardListener result) = 0;
  virtual void OffKeyboardInput(KeyboardListener result) = 0;
  virtual void OnKeyboardConfirm(KeyboardListener result) = 0;
  virtual void OffKeyboardConfirm(KeyboardListener result) = 0;
  virtual void OnKeyboardComplete(KeyboardListener result) = 0;
  virtual void OffKeyboardComplete(KeyboardListener result) = 0;

  // Answers with the host's font, or null.
  virtual void GetWXFont(std::string_view fallbackUrl,
                         std::function<void(std::shared_ptr<Engine::Font>)> callback) = 0;
  virtual void CleanAllFileCache(std::function<void(bool)> action) = 0;
  virtual void SetClipboardData(std::string_view data, TextCallback callBack) = 0;
  virtual void HideLoadingPage() = 0;
  virtual void OpenCustomerServiceConversation(std::string_view sdkEventID) = 0;
  virtual void RestartMiniProgram(std::string_view sdkEventID) = 0;
  virtual void VibrateShort(std::string_view type) = 0;
  virtual void VibrateLong() = 0;
  virtual void OnShow(ShowListener action) = 0;
  virtual void OffShow(ShowListener action) = 0;
  virtual void OnHide(HideListener action) = 0;
  virtual void OffHide(HideListener action) = 0;

  virtual std::string WriteFileSync(std::string_view filePath, ByteView data,
                                    std::string_view encoding) = 0;
  virtual Bytes OnReadAllBytes(std::string_view filePath) = 0;
  virtual Bytes ReadFileSync(std::string_view filePath, int32_t index) = 0;
  virtual void OnWriteAllBytesAsync(std::string_view filePath, ByteView data, Action succeed,
                                    FailureCallback failed) = 0;
  virtual void OnReadAllBytesAsync(std::string_view filePath, std::function<void(Bytes)> succeed,
                                   FailureCallback failed) = 0;
  virtual bool AccessSync(std::string_view path, Action succeed, Action failed) = 0;
  virtual void Access(std::string_view path, Action succeed, Action failed) = 0;
  virtual void SetKeepScreenOn(bool isKeepScreenOn) = 0;
  virtual void SetPreferredFramesPerSecond(double frame) = 0;
  virtual void OnShareAppMessage(const Json& shareData, const Json& subscribeMap,
                                 std::string_view shareId) = 0;
  virtual void ShowSharePanel(Action callBack) = 0;
};

// Throws the NotImplementedError of an operation that this build cannot serve.
[[noreturn]] void Refuse(std::string_view operation);

// The native build's proxy. Storage goes to the engine's preferences; the touch and keyboard
// events, files, clipboard, vibration, sharing and the other host services throw
// NotImplementedError; ShowLoading, HideLoading and StartNetMonitor only warn on the console.
class DefaultWebGLProxy : public WebGLProxy {
 public:
  std::string USER_DATA_PATH() const override;
  // Warns "Init DefaultWebGLProxy" and answers with the empty text: there is no launch query.
  void Init(TextCallback callback) override;
  std::string GetUUIDOnPlatformStorage() override;
  // Only `platform` is set, to "WebGL".
  SystemInfo GetSystemInfo() override;
  SystemInfo GetSystemInfoSync() override;
  std::string StorageGetStringSync(std::string_view key, std::string_view defaultValue) override;
  // Saves the store at once.
  void StorageSetStringSync(std::string_view key, std::string_view value) override;
  void ShowLoading(std::string_view tittle, bool mask) override;
  void HideLoading() override;
  // Warns, then answers with the empty text.
  void StartNetMonitor(TextCallback action) override;
  // What the engine has allocated.
  int64_t GetTotalMemorySize() override;
  int64_t GetDynamicMemorySize() override;
  int64_t GetUsedMemorySize() override;
  int64_t GetUnAllocatedMemorySize() override;

  void OnTouchStart(TouchListener result) override;
  void OffTouchStart(TouchListener result) override;
  void OnTouchMove(TouchListener result) override;
  void OffTouchMove(TouchListener result) override;
  void OnTouchEnd(TouchListener result) override;
  void OffTouchEnd(TouchListener result) override;
  void OnTouchCancel(TouchListener result) override;
  void OffTouchCancel(TouchListener result) override;

  void ShowKeyboard(const ShowKeyboardOption& option) override;
  void HideKeyboard(const HideKeyboardOption& option) override;
  void OnKeyboardInput(KeyboardListener result) override;
  void OffKeyboardInput(KeyboardListener result) override;
  void OnKeyboardConfirm(KeyboardListener result) override;
  void OffKeyboardConfirm(KeyboardListener result) override;
  void OnKeyboardComplete(KeyboardListener result) override;
  void OffKeyboardComplete(KeyboardListener result) override;

  // Answers with null: the host has no font of its own.
  void GetWXFont(std::string_view fallbackUrl,
                 std::function<void(std::shared_ptr<Engine::Font>)> callback) override;
  void CleanAllFileCache(std::function<void(bool)> action) override;
  void SetClipboardData(std::string_view data, TextCallback callBack) override;
  void HideLoadingPage() override;
  void OpenCustomerServiceConversation(std::string_view sdkEventID) override;
  void RestartMiniProgram(std::string_view sdkEventID) override;
  void VibrateShort(std::string_view type) override;
  void VibrateLong() override;
  void OnShow(ShowListener action) override;
  void OffShow(ShowListener action) override;
  void OnHide(HideListener action) override;
  void OffHide(HideListener action) override;

  std::string WriteFileSync(std::string_view filePath, ByteView data,
                            std::string_view encoding) override;
  Bytes OnReadAllBytes(std::string_view filePath) override;
  Bytes ReadFileSync(std::string_view filePath, int32_t index) override;
  void OnWriteAllBytesAsync(std::string_view filePath, ByteView data, Action succeed,
                            FailureCallback failed) override;
  void OnReadAllBytesAsync(std::string_view filePath, std::function<void(Bytes)> succeed,
                           FailureCallback failed) override;
  bool AccessSync(std::string_view path, Action succeed, Action failed) override;
  void Access(std::string_view path, Action succeed, Action failed) override;
  void SetKeepScreenOn(bool isKeepScreenOn) override;
  void SetPreferredFramesPerSecond(double frame) override;
  void OnShareAppMessage(const Json& shareData, const Json& subscribeMap,
                         std::string_view shareId) override;
  void ShowSharePanel(Action callBack) override;
};

}  // namespace Pexa::WebGLAdapter
