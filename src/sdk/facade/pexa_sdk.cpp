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

PexaSDKImpl& Impl() { return PreparedSdk(); }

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
  Impl().SetListener(std::move(listener));
}

void Init(bool debug, std::string initUrl) {
  SetIsDebug(debug);
  Impl().Init(debug, std::move(initUrl));
}

void GetInitExtraData() { Impl().GetInitExtraData(); }
void GetHotUpdateInfo() { Impl().GetHotUpdateInfo(); }
void StartHotUpdate() { Impl().StartHotUpdate(); }

std::string GetHotCacheDir() {
  Impl();
  GamePatchSDK::GetInstance();
  return GamePatchSDK::GetCacheDir();
}

void GetHotUpdateInfo2() { Impl().GetHotUpdateInfo2(); }
void StartHotUpdate2() { Impl().StartHotUpdate2(); }

std::string GetHotCacheDir2() {
  Impl();
  GamePatchSDK2::GetInstance();
  return GamePatchSDK2::GetCacheDir();
}

void ForceUpdate() { Impl().ForceUpdate(); }
void GetGameResUpdataInfo(std::string version) { Impl().GetGameResUpdataInfo(std::move(version)); }
void StartDownloadGameRes() { Impl().StartDownloadGameRes(); }

std::string GetGameResCacheDir() {
  Impl();
  GameZipSDK::GetInstance();
  return GameZipSDK::GetCacheDir();
}

void GetDownloadInfo(std::string cdn, std::string dir) {
  Impl().GetDownloadInfo(std::move(cdn), std::move(dir));
}
void StartDownload(int32_t threads) { Impl().StartDownload(threads); }
void ClearDownloadCache(std::string dir) { Impl().ClearDownloadCache(std::move(dir)); }
void ClearCache() { Impl().ClearCache(); }
void ClearCache2() { Impl().ClearCache2(); }

void LoginChannel() { Impl().LoginChannel(); }
void Pay(std::shared_ptr<PexaPayInfo> payInfo) { Impl().Pay(std::move(payInfo)); }
void Pay(std::string jsonData) { Impl().Pay(std::string_view(jsonData)); }

void GetProductList(PexaLangEnum langEnum) {
  GetProductList(CodeOf(PexaLangCode::GetLangCodeMap(), langEnum));
}

void GetProductList(std::string langCode) { Impl().GetProductList(std::move(langCode), {}); }

void GetProductList(PexaLangEnum langEnum, PexaCurrencyEnum currencyEnum) {
  Impl().GetProductList(CodeOf(PexaLangCode::GetLangCodeMap(), langEnum),
                        CodeOf(PexaCurrencyCode::GetCurrencyCodeMap(), currencyEnum));
}

void GetProductList(std::string langCode, std::string currencyCode) {
  Impl().GetProductList(std::move(langCode), std::move(currencyCode));
}

void GetRecentServerAndRole() { Impl().GetRecentServerAndRole(); }
void GetServerList(bool getRoleInfo) { Impl().GetServerList(getRoleInfo); }

void UnbindCharacter(std::string serverId, std::string roleId, std::string serverPath) {
  Impl().UnbindCharacter(std::move(serverId), std::move(roleId), std::move(serverPath));
}

void GetServer(std::string serverId, std::vector<std::string> otherIds) {
  Impl().GetServer(std::move(serverId), std::move(otherIds));
}

void GetServerCharNum(std::vector<OptionalText> serverIds) {
  Impl().GetServerCharNum(std::move(serverIds));
}

void LoginServer(std::string serverId) { Impl().LoginServer(std::move(serverId)); }
void ReportRoleInfo(std::shared_ptr<PexaRoleInfo> roleInfo) {
  Impl().ReportRoleInfo(std::move(roleInfo));
}
void ReportRoleInfo(std::string jsonData) { Impl().ReportRoleInfo(std::string_view(jsonData)); }
void ReportRecentLoginServer(std::string serverId) {
  Impl().ReportRecentLoginServer(std::move(serverId));
}

void Logout() {
  if (!Impl().Logout()) Report(PexaSDKCode::Logout_Suc, "LOGOUT_SUC");
}

bool SwitchLogin() { return Impl().SwitchLogin(); }
bool Exit() { return Impl().Exit(); }

void GetGameNotices(PexaLangEnum langCode) {
  GetGameNotices(CodeOf(PexaLangCode::GetLangCodeMap(), langCode));
}

void GetGameNotices(std::string langCode) { Impl().GetGameNotices(std::move(langCode)); }
void GetAppInfo() { Impl().GetAppInfo(); }
void ShowExitDialog() { Impl().ShowExitDialog(); }

void SetLanguage(PexaLangEnum langEnum) {
  SetLanguage(CodeOf(PexaLangCode::GetLangCodeMap(), langEnum));
}

void SetLanguage(std::string language) { Impl().SetLanguage(std::move(language)); }
std::string GetLanguage() { return Impl().GetLanguage(); }
std::map<std::string, std::string> GetUserInfo() { return Impl().GetUserInfo(); }
std::string GetChannelId() { return Impl().GetChannelId(); }
std::string GetSubChannelId() { return Impl().GetSubChannelId(); }
void DeleteAccount() { Impl().DeleteAccount(); }
void DeleteRoleInfoCache() { Impl().DeleteRoleInfoCache(); }

OptionalText ExtendFunc(std::string funcName, Json dictionary) {
  return Impl().ExtendFuc(std::move(funcName), dictionary);
}

OptionalText ExtendFuncWithJson(std::string extendData) {
  return Impl().ExtendFuc(std::string_view(extendData));
}

bool DebugFlag() { return isDebug; }

}  // namespace Pexa::PexaSpace::PexaSDK

namespace Pexa::PexaSpace {

PexaSDKImpl& PreparedSdk() {
  if (!PexaSDKImpl::HasInstance()) {
    Engine::Console::Log("PexaSDK is in the process of being prepared");
    PexaSDKImpl::GetInstance().PreInit();
  }
  return PexaSDKImpl::GetInstance();
}

}  // namespace Pexa::PexaSpace
