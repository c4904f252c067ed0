// The SDK's single entry point: one operation for each thing the game can ask of the SDK. Scripts
// find an operation by its name and the types of its arguments, so the names, the overloads and
// the parameter types here are theirs and stay as they are.
//
// Every outcome reaches the game later as a result code with a text, delivered to the listener of
// SetListener on the main thread. The first use of any operation prepares the SDK: the
// implementation, its core, the bridge, analytics, the channel and the handlers come into being.
// Nearly every operation hands the call to the implementation, which checks arguments and shapes
// repeated calls (PexaSDKImpl); the facade itself keeps the debug flag, answers a logout at once
// when the channel has none of its own, and fetches three server lists of its own.
//
// The preparation counts only when it succeeds. Until then each operation fails: one with a
// failure code of its own reports that code with the text "INIT_FAIL", one without throws
// StateError "INIT_FAIL", SetListener still registers its listener with the result hub, and the
// next call prepares again.
//
// Expected order: SetListener, Init, and after the result 101 the rest. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "sdk/core/pexa_codes.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/core/pexa_records.h"

namespace Pexa::PexaSpace::PexaSDK {

// Read by the fallback channel and the downloader; set by Init.
bool IsDebug();
void SetIsDebug(bool isDebug);

void SetListener(std::shared_ptr<PexaSDKListener> listener);
// 101 with the launch data, or 102. Throws what the channel throws when it cannot be initialised
// that way: the fallback channel with a store channel id needs an init address.
void Init(bool isDebug, std::string initUrl);
void GetInitExtraData();

void GetHotUpdateInfo();
void StartHotUpdate();
std::string GetHotCacheDir();
void GetHotUpdateInfo2();
void StartHotUpdate2();
std::string GetHotCacheDir2();
void ForceUpdate();
void GetGameResUpdataInfo(std::string version);
void StartDownloadGameRes();
std::string GetGameResCacheDir();
void GetDownloadInfo(std::string cdn, std::string dir);
void StartDownload(int32_t threads);
void ClearDownloadCache(std::string dir);
void ClearCache();
void ClearCache2();

void LoginChannel();
// The record stays shared: the SDK fills in its order fields.
void Pay(std::shared_ptr<PexaPayInfo> payInfo);
// Throws FormatError for a payment that cannot be decoded.
void Pay(std::string jsonData);
// Throws ArgumentError for a value without a code.
void GetProductList(PexaLangEnum langEnum);
void GetProductList(std::string langCode);
void GetProductList(PexaLangEnum langEnum, PexaCurrencyEnum currencyEnum);
void GetProductList(std::string langCode, std::string currencyCode);

void GetRecentServerAndRole();
void GetServerList(bool getRoleInfo);
void UnbindCharacter(std::string serverId, std::string roleId, std::string serverPath);
void GetServer(std::string serverId, std::vector<std::string> otherIds);
void GetServerCharNum(std::vector<OptionalText> serverIds);
void LoginServer(std::string serverId);
void ReportRoleInfo(std::shared_ptr<PexaRoleInfo> roleInfo);
// Throws FormatError for a role that cannot be decoded.
void ReportRoleInfo(std::string jsonData);
void ReportRecentLoginServer(std::string serverId);

// 161 "LOGOUT_SUC" at once when the channel has no logout of its own; otherwise the channel
// answers later.
void Logout();
bool SwitchLogin();
bool Exit();

void GetGameNotices(PexaLangEnum langCode);
void GetGameNotices(std::string langCode);
void GetAppInfo();
void ShowExitDialog();
void SetLanguage(PexaLangEnum langEnum);
void SetLanguage(std::string language);
std::string GetLanguage();
std::map<std::string, std::string> GetUserInfo();
std::string GetChannelId();
std::string GetSubChannelId();
void DeleteAccount();
void DeleteRoleInfoCache();

// The channel's extension function; "{}" for an empty name, none without an answer.
OptionalText ExtendFunc(std::string funcName, Json dictionary);
// {"funcName": text, "data": the JSON text of an object}.
OptionalText ExtendFuncWithJson(std::string extendData);

// The facade's own server lists. Each needs a logged-in user and ends in one 151 or 152 whose
// text is {"methodName": the operation's name, "data": the list's JSON text or the failure}.
void GetGroupForServerList(int32_t serverGroup);
void GetServerListWithNewTag();
void GetAllServersOfRole();

}  // namespace Pexa::PexaSpace::PexaSDK
