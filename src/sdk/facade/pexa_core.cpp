#include "sdk/facade/pexa_core.h"

#include <algorithm>
#include <array>

#include "base/raii.h"
#include "base/text.h"
#include "engine/console.h"
#include "minigame/pexa_js_bridge.h"
#include "sdk/core/pexa_localization_manager.h"
#include "sdk/core/pexa_sdk_android.h"
#include "sdk/core/pexa_sdk_bridge.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/facade/pexa_sdk_default.h"
#include "sdk/foundation/device_helpers.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network.h"
#include "sdk/foundation/pexa_network_bean.h"
#include "sdk/foundation/pexa_timmer.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/ui/pexa_dialog.h"
#include "sdk/ui/pexa_tips.h"
#include "sdk/ui/shu_shu_sdk.h"

namespace Pexa::PexaSpace {
namespace {

constexpr std::string_view kInitFailText = "INIT_FAIL";

// The keys of the init answer, required ones first, in the order in which they are read.
constexpr std::array kAnswerKeys = {
    "dynamic_update_url",    "login_three_url",        "auto_login_url",
    "notice_list_url",       "server_list_url",        "server_url",
    "login_server_url",      "goods_list_url",         "create_order_url",
    "payback_url",           "get_user_role_info_url", "report_user_role_info_url",
    "report_user_login_url", "get_lately_login_url",   "server_user_num_url",
    "unbind_role_url",       "delete_account_url",     "kd_login_url",
    "channel_extra_url",     "direct_login_url"};

const PexaSDKUrls::UrlSource& SourceOf(std::string_view answerKey) {
  const auto sources = PexaSDKUrls::Sources();
  const auto found = std::ranges::find(sources, answerKey, &PexaSDKUrls::UrlSource::answerKey);
  if (found == sources.end()) throw StateError("no address is read from \"{}\"", answerKey);
  return *found;
}

// The value of a required key, which must be there and not null.
const Json& RequiredValue(const Json& data, std::string_view key) {
  const Json& value = Member(data, key);
  if (value.is_null()) throw FormatError("the init answer lacks \"{}\"", key);
  return value;
}

// The text of the launch data with the device id added as its last key. Text that is no JSON
// object, or one that has the key already, stays as it is.
std::string WithDeviceId(const std::string& text) {
  std::optional<Json> object = TryParseJson(text);
  if (!object || !object->is_object()) {
    Log::e("the launch data is no JSON object, so it goes without \"phone_device\"");
    return text;
  }
  if (object->contains("phone_device")) {
    Log::e("the launch data has \"phone_device\" already");
    return text;
  }
  (*object)["phone_device"] = PexaUtils::GetDeviceId();
  return ToJsonText(*object);
}

// Ends an initialisation: 103 with the launch data, which the game receives as 101.
void Initialised(InitProgress& progress, std::string text) {
  progress.launchData = text;
  Report(PexaSDKCode::Init_Suc_To_Game, std::move(text));
}

// Ends an initialisation with the core's own 102, which the chain must not take for the channel's.
void InitFailed(const std::weak_ptr<InitProgress>& progress, std::string text) {
  const std::shared_ptr<InitProgress> kept = progress.lock();
  if (!kept) return;
  kept->reportingFailure = true;
  const ScopeExit reported([&] { kept->reportingFailure = false; });
  Report(PexaSDKCode::Init_Fail, std::move(text));
}

}  // namespace

std::string ApplyInitAnswer(const Json& answerData) {
  if (!answerData.is_object()) throw FormatError("the init answer's data is no object");
  Json copy = answerData;
  const Json data = PexaUtils::ParseUrls(copy);
  PexaSDKCache::channel_id = TextOf(RequiredValue(data, "channel_id"));
  for (const std::string_view key : kAnswerKeys) {
    const PexaSDKUrls::UrlSource& source = SourceOf(key);
    *source.field = source.required ? TextOf(RequiredValue(data, key)) : TextOf(Member(data, key));
  }
  PexaSDKCache::GameExtraData = ToJsonText(RequiredValue(data, "extra"));
  return PexaSDKCache::GameExtraData;
}

PexaCore::~PexaCore() {
  PexaListenerHandler::Instance().RemoveInterceptor(interceptor_);
  PexaListenerHandler::Instance().RemoveInterceptor(notifier_);
}

void PexaCore::PreInit() {
  PexaSDKBridge::GetInstance();
  PexaGlobal::Init();
  PexaLocalizationManager::GetInstance();
  PexaTimmer::Instance().StartTimmer();
  ShuShuSDK::GetInstance();
  Log::i("Init");
  interceptor_ =
      Interceptor([this](int32_t code, const std::string& text) { return Intercept(code, text); });
  PexaListenerHandler::Instance().SetInterceptor(
      interceptor_, {PexaSDKCode::Init_Suc_To_Game, PexaSDKCode::Init_Suc, PexaSDKCode::Init_Fail,
                     PexaSDKCode::Exit_Suc, PexaSDKCode::Get_Init_Extra_Data_Suc,
                     PexaSDKCode::Get_Init_Extra_Data_Fail, PexaSDKCode::Extend_Fuc_Suc,
                     PexaSDKCode::Extend_Fuc_Fail});
  notifier_ = Interceptor(
      [this](int32_t code, const std::string& text) { return NotifyNative(code, text); });
  PexaListenerHandler::Instance().SetInterceptor(notifier_, {});

  auto android = std::make_shared<PexaSDKAndroid>();
  if (android->CheckChannelNative() && !IsTestChannelId(android->GetChannelId())) {
    SetChannelSDK(std::move(android));
    return;
  }
  Engine::Console::Warning("未找到PexaSDK的native代码，执行默认渠道逻辑！！");
  PexaTips::Instance().ShowTips("The native code of PexaSDK was not found.");
  SetChannelSDK(std::make_shared<PexaSDKDefault>());
}

void PexaCore::Init(bool isDebug, std::string_view initUrl) {
  const std::shared_ptr<IChannel> channel = GetChannelSDK();
  if (!channel) throw StateError("the SDK has no channel; it must be prepared first");
  Log::EnableLog(isDebug || ToLower(channel->GetDebugConfig("logEnable")) == "true");
  ++progress_->awaitingChannel;
  if (!initUrl.empty()) {
    Engine::Console::Log("initUrl is not null.");
    PexaSDKUrls::Init_Url = initUrl;
    return;
  }
  if (IsTestChannelId(channel->GetChannelId())) {
    PexaSDKUrls::Init_Url = channel->GetInitUrl().value_or("");
    Log::i("Init_Url = " + PexaSDKUrls::Init_Url);
    return;
  }
  PexaSDKUrls::Center_Domain = channel->GetPexaCenterDomain().value_or("");
  PexaSDKUrls::Role_Domain = channel->GetPexaRoleDomain().value_or("");
  PexaSDKCache::channel_id = channel->GetChannelId().value_or("");
  Log::i("Center_Domain = " + PexaSDKUrls::Center_Domain);
  Log::i("Role_Domain = " + PexaSDKUrls::Role_Domain);
}

InterceptResult PexaCore::Intercept(int32_t code, const std::string& text) {
  switch (code) {
    case PexaSDKCode::Init_Suc:
      OnChannelInit(text);
      return {false, code, text};
    case PexaSDKCode::Init_Suc_To_Game:
      if (!std::exchange(progress_->netMonitorStarted, true)) PexaUtils::StartNetMonitor();
      return {true, PexaSDKCode::Init_Suc, WithDeviceId(text)};
    case PexaSDKCode::Exit_Suc:
      PexaUtils::Exit();
      return {true, code, text};
    case PexaSDKCode::Init_Fail:
      // The channel's own failure answers the Init that asked it.
      if (!progress_->reportingFailure && progress_->awaitingChannel > 0) {
        --progress_->awaitingChannel;
      }
      return {true, code, text};
    case PexaSDKCode::Extend_Fuc_Suc:
    case PexaSDKCode::Extend_Fuc_Fail:
    case PexaSDKCode::Get_Init_Extra_Data_Suc:
    case PexaSDKCode::Get_Init_Extra_Data_Fail:
      return {true, code, text};
    default:
      return {false, code, text};
  }
}

InterceptResult PexaCore::NotifyNative(int32_t code, const std::string& text) {
  try {
    if (channelSDK) channelSDK->NotifyNative(code, text);
  } catch (const std::exception& error) {
    Log::e(fmt::format("the channel was not told of result {}: {}", code, error.what()));
  }
  return {false, code, text};
}

void PexaCore::OnChannelInit(const std::string& text) {
  if (progress_->awaitingChannel == 0) {
    Log::w("the channel reported its start again; the SDK is initialised already");
    return;
  }
  --progress_->awaitingChannel;
  if (progress_->launchData) return Initialised(*progress_, *progress_->launchData);
  RequestAddresses(text);
}

void PexaCore::RequestAddresses(const std::string& text) {
  const std::shared_ptr<IChannel> channel = channelSDK;
  const OptionalText channelId = channel ? channel->GetChannelId() : std::nullopt;
  if (!IsTestChannelId(channelId) && PexaSDKUrls::Init_Url.empty()) {
    PexaSDKUrls::GenerateUrls(channelId.value_or(""), PexaGlobal::systemTag);
    return Initialised(*progress_, text);
  }
  const std::weak_ptr<InitProgress> progress = progress_;
  PexaNetwork::Instance().DoGet(
      PexaSDKUrls::Init_Url,
      [progress](const std::string& answer) {
        const PexaNetworkBean bean = PexaNetworkBean::Parse(answer);
        if (!bean.IsSuccess()) return InitFailed(progress, bean.GetMsg());
        std::string extra;
        try {
          extra = ApplyInitAnswer(bean.GetData().value_or(Json()));
        } catch (const std::exception& error) {
          Log::e(error.what());
          return InitFailed(progress, std::string(kInitFailText));
        }
        if (const std::shared_ptr<InitProgress> kept = progress.lock()) {
          Initialised(*kept, std::move(extra));
        }
      },
      [progress](const std::string& message) {
        Log::e("init pexa sdk error:get pexa sdk url error " + message);
        InitFailed(progress, std::string(kInitFailText));
      },
      true, true);
}

void PexaCore::GetInitExtraData() {
  const bool asked = PexaUtils::IsPureMiniGame(
      [] {
        PexaJsBridge::Call("_getInitExtraData", "", [](const JsText& err, const JsText& cfg) {
          if (err) return RequestChannelExtra();
          Report(PexaSDKCode::Get_Init_Extra_Data_Suc, cfg.value_or(""));
        });
      },
      {});
  if (!asked) RequestChannelExtra();
}

void PexaCore::RequestChannelExtra() {
  PexaNetwork::Instance().DoGet(
      PexaSDKUrls::Channel_Extra_Url,
      [](const std::string& answer) {
        try {
          const PexaNetworkBean bean = PexaNetworkBean::Parse(answer);
          if (!bean.IsSuccess())
            return Report(PexaSDKCode::Get_Init_Extra_Data_Fail, bean.GetMsg());
          // An answer without a data object has none: its text is "null".
          Report(PexaSDKCode::Get_Init_Extra_Data_Suc, ToJsonText(bean.GetData().value_or(Json())));
        } catch (const std::exception& error) {
          Log::e(error.what());
          Report(PexaSDKCode::Get_Init_Extra_Data_Fail, error.what());
        }
      },
      [](const std::string& message) { Report(PexaSDKCode::Get_Init_Extra_Data_Fail, message); },
      false, true);
}

bool PexaCore::Exit() {
  const std::shared_ptr<IChannel> channel = GetChannelSDK();
  return channel && channel->Exit();
}

OptionalText PexaCore::ExtendFuc(std::string_view funcName, const Json& dictionary) {
  const std::shared_ptr<IChannel> channel = GetChannelSDK();
  if (!channel) return std::nullopt;
  return channel->ExtendFunc(funcName, dictionary.is_null() ? Json::object() : dictionary);
}

void PexaCore::ShowExitDialog() {
  PexaDialog& dialog = PexaDialog::Instance();
  dialog.SetAll("EXIT_GAME", "EXIT_GAME_MSG", "CANCEL", "CONFIRM");
  dialog.SetCallback([] { Report(PexaSDKCode::Exit_Fail, std::string(kExitCancelled)); },
                     [] {
                       Report(PexaSDKCode::Exit_Suc, std::string(kExitConfirmed));
                       PexaUtils::Exit();
                     },
                     {});
  dialog.Show();
}

std::shared_ptr<IChannel> PexaCore::GetChannelSDK() {
  if (!channelSDK) Log::e("PexaSDK is not ready, Please init first");
  return channelSDK;
}

void PexaCore::SetChannelSDK(std::shared_ptr<IChannel> channel) {
  channelSDK = std::move(channel);
  SetCurrentChannel(channelSDK);
}

}  // namespace Pexa::PexaSpace
