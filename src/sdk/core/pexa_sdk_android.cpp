/*
 * Passes the channel's operations to Java methods of the player activity, whose handle is taken
 * once, at construction. Three private helpers carry these calls: one expects no answer, one a yes
 * or no, and one a text. Records and JSON values are turned into text before they cross to Java.
 * The presence test asks the native class directly, and the debug configuration comes from a local
 * file without any Java call.
 */
#include "sdk/core/pexa_sdk_android.h"

#include <exception>

#include <fmt/format.h>

#include "base/files.h"
#include "engine/console.h"
#include "engine/host.h"
#include "sdk/core/activity_call.h"
#include "sdk/core/pexa_utils_sdk.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_utils.h"

namespace Pexa::PexaSpace {

using Engine::JavaString;

PexaSDKAndroid::PexaSDKAndroid() : jo(TakeActivity()) {}

void PexaSDKAndroid::SDKCall(std::string_view method, Engine::JavaArguments arguments) {
  CallActivity(jo, method, std::move(arguments));
}

bool PexaSDKAndroid::SDKCallBool(std::string_view method) {
  // A failed call reads the same as a "no" from Java, so an action that depends on the answer is
  // not started.
  return AskActivity<bool>(jo, method).value_or(false);
}

OptionalText PexaSDKAndroid::SDKCallText(std::string_view method, Engine::JavaArguments arguments) {
  // There are two levels of none here: the outer one for a call that failed, the inner one for a
  // Java null. Both become a plain none.
  return AskActivity<JavaString>(jo, method, std::move(arguments)).value_or(std::nullopt);
}

bool PexaSDKAndroid::CheckChannelNative() {
  try {
    Engine::JavaBridge& java = Engine::Java();
    const auto sdk =
        Engine::JavaAs<Engine::JavaObject>(java.CallStatic(kNativeClass, "getInstance", {}));
    // A null version still counts as present: it is logged as "null" and the answer is true. Only
    // an exception gives false.
    const auto version = Engine::JavaAs<JavaString>(java.Call(sdk, "getPexaSDKVersion", {}));
    Log::i("PexaDruveSDK Version: {}", version.value_or("null"));
    return true;
  } catch (const std::exception& error) {
    Log::e(std::string_view(error.what()));
    return false;
  }
}

OptionalText PexaSDKAndroid::GetInitUrl() { return SDKCallText("getInitUrl"); }

OptionalText PexaSDKAndroid::GetPexaCenterDomain() { return SDKCallText("getPexaCenterDomain"); }

OptionalText PexaSDKAndroid::GetPexaRoleDomain() { return SDKCallText("getPexaRoleDomain"); }

void PexaSDKAndroid::InitSDK() { SDKCall("engineInitPexa"); }

void PexaSDKAndroid::Login() { SDKCall("login"); }

void PexaSDKAndroid::SetLoginExtension(std::string_view data) {
  SDKCall("setLoginExtension", {JavaText(data)});
}

std::optional<Json> PexaSDKAndroid::GetSDKExtension() {
  const OptionalText text = SDKCallText("getSDKExtension");
  if (!text) return std::nullopt;
  // An answer of "{}" gives an empty object, while "[1]" or text that is not JSON gives none.
  if (std::optional<Json> extension = TryParseJson(*text); extension && extension->is_object()) {
    return extension;
  }
  return std::nullopt;
}

void PexaSDKAndroid::Pay(const PexaPayInfo& payInfo, const Json& productDic) {
  // The payment is encoded before Java is called, so an encoding error reaches the caller and the
  // channel sees nothing.
  SDKCall("pay", {JavaText(PexaUtils::encodePayParams(payInfo, productDic))});
}

void PexaSDKAndroid::ReportRoleInfoToChannel(const PexaRoleInfo& roleInfo) {
  SDKCall("submitExtraData", {JavaText(PexaUtils::encodeGameData(roleInfo))});
}

bool PexaSDKAndroid::Logout() {
  // True means only that a logout was requested; SDKCall gives no sign of failure. The two methods
  // below work the same way.
  if (!SDKCallBool("isSupportLogout")) return false;
  SDKCall("logout");
  return true;
}

bool PexaSDKAndroid::SwitchLogin() {
  if (!SDKCallBool("isSupportSwitchLogin")) return false;
  SDKCall("switchLogin");
  return true;
}

bool PexaSDKAndroid::Exit() {
  if (!SDKCallBool("isSupportExit")) return false;
  SDKCall("exit");
  return true;
}

OptionalText PexaSDKAndroid::GetChannelId() { return SDKCallText("getChannelId"); }

OptionalText PexaSDKAndroid::GetSubChannelId() { return SDKCallText("getSubChannelId"); }

OptionalText PexaSDKAndroid::ExtendFunc(std::string_view funcName, const Json& dictionary) {
  return SDKCallText("extendFunc", {JavaText(funcName), JavaText(ToJsonText(dictionary))});
}

void PexaSDKAndroid::NotifyNative(int32_t code, std::string_view data) {
  // Asks for a text and drops the answer, so a failed call goes unnoticed by the caller.
  SDKCallText("notifyNative", {code, JavaText(data)});
}

void PexaSDKAndroid::DealProductList(std::string_view data) {
  SDKCall("dealProductList", {JavaText(data)});
}

OptionalText PexaSDKAndroid::GetPexaSDKParam(std::string_view key) {
  return SDKCallText("getPexaSDKParam", {JavaText(key)});
}

std::string PexaSDKAndroid::ReadDebugConfig(std::string_view key) {
  try {
    const std::string folder = Engine::GetHost().Info().persistent_data_folder.string();
    const std::string parts[] = {std::string(kDebugFile)};
    const fs::path file = PexaUtils::Join(folder, parts);
    // A missing file is an ordinary case and stays silent; only an exception reaches the console
    // message below.
    if (!FileExists(file)) return {};
    const std::optional<Json> config = TryParseJson(ReadFile(file));
    // Content that is not a JSON object gives the empty text without a message, as does an empty
    // key.
    if (key.empty() || !config || !config->is_object()) return {};
    return TextOf(Member(*config, key));
  } catch (const std::exception&) {
    Engine::Console::Log("debug configuration is unavailable");
    return {};
  }
}

}  // namespace Pexa::PexaSpace
