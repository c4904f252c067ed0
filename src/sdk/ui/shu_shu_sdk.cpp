/*
 * Turns SDK results and the game's own calls into analytics events. Intercept sees the codes
 * passing through PexaListenerHandler and posts them to TrackResult, which maps a code to a step
 * for StepTrack, or reports a login or logout through InnerTrack and Track. StepTrack and Track
 * add cps and the common parameters, then hand the event to the host page in a pure mini game and
 * otherwise to the shared client. SetShushuConfig chooses the settings and starts that client.
 */
#include "sdk/ui/shu_shu_sdk.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>

#include "base/text.h"
#include "engine/host.h"
#include "engine/run_state.h"
#include "engine/runtime.h"
#include "minigame/pexa_js_bridge.h"
#include "sdk/core/channel.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/foundation/device_helpers.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/ui/pexa_shushu.h"
#include "sdk/ui/pexa_tips.h"

namespace Pexa::PexaSpace {
namespace {

struct Step {
  int32_t code;
  std::string_view step;
};

// In the order it is built.
constexpr Step kSteps[] = {
    {PexaSDKCode::Init_Suc, "-20201"},
    {PexaSDKCode::Init_Fail, "-20202"},
    {PexaSDKCode::Get_Init_Extra_Data_Suc, "-20211"},
    {PexaSDKCode::Get_Init_Extra_Data_Fail, "-20212"},
    {PexaSDKCode::Get_Game_Res_Download_List_Fail, "-30001"},
    {PexaSDKCode::Get_Game_Res_Info_Suc, "-30101"},
    {PexaSDKCode::Get_Game_Res_Info_Fail, "-30102"},
    {PexaSDKCode::Game_Res_Download_Suc, "-30201"},
    {PexaSDKCode::Game_Res_Download_Fail, "-30202"},
    {PexaSDKCode::Game_Res_Unzip_Start, "-30300"},
    {PexaSDKCode::Game_Res_Unzip_Suc, "-30301"},
    {PexaSDKCode::Game_Res_Unzip_Fail, "-30302"},
    {PexaSDKCode::Get_Hot_Update_Download_List_Fail, "-40001"},
    {PexaSDKCode::Get_Hot_Update_Info_Suc, "-40101"},
    {PexaSDKCode::Get_Hot_Update_Info_Fail, "-40102"},
    {PexaSDKCode::Force_Update_Find, "-40103"},
    {PexaSDKCode::Force_Update_End, "-40105"},
    {PexaSDKCode::Hot_Update_Ing, "-40300"},
    {PexaSDKCode::Hot_Update_Suc, "-40301"},
    {PexaSDKCode::Hot_Update_Fail, "-40302"},
    {PexaSDKCode::Login_Suc, "-50101"},
    {PexaSDKCode::Login_Fail, "-50102"},
    {PexaSDKInnerCode::Login_Three_SDK_Fail, "-51001"},
    {PexaSDKInnerCode::Login_Three_Fail, "-51002"},
    {PexaSDKInnerCode::Login_Three_Server_Check_Fail, "-51003"},
    {PexaSDKInnerCode::Login_Block_With_FCM, "-51006"},
    {PexaSDKInnerCode::Real_Name_Start, "-51004"},
    {PexaSDKInnerCode::Real_Name_Suc, "-51005"},
    {PexaSDKCode::Get_Game_Notices_Suc, "-50201"},
    {PexaSDKCode::Get_Game_Notices_Fail, "-50202"},
    {PexaSDKCode::Get_Recent_Server_And_Role_Suc, "-50401"},
    {PexaSDKCode::Get_Recent_Server_And_Role_Fail, "-50402"},
    {PexaSDKInnerCode::Get_Recent_Roles_Fail, "-54001"},
    {PexaSDKInnerCode::Get_Recent_Server_Fail, "-54002"},
    {PexaSDKCode::Get_Server_List_Suc, "-60101"},
    {PexaSDKCode::Get_Server_List_Fail, "-60102"},
    {PexaSDKInnerCode::Get_Server_List_Fail, "-61001"},
    {PexaSDKInnerCode::Get_Roles_List_Fail, "-61002"},
    {PexaSDKCode::Refresh_Server_Info_Suc, "-60111"},
    {PexaSDKCode::Refresh_Server_Info_Fail, "-60112"},
    {PexaSDKCode::Login_Game_Server_Suc, "-60201"},
    {PexaSDKCode::Login_Game_Server_Fail, "-60202"},
    {PexaSDKCode::Get_App_Info_Suc, "-60501"},
    {PexaSDKCode::Get_App_Info_Fail, "-60502"},
    {PexaSDKCode::Get_Product_List_Suc, "-60601"},
    {PexaSDKCode::Get_Product_List_Fail, "-60602"},
    {PexaSDKInnerCode::Get_Product_List_Local_Fail, "-60603"},
    {PexaSDKCode::Get_Download_Info_List_Fail, "-70001"},
    {PexaSDKCode::Get_Download_Info_Suc, "-70101"},
    {PexaSDKCode::Get_Download_Info_Fail, "-70102"},
    {PexaSDKCode::Download_Suc, "-70201"},
    {PexaSDKCode::Download_Fail, "-70202"},
};

std::mutex client_mutex;
std::shared_ptr<AnalyticsClient> client;  // guarded by client_mutex
const Engine::RestoredAtEnd kept{client};

const Pattern& NamePattern() {
  static const Pattern pattern(ShuShuSDK::kNamePattern);
  return pattern;
}

bool IsPureMiniGame() { return PexaUtils::IsPureMiniGame(nullptr, nullptr); }

// The host page's function, called with a number for its answer, which is of no interest.
void CallPage(std::string_view function, std::string_view argument) {
  PexaJsBridge::Call(function, argument, [](const JsText& /*err*/, const JsText& /*msg*/) {});
}

// Refuses null and any other non-object before a caller adds to it; an empty object passes.
void RequireMap(const Json& properties) {
  if (!properties.is_object())
    throw ArgumentError("Value cannot be null. (Parameter 'properties')");
}

// A text of the channel's packaging; the empty text without a channel.
std::string ChannelParam(std::string_view key) {
  // A missing channel and a missing key look the same to the caller: both give the empty text.
  const std::shared_ptr<IChannel> channel = CurrentChannel();
  return channel ? channel->GetPexaSDKParam(key).value_or("") : "";
}

void AddCps(Json& properties) {
  if (!PexaSDKCache::cps.empty()) AddNew(properties, "cps", PexaSDKCache::cps);
}

}  // namespace

// An unlisted code gives the empty view, which TrackResult takes as nothing to track; Login_Suc
// gives "-50101".
std::string_view ShuShuConstConfiguration::GetTrackingStep(int32_t code) {
  const auto found = std::ranges::find(kSteps, code, &Step::code);
  return found == std::end(kSteps) ? std::string_view() : found->step;
}

ShuShuSDK& ShuShuSDK::GetInstance() {
  static Engine::PerRun<ShuShuSDK> instance;
  // Only the call that makes the instance goes on to the setup below. Registration must precede
  // Instance, which builds the template that names the component.
  if (ShuShuSDK* made = instance.Find()) return *made;
  ShuShuSDK& made = *instance;
  PexaShushu::RegisterComponents();
  PexaShushu::Instance().Init();
  return made;
}

ShuShuSDK::ShuShuSDK()
    : interceptor_(
          [this](int32_t code, const std::string& text) { return Intercept(code, text); }) {
  // The interceptor captures this, so the destructor has to take the same one out again.
  PexaListenerHandler::Instance().SetInterceptor(interceptor_, {});
}

ShuShuSDK::~ShuShuSDK() { PexaListenerHandler::Instance().RemoveInterceptor(interceptor_); }

// Returns an owning pointer, so a caller can finish its call on the old client while SetClient
// installs another.
std::shared_ptr<AnalyticsClient> ShuShuSDK::Client() {
  const std::scoped_lock lock(client_mutex);
  if (!client) client = std::make_shared<AnalyticsFile>();
  return client;
}

// The new client is not started here; only SetShushuConfig calls Start, so install the client
// before that. Null brings back a new AnalyticsFile at the next Client call.
void ShuShuSDK::SetClient(std::shared_ptr<AnalyticsClient> replacement) {
  const std::scoped_lock lock(client_mutex);
  client = std::move(replacement);
}

// Prefers the channel's packaged values to the arguments, writes the choice into the PexaShushu
// object and starts the client from it. With no usable pair it shows a toast and returns with no
// settings changed and nothing started.
void ShuShuSDK::SetShushuConfig(std::string_view appId, std::string_view serverUrl, bool enableLog,
                                int32_t events) {
  std::string chosenId = ChannelParam("Shushu_AppId");
  std::string chosenUrl = ChannelParam("Shushu_ServerUrl");
  // The two values are taken as a pair: a packaged id "A" without an address gives way to both
  // arguments, never to a mixture.
  if (IsBlank(chosenId) || IsBlank(chosenUrl)) {
    if (!IsTestChannel()) {
      Log::w("数数SDK的 appId 或 serverUrl 未在后台进行配置！请检查后台配置！");
      Log::w(
          "从PexaSDK的0.1."
          "12版本开始，数数SDK相关初始化参数已支持在挂接后台进行配置，并在打包工具打包"
          "时写入到包体中，优先级高于代码设置的参数，请优先使用挂接后台配置的方案。");
      Log::w("本次将会尝试使用代码中传入的参数进行数据上报！");
    }
    if (IsBlank(appId) || IsBlank(serverUrl)) {
      Log::e("代码中传入的数数SDK的 appId 或 serverUrl 无效！");
      PexaTips::Instance().ShowTips("ShushuSDK  appId or serverUrl invalide!");
      return;
    }
    chosenId = appId;
    chosenUrl = serverUrl;
  }
  PexaShushu& shushu = PexaShushu::Instance();
  shushu.SetParams(chosenId, chosenUrl, enableLog);
  if (IsPureMiniGame()) {
    CallPage(
        "setShushuConfig",
        ToJsonText(Json{{"appId", chosenId}, {"serverUrl", chosenUrl}, {"enableLog", enableLog}}));
  } else {
    const std::shared_ptr<AnalyticsClient> analytics = Client();
    // SetParams has to come first, because Settings reads the values back from the configuration
    // object.
    analytics->Start(shushu.Config().Settings());
    analytics->EnableAutoTrack(events);
  }
  mInited = true;
}

// Null properties are accepted, since AddCommonParams turns null into the common set; another
// non-object throws ArgumentError.
void ShuShuSDK::StepTrack(std::string_view step, Json properties) {
  if (IsBlank(step)) {
    Log::e(" step 无效");
    return;
  }
  properties = AddCommonParams(std::move(properties));
  AddNew(properties, "step", step);
  AddCps(properties);
  const Json sent = deleteEmpty(properties);
  if (IsPureMiniGame()) {
    CallPage("stepTrack", ToJsonText(sent));
  } else {
    Client()->Track(kStepEvent, sent);
  }
}

void ShuShuSDK::Track(std::string_view eventName, Json properties) {
  RequireMap(properties);
  // Checked before cps and the common parameters are added, so only the caller's own keys are
  // tested.
  if (!Check(eventName, NamePattern()) || !CheckKey(properties, NamePattern())) {
    Log::e("事件名称 或 属性值的key 无效");
    return;
  }
  AddCps(properties);
  properties = AddCommonParams(std::move(properties));
  if (IsPureMiniGame()) {
    CallPage("track", ToJsonText(deleteEmpty(Json{{"event", eventName}, {"param", properties}})));
  } else {
    Client()->Track(eventName, deleteEmpty(properties));
  }
}

// Unlike Track, adds no common parameters, only cps.
void ShuShuSDK::UserSet(Json properties) {
  RequireMap(properties);
  if (!CheckKey(properties, NamePattern())) {
    Log::e("属性值的key 无效");
    return;
  }
  AddCps(properties);
  if (IsPureMiniGame()) {
    CallPage("userSet", ToJsonText(deleteEmpty(properties)));
  } else {
    Client()->UserSet(properties);
  }
}

void ShuShuSDK::ShushuData_SuperProperties(const Json& properties) {
  RequireMap(properties);
  if (!CheckKey(properties, NamePattern())) {
    Log::e("属性值的key 无效");
    return;
  }
  if (IsPureMiniGame()) {
    CallPage("setSuperProperties", ToJsonText(deleteEmpty(properties)));
  } else {
    Client()->SetSuperProperties(properties);
  }
}

void ShuShuSDK::SetAccountID(std::string_view id) {
  if (IsPureMiniGame()) {
    CallPage("setAccountID", id);
  } else {
    Client()->Login(id);
  }
}

// Answers with the device id, not with the id passed to SetAccountID.
std::string ShuShuSDK::GetAccountID() {
  return IsPureMiniGame() ? PexaUtils::GetDeviceId() : Client()->GetDeviceId();
}

void ShuShuSDK::Flush() { Client()->Flush(); }

void ShuShuSDK::TestTrack() {
  Track("test_start", Json::object());
  Flush();
}

// TrackResult calls this for two codes: log_type is 0 for Login_Suc_To_Game and 1 for Logout_Suc.
// The phone_device and channel_id set here are kept, as AddCommonParams fills in only missing
// keys. Errors are logged and do not reach the posted task.
void ShuShuSDK::InnerTrack(int32_t code) {
  try {
    Track(kLoginLogEvent, Json{{"platform_user_id", PexaSDKCache::pexa_uid},
                               {"channel_user_id", PexaSDKCache::channel_uid},
                               {"user_type", 1},
                               {"channel_id", PexaSDKCache::channel_id},
                               {"phone_device", PexaUtils::GetDeviceId()},
                               {"record_time", PexaUtils::GetTimestamp()},
                               {"log_type", code == PexaSDKCode::Login_Suc_To_Game ? 0 : 1}});
  } catch (const std::exception& error) {
    Log::e("PexaSDK 登出成功 内部打点报错");
    Log::e(std::string_view(error.what()));
  }
}

InterceptResult ShuShuSDK::Intercept(int32_t code, const std::string& text) {
  // Posted, so an error in tracking cannot break the delivery of the result; code and text are
  // copied because the task may outlive this call.
  Engine::Post([this, code, text] { TrackResult(code, text); });
  return {false, code, text};
}

void ShuShuSDK::TrackResult(int32_t code, const std::string& text) {
  if (code == PexaSDKCode::Login_Suc_To_Game || code == PexaSDKCode::Logout_Suc) {
    InnerTrack(code);
    return;
  }
  std::string_view step;
  // Of repeated Hot_Update_Ing codes only the first is tracked, until Get_Hot_Update_Info_Suc
  // clears the flag. Get_Hot_Update_Info_Suc, Hot_Update_Ing, Hot_Update_Ing, Hot_Update_Suc give
  // "-40101", "-40300", nothing and "-40301".
  if (code == PexaSDKCode::Hot_Update_Ing) {
    if (!startDownloadHotCalled) {
      step = ShuShuConstConfiguration::GetTrackingStep(code);
      startDownloadHotCalled = true;
    }
  } else {
    if (code == PexaSDKCode::Get_Hot_Update_Info_Suc) startDownloadHotCalled = false;
    step = ShuShuConstConfiguration::GetTrackingStep(code);
  }
  if (step.empty()) return;
  try {
    Json properties = Json::object();
    // Failures carry their text as extend_data; an empty text is removed again by deleteEmpty in
    // StepTrack.
    if (std::ranges::find(PexaSDKCode::Fail_Code_List, code) != PexaSDKCode::Fail_Code_List.end()) {
      properties["extend_data"] = text;
    }
    StepTrack(step, std::move(properties));
  } catch (const std::exception& error) {
    Log::e("PexaSDK内部打点报错，code={} step={}", code, step);
    Log::e(std::string_view(error.what()));
  }
}

bool ShuShuSDK::Check(std::string_view content, const Pattern& pattern) {
  return pattern.Matches(content);
}

// Stops at the first bad key and names it in the log. Keys inside nested objects are not checked,
// and an empty object passes.
bool ShuShuSDK::CheckKey(const Json& properties, const Pattern& pattern) {
  for (const auto& [key, value] : properties.items()) {
    if (!Check(key, pattern)) {
      Log::e("{} 无效", key);
      return false;
    }
  }
  return true;
}

// Builds a new object and leaves the argument as it is. A value is judged by its text:
// {"a":"","b":"x"} becomes {"b":"x"}. Only top-level entries are looked at, not those inside a
// nested object.
Json ShuShuSDK::deleteEmpty(const Json& properties) {
  Json kept = Json::object();
  for (const auto& [key, value] : properties.items()) {
    if (!TextOf(value).empty()) kept[key] = value;
  }
  return kept;
}

// Read afresh at each call, because the time and the cached channel id can change. platformId and
// channel_id hold the same value.
Json ShuShuSDK::GetCommonParam() {
  const Engine::HostInfo& info = Engine::GetHost().Info();
  return Json{{"phone_device", PexaUtils::GetDeviceId()},
              {"client_time", fmt::format("{}", PexaUtils::GetTimestamp())},
              {"game_name", info.app_name},
              {"platformId", PexaSDKCache::channel_id},
              {"channel_id", PexaSDKCache::channel_id},
              {"versionName", info.app_version},
              {"osType", "Android"}};
}

// The caller's values win: {"osType":"x"} keeps "x" and gains the other six. Null gives the common
// set alone.
Json ShuShuSDK::AddCommonParams(Json properties) {
  if (properties.is_null()) return GetCommonParam();
  RequireMap(properties);
  const Json common = GetCommonParam();
  for (const auto& [key, value] : common.items()) {
    if (!properties.contains(key)) properties[key] = value;
  }
  return properties;
}

}  // namespace Pexa::PexaSpace
