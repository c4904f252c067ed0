#include "app/startup.h"

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include "app/bundle_loader.h"
#include "base/error.h"
#include "core/framework_log.h"
#include "sdk/core/named_component.h"
#include "sdk/ui/tool_sdk.h"

namespace Pexa::App {

namespace Log = Vorth::Log::Log;

namespace {

// The analytics SDK's flag of every automatic-tracking event.
constexpr int32_t kAllAutoTrackEvents = 243;
constexpr std::string_view kStartupStep = "-1995";

bool IsSet(BoolState state) { return state != BoolState::Null; }
bool IsTrue(BoolState state) { return state == BoolState::True; }

// A step whose class name in the log is its own.
template <class Function>
std::unique_ptr<AppStartupProcesser> MakeStep(std::string name, Function function) {
  return std::make_unique<AppStartupProcesser>(std::move(name), std::move(function));
}

}  // namespace

bool SetLogLevelByName(std::string_view name) {
  bool found = false;
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<Log::LogLevel>>([&](auto member) {
    if (!found && name == member.name) {
      Log::LEVEL = member.value;
      found = true;
    }
  });
  return found;
}

SdkLaunchTexts SdkBridgeLaunchTexts() {
  SdkLaunchTexts texts{SDKManager::initExtraData, SDKManager::extraData, std::nullopt};
  if (const std::optional<AppInfo>& info = AppInfo::Instance())
    texts.app_channel_id = info->channelId;
  return texts;
}

AppStartupProcesser::AppStartupProcesser(std::string action_name, Action action)
    : mAction(std::move(action)), action_name_(std::move(action_name)) {}

void AppStartupProcesser::Start() {
  Log::Info(std::string(ClassName()) + ".Start, " + (mAction ? action_name_ : "null"));
  if (mAction) mAction(*this);
}

WechatGameApp& WechatGameApp::Instance() {
  return PexaSpace::FindOrMakeNamed<WechatGameApp>("WechatGameApp");
}

void WechatGameApp::Init(LaunchConfigGroup confs, Callback onInit, Callback onShowTips) {
  if (!onInit) throw ArgumentError("WechatGameApp.Init needs onInit");
  config_group_ = std::move(confs);
  on_init_ = std::move(onInit);
  on_show_tips_ = std::move(onShowTips);
  Log::Info("WechatGameApp.Init");
  Log::Info("WechatGameApp.LoadLauncherConfs");
  mWechatConfig = config_group_.Require<WechatConfig>();
  mSDKConfig = config_group_.Require<SDKConfig>();
  mResConfig = config_group_.Require<ResConfig>();
  mWebRequestConfig = config_group_.Require<WebRequestConfig>();
  mDebugConfig = config_group_.Require<DebugConfig>();
  // A second start ends the first sequence, which walks the list that the new one makes again.
  StopTask(sequence_);
  sequence_ = StartTask(Sequence());
}

Engine::Task WechatGameApp::Sequence() {
  co_await Engine::NextFrame();
  Log::Info("GameApp.CreateStartupProcesser");
  steps_ = stepFactory ? stepFactory(*this) : NativeSteps();
  for (const std::unique_ptr<AppStartupProcesser>& step : steps_) {
    step->Start();
    while (!step->IsCompleted) co_await Engine::NextFrame();
  }
  on_init_();
  co_await Engine::NextFrame();
}

StartupSteps WechatGameApp::NativeSteps() {
  StartupSteps steps;
  steps.push_back(LoadJsExtraDataStep());
  steps.push_back(InitSdkStep());
  return steps;
}

std::unique_ptr<AppStartupProcesser> WechatGameApp::LoadJsExtraDataStep() {
  return MakeStep("LoadJsExtraData", [this](AppStartupProcesser& step) { LoadJsExtraData(step); });
}

std::unique_ptr<AppStartupProcesser> WechatGameApp::InitSdkStep() {
  return MakeStep("InitSdk", [this](AppStartupProcesser& step) { InitSdk(step); });
}

std::unique_ptr<AppStartupProcesser> WechatGameApp::InitWechatStep() {
  return MakeStep("InitWechat", [](AppStartupProcesser& step) {
    Log::Info("WechatGameApp.InitWechat");
    step.Complete();
  });
}

std::unique_ptr<AppStartupProcesser> WechatGameApp::OnInitStep() {
  return MakeStep("OnInit", [this](AppStartupProcesser& step) {
    Log::Info("WechatGameApp.OnReadyStart");
    PexaSDKHelper::SetConfigAfterInitSDK(*mSDKConfig);
    AssetBundleLoader::Init(mWebRequestConfig->url, mWebRequestConfig->version,
                            mWebRequestConfig->abFolderName, mWebRequestConfig->logEnable);
    step.Complete();
  });
}

void WechatGameApp::LoadJsExtraData(AppStartupProcesser& step) {
  Log::Info("WechatGameApp.LoadJsExtraData");
  mJsExtraData = JsExtraData();
  mJsExtraData.ParseData(jsExtraDataText);
  const JsExtraData& options = mJsExtraData;
  if (IsSet(options.debug)) mDebugConfig->uiEnable = IsTrue(options.debug);
  if (!options.resUrl.empty() && !options.resVersion.empty()) {
    mWebRequestConfig->url = options.resUrl;
    mWebRequestConfig->version = options.resVersion;
  }
  if (IsSet(options.resLog)) mResConfig->logEnable = IsTrue(options.resLog);
  if (!options.domain.empty()) {
    mSDKConfig->domain = options.domain;
    mSDKConfig->roleDomain = options.domain;
  }
  if (!options.channelId.empty()) mSDKConfig->channelId = options.channelId;
  if (!options.wxAppId.empty()) mSDKConfig->wxAppID = options.wxAppId;
  if (!options.ssAppId.empty()) mSDKConfig->taConfig.appId = options.ssAppId;
  if (IsSet(options.sdkLog)) mSDKConfig->logEnable = IsTrue(options.sdkLog);
  if (IsSet(options.ssLog)) mSDKConfig->taConfig.enableLog = IsTrue(options.ssLog);
  if (IsSet(options.ssl)) mWechatConfig->ssl = IsTrue(options.ssl);
  if (!options.logLevel.empty() && !SetLogLevelByName(options.logLevel)) {
    Log::Warning("WechatGameApp.LoadJsExtraData, unknown logLevel: " + options.logLevel);
  }
  step.Complete();
}

void WechatGameApp::InitSdk(AppStartupProcesser& step) {
  Log::Info("Game.InitSdk");
  mSDKConfig->SetToPexaSdk();
  const auto on_fail = [this](const std::string& error) {
    Log::Error("WechatGameApp.InitSdk error: " + error);
    if (on_show_tips_) on_show_tips_();
  };
  if (!sdkStarter) {
    on_fail("no SDK start is installed");
    return;
  }
  // The step belongs to this component's list, so a callback that runs after the component's
  // end, or after the list was made again, must do nothing.
  sdkStarter(mSDKConfig->logEnable,
             Engine::WhileAlive(*this,
                                [this, pending = step.Handle()] {
                                  if (const auto live = pending.lock()) InitBySdk(*live);
                                }),
             Engine::WhileAlive(*this, on_fail));
}

void WechatGameApp::InitBySdk(AppStartupProcesser& step) {
  PexaSpace::ToolSDK& tools = PexaSpace::ToolSDK::GetInstance();
  tools.SetShushuConfig("", "", true, kAllAutoTrackEvents);
  tools.GameStepInfo(kStartupStep, nullptr);
  const SdkLaunchTexts texts = sdkLaunchTexts ? sdkLaunchTexts() : SdkLaunchTexts();
  mSdkExtraData = SdkExtraData();
  mSdkExtraData.ParseInitData(texts.init_extra_data);
  mSdkExtraData.ParseData(texts.extra_data);
  const SdkExtraData& data = mSdkExtraData;
  if (!IsSet(mJsExtraData.debug) && IsSet(data.debug)) mDebugConfig->uiEnable = IsTrue(data.debug);
  if (IsSet(data.tishen)) mDebugConfig->tiShenEnable = IsTrue(data.tishen);
  if (mJsExtraData.resUrl.empty() || mJsExtraData.resVersion.empty()) {
    if (data.resUrl.empty() || data.resVersion.empty()) {
      Log::Warning("GameApp.InitBySDK, mWebRequestConfig Error, url = " + data.resUrl +
                   ", version = " + data.resVersion);
    } else {
      mWebRequestConfig->url = data.resUrl;
      mWebRequestConfig->version = data.resVersion;
      UpdateVersion = data.resVersion;
      PrivacyAgreement = data.privacyAgreement;
      UserAgreement = data.userAgreement;
    }
  }
  // Without the app information the configured channel id stays.
  if (texts.app_channel_id) mSDKConfig->channelId = *texts.app_channel_id;
  step.Complete();
}

void WechatGameApp::OnFocus(bool has_focus) {
  if (onFocus) onFocus(has_focus);
}

namespace WechatUtils {

void ShowModal(std::string_view title, std::string_view content,
               const std::function<void()>& onConfirm) {
  if (!onConfirm) {
    Log::Error("WechatUtils.ShowModal, onConfirm is null");
    return;
  }
  Log::Error(std::string("WechatUtils.ShowModal, title:") + std::string(title) +
             ", content:" + std::string(content));
}

void ShowModal(std::string_view title, std::string_view content, std::string_view /*confirmText*/,
               const std::function<void()>& onConfirm, std::string_view /*cancelText*/,
               const std::function<void()>& /*onCancel*/) {
  ShowModal(title, content, onConfirm);
}

}  // namespace WechatUtils

}  // namespace Pexa::App
