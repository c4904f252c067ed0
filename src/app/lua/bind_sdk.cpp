// The script bridge to the SDK: SdkInterface, the one-shot table's game operations, and the
// operations by name of CallSdkInterface, which come from the facade's and the device tools' own
// signatures.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/lua/binder.h"
#include "app/lua/bindings.h"
#include "app/sdk_bridge.h"
#include "base/numbers.h"
#include "core/framework_log.h"
#include "sdk/facade/pexa_sdk.h"
#include "sdk/ui/tool_sdk.h"
#include "sdk/ui/web_view_manager.h"

namespace Pexa::App::Lua {

namespace {

namespace Log = Vorth::Log::Log;
namespace PexaSDK = PexaSpace::PexaSDK;
using PexaSpace::PexaPayInfo;
using PexaSpace::PexaRoleInfo;
using PexaSpace::ToolSDK;

using PexaSpace::WebViewManager;

// The class of the SDKProxy table, which has statics only.
struct SdkProxyScope {};

// A listener that a script gives as a table with OnResult(self, code, data).
class TableSdkListener final : public PexaSpace::PexaSDKListener {
 public:
  explicit TableSdkListener(const Table& table) : table_(table) {}

  void OnResult(int32_t code, const std::string& data) override {
    table_.Call("OnResult", code, data);
  }

 private:
  InterfaceTable table_;
};

void SetListener(Table listener) {
  PexaSDK::SetListener(std::make_shared<TableSdkListener>(listener));
}

constexpr const char* kSdkOperations = "pexa.sdk_operations";
constexpr const char* kToolOperations = "pexa.tool_operations";

// An operation whose result is dropped: results come back only as result codes.
template <class R, class... A>
Overload Op(R (*function)(A...)) {
  return MakeOverload([function](A... arguments) { function(std::forward<A>(arguments)...); });
}

// One of several overloads, picked by its signature.
template <class Signature>
Overload Of(Signature* function) {
  return Op(function);
}

template <class R, class... A>
Overload Tool(R (ToolSDK::*method)(A...)) {
  return MakeOverload([method](A... arguments) {
    (ToolSDK::GetInstance().*method)(std::forward<A>(arguments)...);
  });
}

using OperationTable = std::vector<std::pair<std::string, std::vector<Overload>>>;

OperationTable SdkOperations() {
  return {
      {"SetIsDebug", {Op(&PexaSDK::SetIsDebug)}},
      {"SetListener", {Op(&SetListener)}},
      {"IsDebug", {Op(&PexaSDK::IsDebug)}},
      {"Init", {Op(&PexaSDK::Init)}},
      {"GetInitExtraData", {Op(&PexaSDK::GetInitExtraData)}},
      {"GetHotUpdateInfo", {Op(&PexaSDK::GetHotUpdateInfo)}},
      {"StartHotUpdate", {Op(&PexaSDK::StartHotUpdate)}},
      {"GetHotCacheDir", {Op(&PexaSDK::GetHotCacheDir)}},
      {"GetHotUpdateInfo2", {Op(&PexaSDK::GetHotUpdateInfo2)}},
      {"StartHotUpdate2", {Op(&PexaSDK::StartHotUpdate2)}},
      {"GetHotCacheDir2", {Op(&PexaSDK::GetHotCacheDir2)}},
      {"ForceUpdate", {Op(&PexaSDK::ForceUpdate)}},
      {"GetGameResUpdataInfo", {Op(&PexaSDK::GetGameResUpdataInfo)}},
      {"StartDownloadGameRes", {Op(&PexaSDK::StartDownloadGameRes)}},
      {"GetGameResCacheDir", {Op(&PexaSDK::GetGameResCacheDir)}},
      {"GetDownloadInfo", {Op(&PexaSDK::GetDownloadInfo)}},
      {"StartDownload", {Op(&PexaSDK::StartDownload)}},
      {"ClearDownloadCache", {Op(&PexaSDK::ClearDownloadCache)}},
      {"ClearCache", {Op(&PexaSDK::ClearCache)}},
      {"ClearCache2", {Op(&PexaSDK::ClearCache2)}},
      {"LoginChannel", {Op(&PexaSDK::LoginChannel)}},
      {"Pay",
       {Of<void(std::shared_ptr<PexaPayInfo>)>(&PexaSDK::Pay),
        Of<void(std::string)>(&PexaSDK::Pay)}},
      {"GetProductList",
       {Of<void(PexaSpace::PexaLangEnum)>(&PexaSDK::GetProductList),
        Of<void(std::string)>(&PexaSDK::GetProductList),
        Of<void(PexaSpace::PexaLangEnum, PexaSpace::PexaCurrencyEnum)>(&PexaSDK::GetProductList),
        Of<void(std::string, std::string)>(&PexaSDK::GetProductList)}},
      {"GetRecentServerAndRole", {Op(&PexaSDK::GetRecentServerAndRole)}},
      {"GetServerList", {Op(&PexaSDK::GetServerList)}},
      {"UnbindCharacter", {Op(&PexaSDK::UnbindCharacter)}},
      {"GetServer", {Op(&PexaSDK::GetServer)}},
      {"GetServerCharNum", {Op(&PexaSDK::GetServerCharNum)}},
      {"LoginServer", {Op(&PexaSDK::LoginServer)}},
      {"ReportRecentLoginServer", {Op(&PexaSDK::ReportRecentLoginServer)}},
      {"Logout", {Op(&PexaSDK::Logout)}},
      {"SwitchLogin", {Op(&PexaSDK::SwitchLogin)}},
      {"Exit", {Op(&PexaSDK::Exit)}},
      {"GetGameNotices",
       {Of<void(PexaSpace::PexaLangEnum)>(&PexaSDK::GetGameNotices),
        Of<void(std::string)>(&PexaSDK::GetGameNotices)}},
      {"GetAppInfo", {Op(&PexaSDK::GetAppInfo)}},
      {"ShowExitDialog", {Op(&PexaSDK::ShowExitDialog)}},
      {"SetLanguage",
       {Of<void(PexaSpace::PexaLangEnum)>(&PexaSDK::SetLanguage),
        Of<void(std::string)>(&PexaSDK::SetLanguage)}},
      {"GetLanguage", {Op(&PexaSDK::GetLanguage)}},
      {"GetUserInfo", {Op(&PexaSDK::GetUserInfo)}},
      {"GetChannelId", {Op(&PexaSDK::GetChannelId)}},
      {"GetSubChannelId", {Op(&PexaSDK::GetSubChannelId)}},
      {"DeleteAccount", {Op(&PexaSDK::DeleteAccount)}},
      {"DeleteRoleInfoCache", {Op(&PexaSDK::DeleteRoleInfoCache)}},
      {"ExtendFuncWithJson", {Op(&PexaSDK::ExtendFuncWithJson)}},
      {"GetGroupForServerList", {Op(&PexaSDK::GetGroupForServerList)}},
      {"GetServerListWithNewTag", {Op(&PexaSDK::GetServerListWithNewTag)}},
      {"GetAllServersOfRole", {Op(&PexaSDK::GetAllServersOfRole)}},
  };
}

OperationTable ToolOperations() {
  return {
      {"GetInstance", {Op(&ToolSDK::GetInstance)}},
      {"StartRecord", {Tool(&ToolSDK::StartRecord)}},
      {"StopRecord", {Tool(&ToolSDK::StopRecord)}},
      {"CancelRecord", {Tool(&ToolSDK::CancelRecord)}},
      {"PlayVideo", {Tool(&ToolSDK::PlayVideo)}},
      {"StopPlayingVideo", {Tool(&ToolSDK::StopPlayingVideo)}},
      {"AddNotify", {Tool(&ToolSDK::AddNotify)}},
      {"CleanAllNotify", {Tool(&ToolSDK::CleanAllNotify)}},
      {"RemoveNotify", {Tool(&ToolSDK::RemoveNotify)}},
      {"UDPPush", {Tool(&ToolSDK::UDPPush)}},
      {"GetPushToken", {Tool(&ToolSDK::GetPushToken)}},
      {"SetCenterUrl", {Tool(&ToolSDK::SetCenterUrl)}},
      {"GetNotchScreen", {Tool(&ToolSDK::GetNotchScreen)}},
      {"OpenNotchScreen", {Tool(&ToolSDK::OpenNotchScreen)}},
      {"GetDeviceInfo", {Tool(&ToolSDK::GetDeviceInfo)}},
      {"GetOSVersion", {Tool(&ToolSDK::GetOSVersion)}},
      {"GetCarrierType", {Tool(&ToolSDK::GetCarrierType)}},
      {"GetNetworkType", {Tool(&ToolSDK::GetNetworkType)}},
      {"GetMemory", {Tool(&ToolSDK::GetMemory)}},
      {"GetUSS", {Tool(&ToolSDK::GetUSS)}},
      {"GetBatteryInfo", {Tool(&ToolSDK::GetBatteryInfo)}},
      {"DownloadAndInstallApk", {Tool(&ToolSDK::DownloadAndInstallApk)}},
      {"CheckPermission", {Tool(&ToolSDK::CheckPermission)}},
      {"RequestPermissions", {Tool(&ToolSDK::RequestPermissions)}},
      {"LaunchSettings", {Tool(&ToolSDK::LaunchSettings)}},
      {"IsRoot", {Tool(&ToolSDK::IsRoot)}},
      {"IsJailbreak", {Tool(&ToolSDK::IsJailbreak)}},
      {"ShowWebview", {Tool(&ToolSDK::ShowWebview)}},
      {"GetVersionCode", {Tool(&ToolSDK::GetVersionCode)}},
      {"Bugly_SetDeviceId", {Tool(&ToolSDK::Bugly_SetDeviceId)}},
      {"Bugly_SetDeviceModel", {Tool(&ToolSDK::Bugly_SetDeviceModel)}},
      {"Bugly_SetUserSceneTag", {Tool(&ToolSDK::Bugly_SetUserSceneTag)}},
      {"Bugly_SetUserData", {Tool(&ToolSDK::Bugly_SetUserData)}},
      {"Bugly_SetUid", {Tool(&ToolSDK::Bugly_SetUid)}},
      {"Bugly_ReportException", {Tool(&ToolSDK::Bugly_ReportException)}},
      {"Bugly_ReportLog", {Tool(&ToolSDK::Bugly_ReportLog)}},
      {"Crashlytics_SetUId", {Tool(&ToolSDK::Crashlytics_SetUId)}},
      {"Crashlytics_ReportLog", {Tool(&ToolSDK::Crashlytics_ReportLog)}},
      {"Crashlytics_ReportException", {Tool(&ToolSDK::Crashlytics_ReportException)}},
      {"PreloadRewardedAD", {Tool(&ToolSDK::PreloadRewardedAD)}},
      {"ShowRewardedAD", {Tool(&ToolSDK::ShowRewardedAD)}},
      {"GetADStatus", {Tool(&ToolSDK::GetADStatus)}},
      {"SetShushuConfig", {Tool(&ToolSDK::SetShushuConfig)}},
      {"GameStepInfo", {Tool(&ToolSDK::GameStepInfo)}},
      {"ShushuDataSetID", {Tool(&ToolSDK::ShushuDataSetID)}},
      {"ShushuDataGetDistinctId", {Tool(&ToolSDK::ShushuDataGetDistinctId)}},
      {"ShushuData_track", {Tool(&ToolSDK::ShushuData_track)}},
      {"ShushuDataFlush", {Tool(&ToolSDK::ShushuDataFlush)}},
      {"ShushuData_user", {Tool(&ToolSDK::ShushuData_user)}},
      {"ShushuData_SuperProperties", {Tool(&ToolSDK::ShushuData_SuperProperties)}},
      {"SdkTrack", {Tool(&ToolSDK::SdkTrack)}},
  };
}

// Keeps the operations of one class in the registry under `key`, by name.
void StoreOperations(lua_State* L, const char* key, std::string_view owner,
                     OperationTable operations) {
  lua_createtable(L, 0, static_cast<int>(operations.size()));
  for (auto& [name, overloads] : operations) {
    PushOverloads(L, std::string(owner) + "." + name, std::move(overloads));
    lua_setfield(L, -2, name.c_str());
  }
  lua_setfield(L, LUA_REGISTRYINDEX, key);
}

// The argument's text; a string argument is required.
std::string TextArgument(lua_State* L, int index, std::string_view call) {
  if (lua_type(L, index) != LUA_TSTRING) {
    throw ArgumentError("{} needs a string as argument {}, not {}", call, index - 2,
                        TypeNameAt(L, index));
  }
  return std::string(Stack<std::string_view>::Get(L, index));
}

void ShowRewardedAD(lua_State* L) {
  const std::string ad_id =
      lua_type(L, 3) == LUA_TSTRING ? std::string(Stack<std::string_view>::Get(L, 3)) : "";
  ToolSDK& tools = ToolSDK::GetInstance();
  const PexaSpace::PexaADStatus status = tools.GetADStatus(ad_id);
  const auto number = static_cast<int32_t>(status);
  using enum PexaSpace::PexaADStatus;
  if (status == LOADED) {
    Log::Debug(fmt::format("AD status:{0}, ShowRewardedAD, adId:{1}", number, ad_id));
    tools.ShowRewardedAD(ad_id);
  } else if (status == UNLOAD || status == LOADERROR || status == EXPIRED) {
    Log::Debug(fmt::format("AD status:{0}, PreloadRewardedAD, adId:{1}", number, ad_id));
    tools.PreloadRewardedAD(ad_id);
  }
}

void ReportRoleInfo(lua_State* L) {
  constexpr std::string_view call = "CallSdkInterface(ReportRoleInfo)";
  auto role = std::make_shared<PexaRoleInfo>();
  int index = 3;
  const auto next = [&] { return TextArgument(L, index++, call); };
  role->ReportType = ParseNumber<int32_t>(next());
  role->RoleId = next();
  role->RoleName = next();
  role->RoleLevel = next();
  role->ServerId = next();
  role->ServerName = next();
  role->VipLevel = next();
  role->Power = next();
  role->MoneyNum = ParseNumber<int64_t>(next());
  role->CreateRoleTime = next();
  role->Extra = next();
  PexaSDK::ReportRoleInfo(std::move(role));
}

void ExtendFunc(lua_State* L) {
  constexpr std::string_view call = "CallSdkInterface(ExtendFunc)";
  std::string name = TextArgument(L, 3, call);
  const Json data = ParseJson(TextArgument(L, 4, call));
  if (!data.is_object()) throw FormatError("{} needs a JSON object", call);
  Json map = Json::object();
  for (const auto& [key, value] : data.items()) map[key] = TextOf(value);
  PexaSDK::ExtendFunc(std::move(name), std::move(map));
}

// Calls the operation of this name in a registry table with the arguments from slot 3 on; false
// when the table has no such name.
bool CallByName(lua_State* L, const char* table, const std::string& name) {
  const int top = lua_gettop(L);
  lua_getfield(L, LUA_REGISTRYINDEX, table);
  if (lua_getfield(L, -1, name.c_str()) == LUA_TNIL) {
    lua_settop(L, top);
    return false;
  }
  for (int i = 3; i <= top; ++i) lua_pushvalue(L, i);
  lua_call(L, top - 2, 0);
  lua_settop(L, top);
  return true;
}

// SdkInterface:CallSdkInterface(name, ...): slot 1 is the interface, 2 the name.
int CallSdkInterface(lua_State* L) {
  const std::string name = TextArgument(L, 2, "CallSdkInterface");
  if (Log::IsDebug(Log::LogLevel::Debug)) {
    std::string texts;
    for (int i = 3; i <= lua_gettop(L); ++i) texts += (i > 3 ? ", " : "") + TextAt(L, i);
    Log::Debug("<color=yellow>SdkInterface.CallSdkInterface(" + name + " , args</color>), " +
               "args size= " + std::to_string(lua_gettop(L) - 2) + " : " + texts);
  }
  if (name == "ShowRewardedAD") {
    ShowRewardedAD(L);
  } else if (name == "ReportRoleInfo") {
    ReportRoleInfo(L);
  } else if (name == "ExtendFunc") {
    ExtendFunc(L);
  } else if (!CallByName(L, kSdkOperations, name) && !CallByName(L, kToolOperations, name)) {
    Log::Error("pexaSdk can not get methond:", name);
  }
  return 0;
}

// Any arguments: the function reads the stack itself.
Overload RawOverload(int (*function)(lua_State*)) {
  return Overload{.arity = 255, .fits = [](lua_State*) { return true; }, .call = function};
}

void BindRecords(lua_State* L) {
  Class<PexaRoleInfo>(L, "PexaRoleInfo")
      .Constructor([] { return std::make_shared<PexaRoleInfo>(); })
      .Field("RoleId", &PexaRoleInfo::RoleId)
      .Field("RoleLevel", &PexaRoleInfo::RoleLevel)
      .Field("RoleName", &PexaRoleInfo::RoleName)
      .Field("ServerId", &PexaRoleInfo::ServerId)
      .Field("ServerName", &PexaRoleInfo::ServerName)
      .Field("VipLevel", &PexaRoleInfo::VipLevel)
      .Field("Power", &PexaRoleInfo::Power)
      .Field("CreateRoleTime", &PexaRoleInfo::CreateRoleTime)
      .Field("Extra", &PexaRoleInfo::Extra)
      .Field("ReportType", &PexaRoleInfo::ReportType)
      .Field("MoneyNum", &PexaRoleInfo::MoneyNum)
      .Field("Profession", &PexaRoleInfo::Profession)
      .Field("ProfessionID", &PexaRoleInfo::ProfessionID)
      .Field("Gender", &PexaRoleInfo::Gender)
      .Field("PartyID", &PexaRoleInfo::PartyID)
      .Field("PartyName", &PexaRoleInfo::PartyName)
      .Field("PartyRoleID", &PexaRoleInfo::PartyRoleID)
      .Field("PartyRoleName", &PexaRoleInfo::PartyRoleName)
      .Field("FriendList", &PexaRoleInfo::FriendList);
  Class<PexaPayInfo>(L, "PexaPayInfo")
      .Constructor([] { return std::make_shared<PexaPayInfo>(); })
      .Field("CpOrderId", &PexaPayInfo::CpOrderId)
      .Field("CpExtra", &PexaPayInfo::CpExtra)
      .Field("BuyNum", &PexaPayInfo::BuyNum)
      .Field("CoinNum", &PexaPayInfo::CoinNum)
      .Field("OrderId", &PexaPayInfo::OrderId)
      .Field("Price", &PexaPayInfo::Price)
      .Field("Currency", &PexaPayInfo::Currency)
      .Field("Id", &PexaPayInfo::Id)
      .Field("ProductId", &PexaPayInfo::ProductId)
      .Field("ProductName", &PexaPayInfo::ProductName)
      .Field("ProductDesc", &PexaPayInfo::ProductDesc)
      .Field("Ratio", &PexaPayInfo::Ratio)
      .Field("Extension", &PexaPayInfo::Extension)
      .Field("RoleInfo", &PexaPayInfo::RoleInfo);
}

// The web view: ToolSDK.GetInstance():ShowWebview(config) gives the manager whose Create opens
// it; the configuration and its builder.
void BindWebView(lua_State* L) {
  using Config = WebViewManager::Config;
  using Builder = Config::Builder;
  Class<ToolSDK>(L, "ToolSDK")
      .Static("GetInstance", [] { return Unowned(ToolSDK::GetInstance()); })
      .Method("ShowWebview",
              [](ToolSDK& self, const Config& config) { return self.ShowWebview(config); });
  Class<WebViewManager>(L, "WebViewManager")
      .Method("SetConfig",
              [](std::shared_ptr<WebViewManager> self, const Config& config) {
                self->SetConfig(config);
                return self;
              })
      .Method("Create", &WebViewManager::Create)
      .Static("GetConfigJson", &WebViewManager::GetConfigJson);
  Class<Config>(L, "WebViewManager.Config")
      .Constructor([] { return std::make_shared<Config>(); })
      .Property("DisplayBtns", [](const Config& self) { return self.DisplayBtns(); })
      .Field("Url", &Config::Url)
      .Field("Tittle", &Config::Tittle)
      .Field("IsModal", &Config::IsModal)
      .Field("ContentOrientation", &Config::ContentOrientation)
      .Field("IsNeedShowBar", &Config::IsNeedShowBar)
      .Field("AbsoluteWidth", &Config::AbsoluteWidth)
      .Field("AbsoluteHeight", &Config::AbsoluteHeight)
      .Field("WidthScale", &Config::WidthScale)
      .Field("HeightScale", &Config::HeightScale)
      .Field("PresetSize", &Config::PresetSize)
      .Field("Transparent", &Config::Transparent);
  // Each setter gives the builder back, so that calls chain.
  Class<Builder>(L, "WebViewManager.Config.Builder")
      .Constructor([] { return std::make_shared<Builder>(); })
      .Method("SetUrl", &Builder::SetUrl)
      .Method("SetTittle", &Builder::SetTittle)
      .Method("SetTransparent", &Builder::SetTransparent)
      .Method("IsModal", &Builder::IsModal)
      .Method("SetOrientation", &Builder::SetOrientation)
      .Method("ShowBar", &Builder::ShowBar)
      .Method("SetPresetSizeMode", &Builder::SetPresetSizeMode)
      .Method("SetSize", &Builder::SetSize)
      .Method("SetPercentage", &Builder::SetPercentage)
      .Method("ShowBtnBack", &Builder::ShowBtnBack)
      .Method("ShowBtnForWard", &Builder::ShowBtnForWard)
      .Method("ShoeBtnRefresh", &Builder::ShoeBtnRefresh)
      .Method("ShowBtnCancel", &Builder::ShowBtnCancel)
      .Method("Build", [](Builder& self) { return self.Build(); });
}

// A global table of named numbers.
void BindCodes(lua_State* L, const char* name,
               std::initializer_list<std::pair<const char*, int32_t>> codes) {
  lua_createtable(L, 0, static_cast<int>(codes.size()));
  for (const auto& [code_name, code] : codes) {
    lua_pushinteger(L, code);
    lua_setfield(L, -2, code_name);
  }
  lua_setglobal(L, name);
}

// What the SDK's start filled in, as copies taken when a script asks, and the bridge's codes.
void BindStartData(lua_State* L) {
  Class<AppInfo>(L, "AppInfo")
      .StaticProperty("Instance", [] { return AppInfo::Instance(); })
      .Property("deviceId", [](const AppInfo& self) { return self.deviceId; })
      .Property("deviceName", [](const AppInfo& self) { return self.deviceName; })
      .Property("deviceType", [](const AppInfo& self) { return self.deviceType; })
      .Property("deviceModel", [](const AppInfo& self) { return self.deviceModel; })
      .Property("packageName", [](const AppInfo& self) { return self.packageName; })
      .Property("appName", [](const AppInfo& self) { return self.appName; })
      .Property("appVersion", [](const AppInfo& self) { return self.appVersion; })
      .Property("appHotUpdateVersion", [](const AppInfo& self) { return self.appHotUpdateVersion; })
      .Property("channelId", [](const AppInfo& self) { return self.channelId; })
      .Property("carrierType", [](const AppInfo& self) { return self.carrierType; })
      .Property("networkType", [](const AppInfo& self) { return self.networkType; })
      .Property("appVersionCode", [](const AppInfo& self) { return self.appVersionCode; })
      .Property("isRoot", [](const AppInfo& self) { return self.isRoot; })
      .Property("isJailbreak", [](const AppInfo& self) { return self.isJailbreak; });
  Class<DeviceInfo>(L, "DeviceInfo")
      .StaticProperty("Instance", [] { return DeviceInfo::Instance(); })
      .Static("GetOrNewInstance", [] { return DeviceInfo::GetOrNewInstance(); })
      .Property("deviceScore", [](const DeviceInfo& self) { return self.deviceScore; })
      .Property("temporaryScore", [](const DeviceInfo& self) { return self.temporaryScore; })
      .Property("isEmulator", [](const DeviceInfo& self) { return self.isEmulator; })
      .Property("hasNotchScreen", [](const DeviceInfo& self) { return self.hasNotchScreen; })
      .Property("notchWight", [](const DeviceInfo& self) { return self.notchWight; })
      .Property("homeHeight", [](const DeviceInfo& self) { return self.homeHeight; })
      .Property("notchLocation", [](const DeviceInfo& self) { return self.notchLocation; })
      .Property("notchLocationDetail",
                [](const DeviceInfo& self) { return self.notchLocationDetail; });
  BindCodes(L, "GameSDKCode",
            {{"onSdkInterfaceInitComplete", GameSDKCode::onSdkInterfaceInitComplete},
             {"LuaInitFinish", GameSDKCode::LuaInitFinish}});
  BindCodes(L, "eBIStepEx",
            {{"Startup", eBIStepEx::Startup},
             {"StartReqUpdateRes", eBIStepEx::StartReqUpdateRes},
             {"ReceiveResSize", eBIStepEx::ReceiveResSize},
             {"ReqDownRes", eBIStepEx::ReqDownRes},
             {"ReceiveStartDown", eBIStepEx::ReceiveStartDown},
             {"ReceiveDownComplate", eBIStepEx::ReceiveDownComplate},
             {"StarCG", eBIStepEx::StarCG},
             {"StarCGOver", eBIStepEx::StarCGOver}});
}

}  // namespace

void BindSdk(lua_State* L) {
  BindRecords(L);
  BindWebView(L);
  BindStartData(L);
  StoreOperations(L, kSdkOperations, "PexaSDK", SdkOperations());
  StoreOperations(L, kToolOperations, "ToolSDK", ToolOperations());

  Class<SdkInterface>(L, "SdkInterface")
      .StaticProperty("Instance", [] { return Unowned(SdkInterface::Instance()); })
      .Method("SetLuaCallBack",
              [](SdkInterface& self, std::any owner, LuaCallBack callback) {
                self.SetLuaCallBack(std::move(owner), std::move(callback));
              })
      .Method("Clear", &SdkInterface::Clear)
      .Method("SetLanguage", &SdkInterface::SetLanguage)
      .Method("GetLanguage", &SdkInterface::GetLanguage)
      .Method("Exit", &SdkInterface::Exit)
      .Method("Restart", &SdkInterface::Restart)
      .Method("ShuShuTrack", &SdkInterface::ShuShuTrack);
  AddMember(L, InfoOf<SdkInterface>(), "methods", "CallSdkInterface",
            {RawOverload(CallSdkInterface)});

  Class<SdkProxyScope>(L, "SDKProxy")
      .Static("GetHotUpdate", &SDKProxy::GetHotUpdate)
      .Static("StartHot", &SDKProxy::StartHot)
      .Static("GetHotCacheDir", &SDKProxy::GetHotCacheDir)
      .Static("ForceUpdate", &SDKProxy::ForceUpdate)
      .Static("Exit", &SDKProxy::Exit)
      .Static("ShowExitDialog", &SDKProxy::ShowExitDialog);
}

}  // namespace Pexa::App::Lua
