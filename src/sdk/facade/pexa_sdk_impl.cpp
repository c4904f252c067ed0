#include "sdk/facade/pexa_sdk_impl.h"

#include "engine/console.h"
#include "engine/host.h"
#include "sdk/core/core_sdk_context.h"
#include "sdk/core/pexa_codes.h"
#include "sdk/core/pexa_localization_manager.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/facade/pexa_sdk.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/services/game_service_handler.h"
#include "sdk/services/payment_handler.h"
#include "sdk/services/pexa_config_handler.h"
#include "sdk/services/server_info_handler.h"
#include "sdk/services/user_auth_handler.h"
#include "sdk/ui/pexa_loading.h"
#include "sdk/ui/shu_shu_sdk.h"
#include "sdk/ui/tool_sdk.h"
#include "sdk/update/assets_update_handler.h"

namespace Pexa::PexaSpace {
namespace {

constexpr std::string_view kInternalException = "Internal Exception";

// The check of a required argument, which reports `code` with its message when it fails.
bool Invalid(std::string_view method, int32_t code, std::string_view name, const Json& value) {
  return PexaUtils::IsInvalid(method, code, name, value);
}

Json TextArray(const std::vector<std::string>& texts) { return Json(texts); }

Json TextArray(const std::vector<OptionalText>& texts) {
  Json array = Json::array();
  for (const OptionalText& text : texts) array.push_back(TextOrNull(text));
  return array;
}

// The device facts of the game login, from the device tools.
class ToolsDevice final : public ServiceDevice {
 public:
  std::string GetOSVersion() override { return ToolSDK::GetInstance().GetOSVersion().value_or(""); }
  std::string GetCarrierType() override {
    return ToolSDK::GetInstance().GetCarrierType().value_or("");
  }
  std::string GetNetworkType() override {
    return ToolSDK::GetInstance().GetNetworkType().value_or("");
  }
  int32_t GetVersionCode() override { return ToolSDK::GetInstance().GetVersionCode(); }
  bool IsRoot() override { return ToolSDK::GetInstance().IsRoot(); }
  bool IsJailbreak() override { return ToolSDK::GetInstance().IsJailbreak(); }
  // The device tools give the memory in bytes; 0 when they cannot tell.
  int64_t SystemMemorySize() override {
    constexpr int64_t kMegabyte = 1'048'576;
    const std::optional<Json> memory =
        TryParseJson(ToolSDK::GetInstance().GetMemory().value_or(""));
    return memory ? NumberOf<int64_t>(Member(*memory, "maxMemory")).value_or(0) / kMegabyte : 0;
  }
  std::string DeviceType() override { return Engine::GetHost().Info().device_type; }
};

}  // namespace

void ShapedCalls::SerialExecutor(std::string_view methodName, int32_t errCode, Action action,
                                 int32_t interval) {
  auto found = _methodExecutors.find(methodName);
  if (found == _methodExecutors.end()) {
    found = _methodExecutors
                .emplace(std::string(methodName),
                         std::make_unique<SerialExecute>(static_cast<float>(interval)))
                .first;
  }
  found->second->Execute([name = std::string(methodName), errCode, action = std::move(action)] {
    try {
      action();
    } catch (const std::exception& error) {
      Engine::Console::Warning("An exception occurred in " + name + ": " + error.what());
      Report(errCode, std::string(kInternalException));
    }
  });
}

void ShapedCalls::DebounceExecutor(std::string_view methodName, Action action, bool executeFirst,
                                   int32_t t, int32_t maxCount) {
  auto found = _methodDebounceExecutors.find(methodName);
  if (found == _methodDebounceExecutors.end()) {
    found = _methodDebounceExecutors
                .emplace(std::string(methodName), std::make_unique<Debounce>(executeFirst))
                .first;
  }
  found->second->Execute(std::move(action), static_cast<float>(t), maxCount);
}

void ShapedCalls::ThrottleExecutor(std::string_view methodName, const Action& action, float t) {
  auto found = _methodThrottleExecutors.find(methodName);
  if (found == _methodThrottleExecutors.end()) {
    found = _methodThrottleExecutors.emplace(std::string(methodName), std::make_unique<Throttle>(t))
                .first;
  }
  found->second->Execute(action);
}

void ShapedCalls::AutoLogGameStepInfo(std::string_view step) {
  if (ShuShuSDK::mInited) ToolSDK::GetInstance().GameStepInfo(step, Json());
}

PexaSDKImpl::PexaSDKImpl() : _pexaCore(std::make_unique<PexaCore>()) {}

PexaSDKImpl::~PexaSDKImpl() { InstallSdkContext(nullptr); }

void PexaSDKImpl::SetListener(std::shared_ptr<PexaSDKListener> listener) {
  if (!listener) {
    PexaUtils::IsInvalid("SetListener", 0, "listener", Json());
    return;
  }
  PexaListenerHandler::Instance().SetListener(std::move(listener), false);
}

void PexaSDKImpl::PreInit() {
  Engine::Console::Log("Pexa C++20");
  Engine::Console::Log(Engine::GetHost().Info().language);
  Engine::Console::Log("PexaSDK版本:" + PexaGlobal::GetPexaSDKVersion());
  InstallSdkContext(std::make_shared<CoreSdkContext>(
      CoreSdkContext::Callbacks{.isDebug = &PexaSDK::DebugFlag,
                                .showLoading = [] { PexaLoading::Instance().show(); },
                                .hideLoading = [] { PexaLoading::Instance().hide(); }}));
  Base::PreInit();
  _pexaCore->PreInit();
  // Each handler registers its interceptor as it is made, so this order is the hub's.
  _userAuth = std::make_unique<UserAuthHandler>(
      _pexaCore->GetChannelSDK(),
      UserAuthHandler::Hooks{.loginChannel = [this] { LoginChannel(); }});
  _assetsUpdate = std::make_unique<AssetsUpdateHandler>();
  _serverInfo = std::make_unique<ServerInfoHandler>();
  _gameService = std::make_unique<GameServiceHandler>(_pexaCore->GetChannelSDK(),
                                                      std::make_shared<ToolsDevice>());
  _payment = std::make_unique<PaymentHandler>(_pexaCore->GetChannelSDK());
  _pexaConfiguration = std::make_unique<PexaConfigHandler>(std::make_shared<ToolsDevice>());
  _toolSDK.emplace();
  PexaSDKCode::CollectFailCode();
  PexaSDKInnerCode::CollectFailCode();
}

void PexaSDKImpl::InitOperation() {
  const fs::path file =
      Engine::GetHost().Info().streaming_assets_folder / "pexa-operation-config.txt";
  PexaNetwork::Instance().DoGetLocalFileContent(
      file, [](const std::string& text) { PexaSDKCache::cps = text; });
}

void PexaSDKImpl::Init(bool isDebug, std::string initUrl) {
  Engine::Console::Log("PexaSDK Initialization...");
  _pexaCore->Init(isDebug, initUrl);
  if (const std::shared_ptr<IChannel> channel = _pexaCore->GetChannelSDK()) channel->InitSDK();
}

void PexaSDKImpl::GetInitExtraData() {
  SerialExecutor(
      "GetInitExtraData", PexaSDKCode::Get_Init_Extra_Data_Fail,
      [this] {
        Log::i("GetInitExtraData");
        Base::GetInitExtraData();
        _pexaCore->GetInitExtraData();
      },
      1);
}

void PexaSDKImpl::GetHotUpdateInfo() {
  SerialExecutor(
      "GetHotUpdateInfo", PexaSDKCode::Get_Hot_Update_Info_Fail,
      [this] {
        Log::i("GetHotUpdateInfo");
        Base::GetHotUpdateInfo();
        _assetsUpdate->GetHotUpdateInfo(PexaSDKUrls::Get_Hotupdate_Info_Url);
      },
      1);
}

void PexaSDKImpl::StartHotUpdate() {
  Log::i("StartHotUpdate");
  Base::StartHotUpdate();
  _assetsUpdate->StartHotUpdate();
}

void PexaSDKImpl::GetHotUpdateInfo2() {
  SerialExecutor(
      "GetHotUpdateInfo2", PexaSDKCode::Get_Hot_Update_Info_Fail,
      [this] {
        Log::i("GetHotUpdateInfo2");
        Base::GetHotUpdateInfo2();
        _assetsUpdate->GetHotUpdateInfo2(PexaSDKUrls::Get_Hotupdate_Info_Url);
      },
      1);
}

void PexaSDKImpl::StartHotUpdate2() {
  Log::i("StartHotUpdate2");
  Base::StartHotUpdate2();
  _assetsUpdate->StartHotUpdate2();
}

void PexaSDKImpl::ForceUpdate() {
  Log::i("ForceUpdate");
  Base::ForceUpdate();
  _assetsUpdate->ForceUpdate();
}

void PexaSDKImpl::GetGameResUpdataInfo(std::string version) {
  if (Invalid("GetGameResUpdataInfo", PexaSDKCode::Get_Game_Res_Info_Fail, "version", version))
    return;
  SerialExecutor(
      "GetGameResUpdataInfo", PexaSDKCode::Get_Game_Res_Info_Fail,
      [this, version = std::move(version)] {
        Log::i("GetGameResUpdataInfo");
        Base::GetGameResUpdataInfo(version);
        _assetsUpdate->GetGameResUpdataInfo(PexaSDKUrls::Get_Hotupdate_Info_Url, version);
      },
      1);
}

void PexaSDKImpl::StartDownloadGameRes() {
  Log::i("StartDownloadGameRes");
  Base::StartDownloadGameRes();
  _assetsUpdate->StartDownloadGameRes();
}

void PexaSDKImpl::ClearCache() { _assetsUpdate->ClearCache(); }

void PexaSDKImpl::ClearCache2() { _assetsUpdate->ClearCache2(); }

void PexaSDKImpl::GetDownloadInfo(std::string cdn, std::string dir) {
  Log::i("GetDownloadInfo");
  Base::GetDownloadInfo(cdn, dir);
  _assetsUpdate->GetDownloadInfo(cdn, dir);
}

void PexaSDKImpl::StartDownload(int32_t threads) {
  Log::i("StartDownload");
  Base::StartDownload(threads);
  _assetsUpdate->StartDownload(threads);
}

void PexaSDKImpl::ClearDownloadCache(std::string dir) {
  Log::i("ClearDownloadCache");
  _assetsUpdate->ClearDownloadCache(dir);
}

void PexaSDKImpl::LoginChannel() {
  SerialExecutor(
      "LoginChannel", PexaSDKCode::Login_Fail,
      [this] {
        Log::i("LoginChannel");
        Base::LoginChannel();
        Log::i("Login");
        _userAuth->LoginChannel();
      },
      1);
}

void PexaSDKImpl::GetRecentServerAndRole() {
  SerialExecutor(
      "GetRecentServerAndRole", PexaSDKCode::Get_Recent_Server_And_Role_Fail,
      [this] {
        Log::i("GetRecentServerAndRole");
        Base::GetRecentServerAndRole();
        _serverInfo->GetRecentServerAndRole();
      },
      1);
}

void PexaSDKImpl::GetServerList(bool getRoleInfo) {
  SerialExecutor(
      "GetServerList", PexaSDKCode::Get_Server_List_Fail,
      [this, getRoleInfo] {
        Log::i("GetServerList");
        Base::GetServerList(getRoleInfo);
        _serverInfo->GetServerList(getRoleInfo);
      },
      3);
}

void PexaSDKImpl::GetServer(std::string serverId, std::vector<std::string> otherIds) {
  if (Invalid("GetServer", PexaSDKCode::Refresh_Server_Info_Fail, "serverId", serverId) ||
      Invalid("GetServer", PexaSDKCode::Refresh_Server_Info_Fail, "otherIds",
              TextArray(otherIds))) {
    return;
  }
  SerialExecutor(
      "GetServer", PexaSDKCode::Refresh_Server_Info_Fail,
      [this, serverId = std::move(serverId), otherIds = std::move(otherIds)] {
        Log::i("GetServer");
        Base::GetServer(serverId, otherIds);
        _serverInfo->GetServer(serverId, otherIds);
      },
      1);
}

void PexaSDKImpl::GetServerCharNum(std::vector<OptionalText> serverIds) {
  Log::i("getCharNumOfServer");
  if (Invalid("GetServerCharNum", PexaSDKCode::Get_CharNum_Of_Server_Fail, "serverIds",
              TextArray(serverIds)))
    return;
  Log::i("GetServerCharNum");
  _serverInfo->GetServerCharNum(serverIds);
}

void PexaSDKImpl::LoginServer(std::string serverId) {
  if (Invalid("LoginServer", PexaSDKCode::Login_Game_Server_Fail, "serverId", serverId)) return;
  SerialExecutor(
      "LoginServer", PexaSDKCode::Login_Game_Server_Fail,
      [this, serverId = std::move(serverId)] {
        Log::i("LoginServer");
        Base::LoginServer(serverId);
        _gameService->LoginServer(serverId);
      },
      1);
}

void PexaSDKImpl::ReportRecentLoginServer(std::string serverId) {
  if (Invalid("ReportRecentLoginServer", PexaSDKCode::Report_Recent_Server_Fail, "serverId",
              serverId))
    return;
  DebounceExecutor(
      "ReportRecentLoginServer",
      [this, serverId = std::move(serverId)] {
        Log::i("ReportRecentLoginServer");
        _gameService->ReportRecentLoginServer(serverId);
      },
      false, 1, 4);
}

void PexaSDKImpl::GetGameNotices(std::string langCode) {
  SerialExecutor(
      "GetGameNotices", PexaSDKCode::Get_Game_Notices_Fail,
      [this, langCode = std::move(langCode)] {
        Log::i("GetGameNotices");
        Base::GetGameNotices(langCode);
        if (!PexaLangCode::IsValid(langCode, true)) {
          Log::w("传入了未预定义的语言类型(" + langCode + ")，请确认接入是否正确！");
        }
        _gameService->GetGameNotices(langCode);
      },
      3);
}

void PexaSDKImpl::ReportRoleInfo(std::shared_ptr<PexaRoleInfo> roleInfo) {
  Log::i("ReportRoleInfo");
  PexaUtils::checkNotNullParameter(roleInfo, "roleInfo");
  DebounceExecutor(
      "ReportRoleInfo", [this, roleInfo] { _gameService->ReportRoleInfo(*roleInfo); }, false, 2, 4);
  if (const std::shared_ptr<IChannel> channel = _pexaCore->GetChannelSDK()) {
    channel->ReportRoleInfoToChannel(*roleInfo);
  }
}

void PexaSDKImpl::ReportRoleInfo(std::string_view jsonData) {
  ReportRoleInfo(EncodeRoleInfo(jsonData, true));
}

void PexaSDKImpl::UnbindCharacter(std::string serverId, std::string roleId,
                                  std::string serverPath) {
  if (Invalid("UnbindCharacter", PexaSDKCode::Unbind_Char_Fail, "serverId", serverId) ||
      Invalid("UnbindCharacter", PexaSDKCode::Unbind_Char_Fail, "roleId", roleId) ||
      Invalid("UnbindCharacter", PexaSDKCode::Unbind_Char_Fail, "serverPath", serverPath)) {
    return;
  }
  SerialExecutor(
      "UnbindCharacter", PexaSDKCode::Unbind_Char_Fail,
      [this, serverId = std::move(serverId), roleId = std::move(roleId),
       serverPath = std::move(serverPath)] {
        Log::i("UnbindCharacter");
        _userAuth->UnbindCharacter(serverId, roleId, serverPath);
      },
      1);
}

bool PexaSDKImpl::Logout() {
  Log::i("Logout");
  return _userAuth && _userAuth->Logout();
}

bool PexaSDKImpl::SwitchLogin() {
  Log::i("SwitchLogin");
  return _userAuth && _userAuth->SwitchLogin();
}

bool PexaSDKImpl::Exit() {
  Log::i("Exit");
  return _pexaCore && _pexaCore->Exit();
}

void PexaSDKImpl::GetAppInfo() {
  Log::i("GetAppInfo");
  Base::GetAppInfo();
  _pexaConfiguration->GetAppInfo();
}

void PexaSDKImpl::GetProductList(std::string langCode, OptionalText currencyCode) {
  SerialExecutor(
      "GetProductList", PexaSDKCode::Get_Product_List_Fail,
      [this, langCode = std::move(langCode), currencyCode = std::move(currencyCode)] {
        Log::i("GetProductList");
        Base::GetProductList(langCode, currencyCode);
        if (!PexaLangCode::IsValid(langCode, true)) {
          Log::w("传入了未预定义的语言类型(" + langCode + ")，请确认接入是否正确！");
        }
        if (currencyCode && !PexaCurrencyCode::IsValid(*currencyCode, true)) {
          Log::w("传入了未预定义的币种类型(" + *currencyCode + ")，请确认接入是否正确！");
        }
        _payment->GetProductList(langCode, currencyCode);
      },
      3);
}

OptionalText PexaSDKImpl::GetPexaSDKParam(std::string_view key) {
  const std::shared_ptr<IChannel> channel = _pexaCore->GetChannelSDK();
  return channel ? channel->GetPexaSDKParam(key) : std::nullopt;
}

void PexaSDKImpl::Pay(std::shared_ptr<PexaPayInfo> payInfo) {
  PexaUtils::checkNotNullParameter(payInfo, "payInfo");
  SerialExecutor(
      "Pay", PexaSDKCode::Pay_Fail,
      [this, payInfo = std::move(payInfo)] {
        Log::i("Pay " + payInfo->Id.value_or("null"));
        _payment->Pay(payInfo);
      },
      1);
}

void PexaSDKImpl::Pay(std::string_view jsonData) { Pay(PexaPayInfo::FromJson(jsonData)); }

OptionalText PexaSDKImpl::ExtendFuc(std::string funcName, const Json& dictionary) {
  Log::i("ExtendFuc:" + funcName);
  if (Invalid("ExtendFuc", PexaSDKCode::Extend_Fuc_Fail, "funcName", funcName)) return "{}";
  if (!_pexaCore) return std::nullopt;
  return _pexaCore->ExtendFuc(funcName, dictionary);
}

OptionalText PexaSDKImpl::ExtendFuc(std::string_view extendData) {
  Log::i("ExtendFuc:" + std::string(extendData));
  std::string funcName;
  Json dictionary;
  try {
    const Json call = ParseJson(extendData);
    if (!call.is_object()) throw FormatError("the extension call is no JSON object");
    funcName = PexaUtils::GetValueFromDic(call, "funcName");
    if (call.contains("data")) {
      const Json data = ParseJson(TextOf(call["data"]));
      if (!data.is_object()) throw FormatError("the extension call's data is no JSON object");
      dictionary = Json::object();
      for (const auto& [key, value] : data.items()) dictionary[key] = TextOf(value);
    }
  } catch (const std::exception& error) {
    Log::e("调用 ExtendFuc 解析参数出错！请检查传入参数是否正确！");
    Log::e(error.what());
    return std::nullopt;
  }
  return ExtendFuc(std::move(funcName), dictionary);
}

void PexaSDKImpl::ShowExitDialog() { _pexaCore->ShowExitDialog(); }

void PexaSDKImpl::SetLanguage(std::string language) { _pexaConfiguration->SetLanguage(language); }

std::string PexaSDKImpl::GetLanguage() { return PexaLocalizationManager::GetLanguage(); }

std::map<std::string, std::string> PexaSDKImpl::GetUserInfo() {
  std::map<std::string, std::string> info;
  if (!_pexaConfiguration) return info;
  const Json user = _pexaConfiguration->GetUserInfo();
  for (const auto& [key, value] : user.items()) info.emplace(key, TextOf(value));
  return info;
}

std::string PexaSDKImpl::GetChannelId() {
  const std::shared_ptr<IChannel> channel = _pexaCore->GetChannelSDK();
  return channel ? _pexaConfiguration->GetChannelId(*channel) : std::string();
}

std::string PexaSDKImpl::GetSubChannelId() {
  const std::shared_ptr<IChannel> channel = _pexaCore->GetChannelSDK();
  return channel ? _pexaConfiguration->GetSubChannelId(*channel) : std::string();
}

void PexaSDKImpl::DeleteAccount() { _pexaConfiguration->DeleteAccount(); }

void PexaSDKImpl::DeleteRoleInfoCache() { _serverInfo->DeleteRoleInfoCache(); }

bool PexaSDKImpl::IsTestChannel() { return PexaSpace::IsTestChannel(); }

void PexaSDKImpl::SetPexaSDK(std::shared_ptr<IChannel> channelSDK) {
  _pexaCore->SetChannelSDK(std::move(channelSDK));
}

}  // namespace Pexa::PexaSpace
