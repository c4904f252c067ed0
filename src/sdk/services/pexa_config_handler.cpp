#include "sdk/services/pexa_config_handler.h"

#include <exception>
#include <utility>

#include "base/error.h"
#include "base/numbers.h"
#include "engine/host.h"
#include "sdk/core/pexa_localization_manager.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/foundation/device_helpers.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/record_store.h"
#include "sdk/update/update_info.h"

namespace Pexa::PexaSpace {
namespace {

namespace Code = PexaSDKCode;

bool IsConfigCode(int32_t code) {
  return code == Code::Get_App_Info_Suc || code == Code::Get_App_Info_Fail ||
         code == Code::Delete_Account_Suc || code == Code::Delete_Account_Fail;
}

}  // namespace

PexaConfigHandler::PexaConfigHandler(std::shared_ptr<ServiceDevice> device)
    : device_(std::move(device)), interceptor_(&PexaConfigHandler::ConfigInterceptor) {
  PexaListenerHandler::Instance().SetInterceptor(interceptor_, {});
}

PexaConfigHandler::~PexaConfigHandler() {
  PexaListenerHandler::Instance().RemoveInterceptor(interceptor_);
}

InterceptResult PexaConfigHandler::ConfigInterceptor(int32_t code, const std::string& text) {
  return {IsConfigCode(code), code, text};
}

Json PexaConfigHandler::GetUserInfo() {
  // A user whose gates are pending or refused is nobody yet.
  const bool loggedIn = PexaSDKCache::IsChannelLogin();
  Json info = Json::object();
  info["pexa_uid"] = loggedIn ? PexaSDKCache::pexa_uid : "";
  info["channel_uid"] = loggedIn ? PexaSDKCache::channel_uid : "";
  return info;
}

void PexaConfigHandler::GetAppInfo() {
  std::string text;
  try {
    text = ToJsonText(CollectAppInfo());
  } catch (const std::exception& error) {
    Log::e(std::string("GetAppInfo: ") + error.what());
    return Report(Code::Get_App_Info_Fail, error.what());
  }
  Report(Code::Get_App_Info_Suc, std::move(text));
}

Json PexaConfigHandler::CollectAppInfo() {
  if (!device_) throw StateError("no device tools answer");
  const Engine::HostInfo& host = Engine::GetHost().Info();
  Json info = Json::object();
  info["device_id"] = PexaUtils::GetDeviceId();
  info["device_name"] = host.device_model;
  info["device_type"] = device_->DeviceType();
  info["device_model"] = host.device_model;
  info["package_name"] = host.package_name;
  info["app_name"] = host.app_name;
  info["app_version"] = host.app_version;
  info["app_hot_update_version"] =
      PexaPrefs::Instance().GetString(kLocalHotVersionKey, "").value_or("");
  info["channel_id"] = PexaSDKCache::channel_id;
  info["carrier_type"] = device_->GetCarrierType();
  info["network_type"] = device_->GetNetworkType();
  info["app_versionCode"] = NumberText(device_->GetVersionCode());
  info["is_root"] = device_->IsRoot() ? "1" : "0";
  info["is_jailbreak"] = device_->IsJailbreak() ? "1" : "0";
  return info;
}

void PexaConfigHandler::SetLanguage(std::string_view language) {
  PexaLocalizationManager::SetLanguage(language);
}

std::string PexaConfigHandler::GetLanguage() { return PexaLocalizationManager::GetLanguage(); }

std::string PexaConfigHandler::GetChannelId(IChannel& channelSDK) {
  return channelSDK.GetChannelId().value_or("");
}

std::string PexaConfigHandler::GetSubChannelId(IChannel& channelSDK) {
  return channelSDK.GetSubChannelId().value_or("");
}

void PexaConfigHandler::DeleteAccount() {
  if (!PexaSDKCache::IsChannelLogin()) return Report(Code::Delete_Account_Fail, "NEED_LOGIN");
  const auto fail = [](const std::string& reason) {
    Log::w("delete account fail: " + reason);
    Report(Code::Delete_Account_Fail, "DELETE_ACCOUNT_FAIL");
  };
  PostService({.url = PexaSDKUrls::Delete_Account_Url,
               .showLoading = true,
               .onAnswer =
                   [fail](const PexaNetworkBean& bean, const std::string&) {
                     if (!bean.IsSuccess()) return fail(bean.Msg);
                     Report(Code::Delete_Account_Suc, "DELETE_ACCOUNT_SUC");
                     PexaSDKCache::ClearUserInfoCache();
                   },
               .onError = fail,
               .owner = life_.Watch()});
}

}  // namespace Pexa::PexaSpace
