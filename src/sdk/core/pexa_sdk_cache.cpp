#include "sdk/core/pexa_sdk_cache.h"

#include <exception>

#include "base/text.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/record_store.h"
#include "sdk/foundation/sdk_context.h"

namespace Pexa::PexaSpace {

bool PexaSDKCache::IsChannelLogin() {
  return login_gate == LoginGate::Passed && !IsBlank(channel_uid) && !IsBlank(pexa_uid);
}

void PexaSDKCache::ForgetGameServer() {
  server_id.clear();
  Product_List.clear();
}

void PexaSDKCache::ClearUserInfoCache() {
  login_gate = LoginGate::None;
  pexa_uid.clear();
  channel_uid.clear();
  ForgetGameServer();
  pexa_token.clear();
  first_server_id.clear();
  GameExtraData.clear();
  roleInfo = nullptr;
  PexaPrefs::Instance().DeleteKey(login_token_cache_key);
}

std::string PexaSDKCache::GetGameServerId(std::string_view serverId) {
  try {
    const Json list = ParseJson(server_list).at("server_list");
    if (!list.is_array()) throw FormatError("\"server_list\" is not a list");
    for (const Json& server : list) {
      const Json& id = server.at("server_id");
      if (id.is_string() && id.get<std::string>() == serverId) {
        return TextOf(server.at("game_server_id"));
      }
    }
  } catch (const std::exception& error) {
    Log::e("解析game_server_id时出错");
    Log::e(std::string_view(error.what()));
  }
  return {};
}

void PexaSDKCache::CacheData(std::string_view key, std::any value) {
  datas.insert_or_assign(std::string(key), std::move(value));
}

void PexaGlobal::Init() { systemTag = "android"; }

std::string PexaGlobal::GetSysTemTag() { return systemTag; }

std::string PexaGlobal::GetPexaSDKVersion() { return std::string(kPexaSDKVersion); }

}  // namespace Pexa::PexaSpace
