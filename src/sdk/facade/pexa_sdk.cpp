#include "sdk/facade/pexa_sdk.h"

#include <atomic>

#include "engine/console.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/facade/pexa_sdk_impl.h"
#include "sdk/update/game_patch_sdk.h"
#include "sdk/update/game_patch_sdk2.h"
#include "sdk/update/game_zip_sdk.h"

namespace Pexa::PexaSpace::PexaSDK {
namespace {

// Read by the foundation's workers through the SDK's context.
std::atomic<bool> isDebug = false;
const Engine::RestoredAtEnd kept{isDebug};

// For the operations without a failure code of their own.
PexaSDKImpl& Impl() { return PreparedSdk(); }

// Runs an operation on the prepared implementation. When the SDK cannot be prepared, the operation
// reports its failure code with "INIT_FAIL" instead and gives its empty result. Without a prepared
// SDK there is no chain of interceptors, so the result goes straight to the listeners.
template <class Call>
auto OrFail(int32_t failCode, Call call) {
  using Result = std::invoke_result_t<Call&, PexaSDKImpl&>;
  if (PexaSDKImpl* impl = TryPreparedSdk()) return call(*impl);
  PexaListenerHandler::Instance().OnResult(failCode, std::string(kPreparationFailed), true);
  if constexpr (!std::is_void_v<Result>) return Result{};
}

void ProductList(std::string langCode, OptionalText currencyCode) {
  OrFail(PexaSDKCode::Get_Product_List_Fail, [&](PexaSDKImpl& impl) {
    impl.GetProductList(std::move(langCode), std::move(currencyCode));
  });
}

template <class Enum>
std::string CodeOf(const std::map<Enum, std::string>& codes, Enum value) {
  const auto found = codes.find(value);
  if (found == codes.end()) {
    throw ArgumentError("the value {} has no code", static_cast<int32_t>(value));
  }
  return found->second;
}

}  // namespace

bool IsDebug() {
  Impl();
  return isDebug;
}

void SetIsDebug(bool value) {
  Impl();
  isDebug = value;
}

void SetListener(std::shared_ptr<PexaSDKListener> listener) {
  if (PexaSDKImpl* impl = TryPreparedSdk()) return impl->SetListener(std::move(listener));
  // The listener hears the failures of the calls to come.
  PexaListenerHandler::Instance().SetListener(std::move(listener), false);
}

void Init(bool debug, std::string initUrl) {
  OrFail(PexaSDKCode::Init_Fail, [&](PexaSDKImpl& impl) {
    isDebug = debug;
    impl.Init(debug, std::move(initUrl));
  });
}

void GetInitExtraData() {
  OrFail(PexaSDKCode::Get_Init_Extra_Data_Fail, [](PexaSDKImpl& impl) { impl.GetInitExtraData(); });
}
void GetHotUpdateInfo() {
  OrFail(PexaSDKCode::Get_Hot_Update_Info_Fail, [](PexaSDKImpl& impl) { impl.GetHotUpdateInfo(); });
}
void StartHotUpdate() {
  OrFail(PexaSDKCode::Hot_Update_Fail, [](PexaSDKImpl& impl) { impl.StartHotUpdate(); });
}

std::string GetHotCacheDir() {
  Impl();
  GamePatchSDK::GetInstance();
  return GamePatchSDK::GetCacheDir();
}

void GetHotUpdateInfo2() {
  OrFail(PexaSDKCode::Get_Hot_Update_Info_Fail,
         [](PexaSDKImpl& impl) { impl.GetHotUpdateInfo2(); });
}
void StartHotUpdate2() {
  OrFail(PexaSDKCode::Hot_Update_Fail, [](PexaSDKImpl& impl) { impl.StartHotUpdate2(); });
}

std::string GetHotCacheDir2() {
  Impl();
  GamePatchSDK2::GetInstance();
  return GamePatchSDK2::GetCacheDir();
}

void ForceUpdate() { Impl().ForceUpdate(); }
void GetGameResUpdataInfo(std::string version) {
  OrFail(PexaSDKCode::Get_Game_Res_Info_Fail,
         [&](PexaSDKImpl& impl) { impl.GetGameResUpdataInfo(std::move(version)); });
}
void StartDownloadGameRes() {
  OrFail(PexaSDKCode::Game_Res_Download_Fail,
         [](PexaSDKImpl& impl) { impl.StartDownloadGameRes(); });
}

std::string GetGameResCacheDir() {
  Impl();
  GameZipSDK::GetInstance();
  return GameZipSDK::GetCacheDir();
}

void GetDownloadInfo(std::string cdn, std::string dir) {
  OrFail(PexaSDKCode::Get_Download_Info_Fail,
         [&](PexaSDKImpl& impl) { impl.GetDownloadInfo(std::move(cdn), std::move(dir)); });
}
void StartDownload(int32_t threads) {
  OrFail(PexaSDKCode::Download_Fail, [&](PexaSDKImpl& impl) { impl.StartDownload(threads); });
}
void ClearDownloadCache(std::string dir) { Impl().ClearDownloadCache(std::move(dir)); }
void ClearCache() { Impl().ClearCache(); }
void ClearCache2() { Impl().ClearCache2(); }

void LoginChannel() {
  OrFail(PexaSDKCode::Login_Fail, [](PexaSDKImpl& impl) { impl.LoginChannel(); });
}
void Pay(std::shared_ptr<PexaPayInfo> payInfo) {
  OrFail(PexaSDKCode::Pay_Fail, [&](PexaSDKImpl& impl) { impl.Pay(std::move(payInfo)); });
}
void Pay(std::string jsonData) {
  OrFail(PexaSDKCode::Pay_Fail, [&](PexaSDKImpl& impl) { impl.Pay(std::string_view(jsonData)); });
}

void GetProductList(PexaLangEnum langEnum) {
  GetProductList(CodeOf(PexaLangCode::GetLangCodeMap(), langEnum));
}

void GetProductList(std::string langCode) { ProductList(std::move(langCode), std::nullopt); }

void GetProductList(PexaLangEnum langEnum, PexaCurrencyEnum currencyEnum) {
  ProductList(CodeOf(PexaLangCode::GetLangCodeMap(), langEnum),
              CodeOf(PexaCurrencyCode::GetCurrencyCodeMap(), currencyEnum));
}

void GetProductList(std::string langCode, std::string currencyCode) {
  ProductList(std::move(langCode), std::move(currencyCode));
}

void GetRecentServerAndRole() {
  OrFail(PexaSDKCode::Get_Recent_Server_And_Role_Fail,
         [](PexaSDKImpl& impl) { impl.GetRecentServerAndRole(); });
}
void GetServerList(bool getRoleInfo) {
  OrFail(PexaSDKCode::Get_Server_List_Fail,
         [&](PexaSDKImpl& impl) { impl.GetServerList(getRoleInfo); });
}

void UnbindCharacter(std::string serverId, std::string roleId, std::string serverPath) {
  OrFail(PexaSDKCode::Unbind_Char_Fail, [&](PexaSDKImpl& impl) {
    impl.UnbindCharacter(std::move(serverId), std::move(roleId), std::move(serverPath));
  });
}

void GetServer(std::string serverId, std::vector<std::string> otherIds) {
  OrFail(PexaSDKCode::Refresh_Server_Info_Fail,
         [&](PexaSDKImpl& impl) { impl.GetServer(std::move(serverId), std::move(otherIds)); });
}

void GetServerCharNum(std::vector<OptionalText> serverIds) {
  OrFail(PexaSDKCode::Get_CharNum_Of_Server_Fail,
         [&](PexaSDKImpl& impl) { impl.GetServerCharNum(std::move(serverIds)); });
}

void LoginServer(std::string serverId) {
  OrFail(PexaSDKCode::Login_Game_Server_Fail,
         [&](PexaSDKImpl& impl) { impl.LoginServer(std::move(serverId)); });
}
void ReportRoleInfo(std::shared_ptr<PexaRoleInfo> roleInfo) {
  OrFail(PexaSDKCode::Report_Game_Role_Info_Fail,
         [&](PexaSDKImpl& impl) { impl.ReportRoleInfo(std::move(roleInfo)); });
}
void ReportRoleInfo(std::string jsonData) {
  OrFail(PexaSDKCode::Report_Game_Role_Info_Fail,
         [&](PexaSDKImpl& impl) { impl.ReportRoleInfo(std::string_view(jsonData)); });
}
void ReportRecentLoginServer(std::string serverId) {
  OrFail(PexaSDKCode::Report_Recent_Server_Fail,
         [&](PexaSDKImpl& impl) { impl.ReportRecentLoginServer(std::move(serverId)); });
}

void Logout() {
  OrFail(PexaSDKCode::Logout_Fail, [](PexaSDKImpl& impl) {
    if (!impl.Logout()) Report(PexaSDKCode::Logout_Suc, "LOGOUT_SUC");
  });
}

bool SwitchLogin() {
  return OrFail(PexaSDKCode::Switch_Account_Fail,
                [](PexaSDKImpl& impl) { return impl.SwitchLogin(); });
}
bool Exit() {
  return OrFail(PexaSDKCode::Exit_Fail, [](PexaSDKImpl& impl) { return impl.Exit(); });
}

void GetGameNotices(PexaLangEnum langCode) {
  GetGameNotices(CodeOf(PexaLangCode::GetLangCodeMap(), langCode));
}

void GetGameNotices(std::string langCode) {
  OrFail(PexaSDKCode::Get_Game_Notices_Fail,
         [&](PexaSDKImpl& impl) { impl.GetGameNotices(std::move(langCode)); });
}
void GetAppInfo() {
  OrFail(PexaSDKCode::Get_App_Info_Fail, [](PexaSDKImpl& impl) { impl.GetAppInfo(); });
}
void ShowExitDialog() {
  OrFail(PexaSDKCode::Exit_Fail, [](PexaSDKImpl& impl) { impl.ShowExitDialog(); });
}

void SetLanguage(PexaLangEnum langEnum) {
  SetLanguage(CodeOf(PexaLangCode::GetLangCodeMap(), langEnum));
}

void SetLanguage(std::string language) { Impl().SetLanguage(std::move(language)); }
std::string GetLanguage() { return Impl().GetLanguage(); }
std::map<std::string, std::string> GetUserInfo() { return Impl().GetUserInfo(); }
std::string GetChannelId() { return Impl().GetChannelId(); }
std::string GetSubChannelId() { return Impl().GetSubChannelId(); }
void DeleteAccount() {
  OrFail(PexaSDKCode::Delete_Account_Fail, [](PexaSDKImpl& impl) { impl.DeleteAccount(); });
}
void DeleteRoleInfoCache() { Impl().DeleteRoleInfoCache(); }

OptionalText ExtendFunc(std::string funcName, Json dictionary) {
  return OrFail(PexaSDKCode::Extend_Fuc_Fail,
                [&](PexaSDKImpl& impl) { return impl.ExtendFuc(std::move(funcName), dictionary); });
}

OptionalText ExtendFuncWithJson(std::string extendData) {
  return OrFail(PexaSDKCode::Extend_Fuc_Fail,
                [&](PexaSDKImpl& impl) { return impl.ExtendFuc(std::string_view(extendData)); });
}

bool DebugFlag() { return isDebug; }

}  // namespace Pexa::PexaSpace::PexaSDK

namespace Pexa::PexaSpace {

PexaSDKImpl* TryPreparedSdk() {
  if (PexaSDKImpl::HasInstance()) return &PexaSDKImpl::GetInstance();
  Engine::Console::Log("PexaSDK is in the process of being prepared");
  try {
    PexaSDKImpl& impl = PexaSDKImpl::GetInstance();
    impl.PreInit();
    return &impl;
  } catch (const std::exception& error) {
    Engine::Console::Error(fmt::format("PexaSDK cannot be prepared: {}", error.what()));
  }
  // What the preparation made so far goes with the implementation; its handlers take their
  // interceptors back.
  PexaSDKImpl::DiscardInstance();
  return nullptr;
}

PexaSDKImpl& PreparedSdk() {
  if (PexaSDKImpl* impl = TryPreparedSdk()) return *impl;
  throw StateError("{}", kPreparationFailed);
}

}  // namespace Pexa::PexaSpace
