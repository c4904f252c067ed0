#include "app/sdk_bridge.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "base/error.h"
#include "base/numbers.h"
#include "base/raii.h"
#include "base/secret_mask.h"
#include "base/text.h"
#include "core/framework_log.h"
#include "engine/console.h"
#include "engine/host.h"
#include "engine/run_state.h"
#include "engine/runtime.h"
#include "sdk/core/pexa_codes.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/facade/pexa_sdk.h"
#include "sdk/ui/tool_sdk.h"

namespace Pexa::App {

namespace Log = Vorth::Log::Log;
using PexaSpace::ToolSDK;

namespace {

// The class mask of the bridge's debug lines.
constexpr auto LOG_LEVEL = Log::LogLevel::Debug;

Json ObjectOf(std::string_view text) {
  Json parsed = ParseJson(text);
  if (!parsed.is_object()) throw FormatError("expected a JSON object: {}", text);
  return parsed;
}

std::string TextAt(const Json& object, std::string_view key) {
  const Json& value = Member(object, key);
  return value.is_null() ? std::string() : TextOf(value);
}

bool IsTrueText(const Json& object, std::string_view key) {
  return EqualsIgnoreCase(TextAt(object, key), "true");
}

std::optional<int32_t> Int32At(const Json& object, std::string_view key) {
  return TryParseNumber<int32_t>(TextAt(object, key));
}

std::string_view CodeName(int32_t code) {
  if (code == GameSDKCode::onSdkInterfaceInitComplete) return "onSdkInterfaceInitComplete";
  if (code == GameSDKCode::LuaInitFinish) return "LuaInitFinish";
  for (const PexaSpace::PexaCodeInfo& info : PexaSpace::PexaSDKCode::kTable) {
    if (info.value == code) return info.name;
  }
  return "";
}

// One code of one request. Answering it removes its group, and of a code that its own request
// holds only that request's entries, so that requests that share a code keep their own callbacks.
struct Entry {
  SDKProxy::Callback callback;
  std::vector<int32_t> removes;
  uint64_t request = 0;
  bool exclusive = true;  // no other request may register the code meanwhile
};

struct Table {
  std::mutex mutex;
  // The first entry of a code takes its answer.
  std::map<int32_t, std::deque<Entry>> dic;
  uint64_t requests = 0;
};

Table& Dict() {
  static Engine::PerRun<Table> table;
  return *table;
}

std::shared_ptr<SDKListenerBridge>& Listener() {
  static std::shared_ptr<SDKListenerBridge> listener;
  static const Engine::RestoredAtEnd kept{listener};
  return listener;
}

}  // namespace

AppInfo AppInfo::Parse(std::string_view text) {
  const Json object = ObjectOf(text);
  AppInfo info;
  const std::pair<std::string AppInfo::*, std::string_view> keys[] = {
      {&AppInfo::deviceId, "device_id"},
      {&AppInfo::deviceName, "device_name"},
      {&AppInfo::deviceType, "device_type"},
      {&AppInfo::deviceModel, "device_model"},
      {&AppInfo::packageName, "package_name"},
      {&AppInfo::appName, "app_name"},
      {&AppInfo::appVersion, "app_version"},
      {&AppInfo::appHotUpdateVersion, "app_hot_update_version"},
      {&AppInfo::channelId, "channel_id"},
      {&AppInfo::carrierType, "carrier_type"},
      {&AppInfo::networkType, "network_type"},
      {&AppInfo::appVersionCode, "app_versionCode"},
      {&AppInfo::isRoot, "is_root"},
      {&AppInfo::isJailbreak, "is_jailbreak"},
  };
  for (const auto& [field, key] : keys) info.*field = TextAt(object, key);
  return info;
}

std::optional<AppInfo>& AppInfo::Instance() {
  static std::optional<AppInfo> instance;
  static const Engine::RestoredAtEnd kept{instance};
  return instance;
}

std::optional<DeviceInfo>& DeviceInfo::Instance() {
  static std::optional<DeviceInfo> instance;
  static const Engine::RestoredAtEnd kept{instance};
  return instance;
}

DeviceInfo& DeviceInfo::GetOrNewInstance() {
  std::optional<DeviceInfo>& instance = Instance();
  if (!instance) instance.emplace();
  return *instance;
}

// ---------------------------------------------------------------------------------------------
// The listener

std::string SDKListenerBridge::ToString(int32_t code, std::string_view data) {
  return fmt::format("<color=#CD9B1D>SDKListenerBridge.OnResult({0} : {1}</color>, {2})", code,
                     CodeName(code), MaskSecrets(data));
}

void SDKListenerBridge::OnResult(int32_t code, const std::string& data) {
  try {
    if (Log::IsWarning()) {
      Log::Warning("SDKListenerBridge.OnResult code,data :", code, data);
    }
    if (SDKProxy::OnResult(code, data)) return;
    if (LuaCallBack callback = mLuaSdkCallBack) callback(mLuaSdkManager, code, data);
  } catch (const std::exception& ex) {
    Log::Error("SDKListenerBridge.OnResult", ex);
  }
}

// ---------------------------------------------------------------------------------------------
// The one-shot table

namespace SDKProxy {

namespace {

struct Registration {
  int32_t code;
  Callback callback;
  std::vector<int32_t> removes;
};

// Adds the entries as one request. Throws ArgumentError, adding none, when a code is registered
// already.
uint64_t Add(std::vector<Registration> entries) {
  Table& table = Dict();
  const std::scoped_lock lock(table.mutex);
  for (const Registration& entry : entries) {
    const auto found = table.dic.find(entry.code);
    if (found != table.dic.end() && std::ranges::any_of(found->second, &Entry::exclusive)) {
      throw ArgumentError("the SDK code {} is registered already", entry.code);
    }
  }
  const uint64_t request = ++table.requests;
  for (Registration& entry : entries) {
    table.dic[entry.code].push_back({std::move(entry.callback), std::move(entry.removes), request});
  }
  return request;
}

// Removes these codes for an answer of the request: of each, the request's own entries where it
// holds some, or else the entries that hold the code alone, so that a code that two requests
// share stays with the other one.
void Remove(Table& table, uint64_t request, const std::vector<int32_t>& codes) {
  for (const int32_t code : codes) {
    const auto found = table.dic.find(code);
    if (found == table.dic.end()) continue;
    std::deque<Entry>& holders = found->second;
    const bool own =
        std::ranges::any_of(holders, [&](const Entry& e) { return e.request == request; });
    std::erase_if(holders,
                  [&](const Entry& e) { return own ? e.request == request : e.exclusive; });
    if (holders.empty()) table.dic.erase(found);
  }
}

// Registers all the entries or, when one's code is registered already, none; then makes the call
// that will answer them. When the call throws, the entries go again before the error leaves.
uint64_t Register(std::vector<Registration> entries, const std::function<void()>& call = {}) {
  std::vector<int32_t> codes;
  for (const Registration& entry : entries) codes.push_back(entry.code);
  const uint64_t request = Add(std::move(entries));
  if (!call) return request;
  try {
    call();
  } catch (...) {
    Table& table = Dict();
    const std::scoped_lock lock(table.mutex);
    Remove(table, request, codes);
    throw;
  }
  return request;
}

// A group of codes each of which clears the whole group.
std::vector<Registration> Group(std::vector<std::pair<int32_t, Callback>> codes) {
  std::vector<int32_t> group;
  for (const auto& entry : codes) group.push_back(entry.first);
  std::vector<Registration> entries;
  for (auto& [code, callback] : codes) entries.push_back({code, std::move(callback), group});
  return entries;
}

// Sees whether a code reaches the result hub while a call runs.
class Watch final : public PexaSpace::PexaListenerHandler::IEvent {
 public:
  void OnEvent(int32_t /*code*/, const std::string& /*data*/) override { seen = true; }
  std::atomic<bool> seen = false;
};

// Whether the call reports the code, before it returns.
bool Reports(int32_t code, const std::function<void()>& call) {
  auto watch = std::make_shared<Watch>();
  PexaSpace::PexaListenerHandler& hub = PexaSpace::PexaListenerHandler::Instance();
  hub.SetEventListener(watch, {code});
  const ScopeExit unwatch([&] { hub.RemoveEventListener(watch); });
  call();
  return watch->seen;
}

}  // namespace

void PushDict(int32_t code, Callback callback, std::vector<int32_t> removes) {
  Register({{code, std::move(callback), std::move(removes)}});
}

std::optional<Callback> PopDict(int32_t code) {
  Table& table = Dict();
  const std::scoped_lock lock(table.mutex);
  const auto found = table.dic.find(code);
  if (found == table.dic.end()) return std::nullopt;
  const Entry answered = found->second.front();
  Remove(table, answered.request, answered.removes);
  return answered.callback;
}

bool OnResult(int32_t code, const std::string& data) {
  if (Log::IsDebug(LOG_LEVEL)) {
    Log::Debug(fmt::format("SDKProxy.OnResult, code = {0}, data = {1}", code, data));
  }
  std::optional<Callback> callback = PopDict(code);
  if (!callback) return false;
  if (*callback) (*callback)(data);
  return true;
}

void Clear() {
  Table& table = Dict();
  const std::scoped_lock lock(table.mutex);
  table.dic.clear();
}

void Init(bool sdkLog, std::string initUrl, Callback onSuc, Callback onFail) {
  Listener() = std::make_shared<SDKListenerBridge>();
  PexaSpace::PexaSDK::SetListener(Listener());
  Register(Group({{101, std::move(onSuc)}, {102, std::move(onFail)}}),
           [&] { PexaSpace::PexaSDK::Init(sdkLog, std::move(initUrl)); });
}

void GetAppInfo(Callback onSuc, Callback onFail) {
  Register(Group({{1701, std::move(onSuc)}, {1702, std::move(onFail)}}),
           PexaSpace::PexaSDK::GetAppInfo);
}

void GetInitExtraData(Callback onSuc, Callback onFail) {
  Register(Group({{2201, std::move(onSuc)}, {2202, std::move(onFail)}}),
           PexaSpace::PexaSDK::GetInitExtraData);
}

void GetHotUpdate(Callback onSuc, Callback onFail, Callback onList_Fail, Callback onUpdate_Find) {
  Register(Group({{1001, std::move(onSuc)},
                  {1002, std::move(onFail)},
                  {1003, std::move(onList_Fail)},
                  {1111, std::move(onUpdate_Find)}}),
           PexaSpace::PexaSDK::GetHotUpdateInfo2);
}

void StartHot(Callback onSuc, Callback on_Ing, Callback on_Fail) {
  const std::vector<int32_t> group{1102, 1101, 1103, 1002};
  bool refused = false;
  const uint64_t request = Register(
      {{1102, std::move(on_Ing), {}}, {1101, std::move(onSuc), group}, {1103, on_Fail, group}},
      [&] { refused = Reports(1002, PexaSpace::PexaSDK::StartHotUpdate2); });
  if (!refused) return;
  // The update refused the start at once: its 1002 is the next one to arrive, and it ends this
  // start as a failure would, whoever else waits for a 1002.
  Table& table = Dict();
  const std::scoped_lock lock(table.mutex);
  table.dic[1002].push_front({std::move(on_Fail), group, request, false});
}

std::string GetHotCacheDir() { return PexaSpace::PexaSDK::GetHotCacheDir2(); }
void ForceUpdate() { PexaSpace::PexaSDK::ForceUpdate(); }
bool Exit() { return PexaSpace::PexaSDK::Exit(); }
void ShowExitDialog() { PexaSpace::PexaSDK::ShowExitDialog(); }

}  // namespace SDKProxy

// ---------------------------------------------------------------------------------------------
// The SDK start

namespace SDKManager {

namespace {

struct StartState {
  std::function<void()> initCallback;
  std::function<void(std::string)> failCallback;
  bool notchInitDone = true;
  bool extraInitDone = true;
  bool running = false;  // until the completion or the failure has run
};

StartState& State() {
  static Engine::PerRun<StartState> state;
  return *state;
}

// Ends the start as failed: the completion never runs, and the failure runs once.
void Fail(const std::string& text) {
  StartState& state = State();
  state.initCallback = nullptr;
  state.running = false;
  if (std::function<void(std::string)> fail = std::exchange(state.failCallback, nullptr)) {
    fail(text);
  }
}

// A step of the start whose error fails the start.
SDKProxy::Callback Guarded(SDKProxy::Callback step) {
  return [step = std::move(step)](const std::string& text) {
    try {
      step(text);
    } catch (const std::exception& ex) {
      Log::Error("SDKManager: the SDK start failed", ex);
      Fail(ex.what());
    }
  };
}

// Runs the completion once both answers are in. What the completion throws fails the start, so
// the failure callback stays until the completion has returned.
void CheckCompletion() {
  StartState& state = State();
  if (!state.notchInitDone || !state.extraInitDone || !state.initCallback) return;
  const std::function<void()> callback = std::exchange(state.initCallback, nullptr);
  try {
    callback();
  } catch (const std::exception& ex) {
    Log::Error("SDKManager: the SDK start failed", ex);
    return Fail(ex.what());
  }
  state.failCallback = nullptr;
  state.running = false;
}

void FinishDevice(DeviceInfo record) {
  record.homeHeight = Truncate<int32_t>(Engine::GetHost().SafeArea().y);
  DeviceInfo::Instance() = record;
  State().notchInitDone = true;
  CheckCompletion();
}

// The notch facts, when the device says it has some.
void GetNotchScreen(DeviceInfo record) {
  SDKProxy::PushDict(700, Guarded([record](const std::string& notch) mutable {
                       try {
                         const Json object = ObjectOf(notch);
                         record.hasNotchScreen = IsTrueText(object, "hasNotchScreen");
                         if (record.hasNotchScreen) {
                           record.notchWight = Int32At(object, "notchWight").value_or(-1);
                           record.notchLocation = TextAt(object, "notchLocation");
                           record.notchLocationDetail = TextAt(object, "notchLocationDetail");
                         }
                       } catch (const std::exception& ex) {
                         Log::Error("SDKManager notch information", ex);
                       }
                       FinishDevice(record);
                     }),
                     {700});
  ToolSDK::GetInstance().GetNotchScreen();
}

// The device facts; an answer that cannot be read finishes the chain with what was read so far.
void GetDeviceInfo() {
  SDKProxy::PushDict(701, Guarded([](const std::string& text) {
                       DeviceInfo record;
                       std::optional<int32_t> status;
                       try {
                         const Json object = ObjectOf(text);
                         record.isEmulator = IsTrueText(object, "isEmulator");
                         record.deviceScore =
                             Int32At(object, "deviceScore").value_or(record.deviceScore);
                         record.temporaryScore = Int32At(object, "temporary_score").value_or(-1);
                         status = Int32At(object, "status");
                       } catch (const std::exception& ex) {
                         Log::Error("SDKManager device information", ex);
                       }
                       if (status == 1) {
                         GetNotchScreen(record);
                       } else {
                         FinishDevice(record);
                       }
                     }),
                     {701});
  ToolSDK::GetInstance().GetDeviceInfo();
}

// The device chain: notch switched on, device facts, then the notch facts when the device says so.
void GetDeviceInfoDetail() {
  SDKProxy::PushDict(702, Guarded([](const std::string&) { GetDeviceInfo(); }), {702});
  ToolSDK::GetInstance().OpenNotchScreen();
}

void StartWithSDK() {
  const auto app_failed = [](const std::string& text) { Log::Error("appinfo获取异常:" + text); };
  SDKProxy::GetAppInfo(
      [app_failed](const std::string& text) {
        try {
          AppInfo::Instance() = AppInfo::Parse(text);
        } catch (const std::exception& ex) {
          const std::string message = std::string("appinfo解析异常:") + ex.what() + ", " + text;
          Log::Error(message, ex);
          app_failed(message);
        }
      },
      app_failed);
  State().extraInitDone = false;
  SDKProxy::GetInitExtraData(Guarded([](const std::string& text) {
                               Log::Info("SDKProxy.GetInitExtraData ok: " + text);
                               extraData = text;
                               State().extraInitDone = true;
                               CheckCompletion();
                             }),
                             Guarded([](const std::string& text) {
                               Log::Error("SDKProxy.GetInitExtraData error: " + text);
                               State().extraInitDone = true;
                               CheckCompletion();
                             }));
  State().notchInitDone = false;
  GetDeviceInfoDetail();
  CheckCompletion();
}

}  // namespace

void Init(bool sdkLog, std::function<void()> onComplete, std::function<void(std::string)> onFail) {
  if (State().running) {
    // The running start keeps its callbacks; this one fails at once.
    Log::Error("SDKManager: the SDK is starting already");
    if (onFail) onFail("the SDK is starting already");
    return;
  }
  State() = StartState{
      .initCallback = std::move(onComplete), .failCallback = std::move(onFail), .running = true};
  // A start that the engine's end interrupts is over: the next engine may start again.
  if (Engine::IsRunning()) Engine::AtShutdown([] { State() = StartState(); });
  logEnable = sdkLog;
  // An error thrown on the way, here or in a later answer's step, fails the start as 102 does.
  const SDKProxy::Callback on_init = Guarded([](const std::string& text) {
    Engine::Console::Log("初始化额外参数:" + text);
    initExtraData = text;
    StartWithSDK();
  });
  try {
    SDKProxy::Init(sdkLog, "", on_init, Fail);
  } catch (const std::exception& ex) {
    Log::Error("SDKManager: the SDK start failed", ex);
    Fail(ex.what());
  }
}

}  // namespace SDKManager

// ---------------------------------------------------------------------------------------------
// The script singleton

SdkInterface& SdkInterface::Instance() {
  static SdkInterface instance;
  return instance;
}

void SdkInterface::SetLuaCallBack(std::any owner, LuaCallBack callback) {
  SDKListenerBridge::mLuaSdkManager = std::move(owner);
  SDKListenerBridge::mLuaSdkCallBack = std::move(callback);
  if (SDKListenerBridge::mLuaSdkCallBack) {
    const LuaCallBack call = SDKListenerBridge::mLuaSdkCallBack;
    call(SDKListenerBridge::mLuaSdkManager, GameSDKCode::onSdkInterfaceInitComplete,
         R"({"head":50,"body":"1"})");
  }
}

void SdkInterface::Clear() {
  SDKListenerBridge::mLuaSdkManager.reset();
  SDKListenerBridge::mLuaSdkCallBack = nullptr;
}

void SdkInterface::SetLanguage(const std::string& language) {
  PexaSpace::PexaSDK::SetLanguage(language);
}

int32_t SdkInterface::GetLanguage(std::string_view name) {
#define PEXA_LANGUAGE_BY_NAME(lang, text, number) \
  if (name == #lang) return number;
  PEXA_LANGUAGES(PEXA_LANGUAGE_BY_NAME)
#undef PEXA_LANGUAGE_BY_NAME
  return static_cast<int32_t>(PexaSpace::PexaLangEnum::zh_CN);
}

void SdkInterface::Exit() { Engine::GetHost().Quit(0); }

void SdkInterface::ShuShuTrack(std::string_view eventName, std::string_view jsonData) {
  ToolSDK::GetInstance().ShushuData_track(eventName, ObjectOf(jsonData));
}

}  // namespace Pexa::App
