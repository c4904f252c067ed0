// The start-up sequence: the first code of the game that runs. The game's launcher hands
// `WechatGameApp` its launch configurations and two callbacks; one frame later the steps run in
// order, each polled once a frame until it completes, and then the game's `onInit` is called.
// When the SDK cannot start, `onShowTips` is called instead and the sequence never completes.
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/launch_config.h"
#include "app/launch_data.h"
#include "app/sdk_bridge.h"
#include "engine/scene_object.h"
#include "engine/task.h"

namespace Pexa::App {

// One start-up step. The base runs its action, which completes the step now or later.
class AppStartupProcesser {
 public:
  using Action = std::function<void(AppStartupProcesser&)>;

  // `action_name` names the action in the log; an empty action only logs.
  explicit AppStartupProcesser(std::string action_name = {}, Action action = {});
  virtual ~AppStartupProcesser() = default;
  AppStartupProcesser(const AppStartupProcesser&) = delete;
  AppStartupProcesser& operator=(const AppStartupProcesser&) = delete;

  // Logs "<class>.Start, <action>" and runs the action with this step.
  virtual void Start();

  void Complete() { IsCompleted = true; }

  // The step for work that may outlive it, such as a task or a callback: it locks to the step
  // while the step lives, and to null once it is gone.
  std::weak_ptr<AppStartupProcesser> Handle() const { return self_; }

  bool IsCompleted = false;
  Action mAction;

 protected:
  // The step's class name, for the log.
  virtual std::string_view ClassName() const { return "AppStartupProcesser"; }

 private:
  std::string action_name_;
  // Owns nothing; it only tells the handles whether the step lives.
  std::shared_ptr<AppStartupProcesser> self_{this, [](AppStartupProcesser*) {}};
};

using StartupSteps = std::vector<std::unique_ptr<AppStartupProcesser>>;

// How the start-up starts the SDK: with the SDK's log switch, then exactly one of the two
// callbacks, on the main thread.
using SdkStarter = std::function<void(bool log_enable, std::function<void()> on_complete,
                                      std::function<void(std::string)> on_fail)>;

// What the SDK's start left for the start-up: its two launch texts and the channel id of the app
// information, which is absent while that information has not arrived.
struct SdkLaunchTexts {
  std::string init_extra_data;
  std::string extra_data;
  std::optional<std::string> app_channel_id;
};

// The launch texts that SDKManager keeps, with the channel of AppInfo.
SdkLaunchTexts SdkBridgeLaunchTexts();

class WechatGameApp final : public Engine::Component {
 public:
  using Callback = std::function<void()>;

  // The start-up object on the scene object "WechatGameApp", which survives scene loads; made on
  // first use.
  static WechatGameApp& Instance();

  // Called with the new state when the application gains or loses focus.
  static inline std::function<void(bool)> onFocus;

  // The entry point, called once. Takes the five configurations out of the group, by class name,
  // and starts the sequence. Throws ArgumentError, naming the class, when one is missing, or when
  // two assets of the group share a name. `onShowTips` may be empty. A second call starts the
  // sequence again: the earlier one ends, and the SDK's answer to its steps is dropped.
  void Init(LaunchConfigGroup confs, Callback onInit, Callback onShowTips = {});

  // The game's own step list in place of the native one; made when the sequence begins. The
  // factory may use NativeSteps and the configurations.
  std::function<StartupSteps(WechatGameApp&)> stepFactory;

  // The native list: LoadJsExtraData, then InitSdk.
  StartupSteps NativeSteps();
  std::unique_ptr<AppStartupProcesser> LoadJsExtraDataStep();
  std::unique_ptr<AppStartupProcesser> InitSdkStep();
  std::unique_ptr<AppStartupProcesser> InitWechatStep();
  // Copies the channel id into the SDK's build settings and initialises the bundle loader from
  // the web-request configuration.
  std::unique_ptr<AppStartupProcesser> OnInitStep();

  // The SDK start of InitSdk, and where it leaves its launch texts: the script bridge's, unless
  // replaced.
  SdkStarter sdkStarter = SDKManager::Init;
  std::function<SdkLaunchTexts()> sdkLaunchTexts = SdkBridgeLaunchTexts;

  // The launch options a host page gave, as JSON text; the native build gives none.
  std::string jsExtraDataText;

  LaunchConfigGroup& mConfigGroup() { return config_group_; }
  // The group's configurations, shared with it; null until Init.
  std::shared_ptr<WechatConfig> mWechatConfig;
  std::shared_ptr<SDKConfig> mSDKConfig;
  std::shared_ptr<ResConfig> mResConfig;
  std::shared_ptr<WebRequestConfig> mWebRequestConfig;
  std::shared_ptr<DebugConfig> mDebugConfig;
  JsExtraData mJsExtraData;
  SdkExtraData mSdkExtraData;

  // Unset until the SDK's launch data fills them.
  std::optional<std::string> UpdateVersion;
  std::optional<std::string> PrivacyAgreement;
  std::optional<std::string> UserAgreement;

 protected:
  void OnFocus(bool has_focus) override;

 private:
  Engine::Task Sequence();
  void LoadJsExtraData(AppStartupProcesser& step);
  void InitSdk(AppStartupProcesser& step);
  void InitBySdk(AppStartupProcesser& step);

  LaunchConfigGroup config_group_;
  Callback on_init_;
  Callback on_show_tips_;
  StartupSteps steps_;
  Engine::TaskId sequence_ = Engine::TaskId::None;
};

// Sets the framework logger's level by the name of a level; false when the name is none.
bool SetLogLevelByName(std::string_view name);

// In the native build these only log: no button callback is ever called.
namespace WechatUtils {
void ShowModal(std::string_view title, std::string_view content,
               const std::function<void()>& onConfirm);
void ShowModal(std::string_view title, std::string_view content, std::string_view confirmText,
               const std::function<void()>& onConfirm, std::string_view cancelText,
               const std::function<void()>& onCancel);
}  // namespace WechatUtils

}  // namespace Pexa::App
