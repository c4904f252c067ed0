#include "sdk/services/data_sdk.h"

#include <exception>
#include <utility>

#include "base/error.h"
#include "engine/host.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network.h"
#include "sdk/foundation/pexa_network_bean.h"
#include "sdk/services/server_list.h"

namespace Pexa::PexaSpace {
namespace {

constexpr std::string_view kRoles = "role_info_list";
constexpr std::string_view kRecentServers = "recent_login_server_list";

}  // namespace

DataSDK::DataSDK() : state(std::make_shared<State>()) {}

void DataSDK::GetServerList(bool getRoleInfo) {
  state->needGetRoleInfo = getRoleInfo;
  if (!PexaSDKCache::IsChannelLogin()) return;
  Json params = {{"version", Engine::GetHost().Info().app_version}};
  const std::weak_ptr<State> held = state;
  PexaNetwork::Instance().DoPost(
      PexaSDKUrls::Get_Server_List_Url, params,
      [held](const std::string& result) {
        const std::shared_ptr<State> live = held.lock();
        if (!live) return;
        try {
          if (OnServerListSuc(*live, result)) GetUserInfo(live);
        } catch (const std::exception& error) {
          Log::w(error.what());
        }
      },
      [](const std::string& error) { Log::w("OnServerListFail{}", error); }, true, true);
}

bool DataSDK::OnServerListSuc(State& state, const std::string& result) {
  state.backResult = Json::object();
  const PexaNetworkBean bean = PexaNetworkBean::Parse(result);
  if (!bean.IsSuccess()) return false;
  if (!bean.GetData()) throw FormatError("the server list answer has no data");
  const Json& data = *bean.GetData();
  state.server_list = ToJsonText(PexaUtils::ExpandServerList(data));
  state.backResult["server_list"] = ParseJson(state.server_list);
  state.backResult["rnd_num"] = Member(data, "rnd_num");
  if (state.needGetRoleInfo) return true;
  state.backResult[kRoles] = Json::object();
  state.backResult[kRecentServers] = Json::object();
  return false;
}

void DataSDK::GetUserInfo(const std::shared_ptr<State>& state) {
  Json params = {{"channel_id", PexaSDKCache::channel_id}, {"pexa_uid", PexaSDKCache::pexa_uid}};
  const std::weak_ptr<State> held = state;
  PexaNetwork::Instance().DoPost(
      PexaSDKUrls::Get_User_Info_Url, params,
      [held](const std::string& result) {
        if (const std::shared_ptr<State> live = held.lock()) OnGetUserInfoSuc(*live, result);
      },
      [held](const std::string& error) {
        Log::w("OnGetUserInfoFail data = {}", error);
        if (const std::shared_ptr<State> live = held.lock()) {
          live->backResult[kRoles] = Json::object();
          live->backResult[kRecentServers] = Json::object();
        }
      },
      false, true);
}

void DataSDK::OnGetUserInfoSuc(State& state, const std::string& result) {
  Log::w("OnGetUserInfoSuc data = {}", result);
  Json roles = Json::object();
  Json recent = Json::object();
  try {
    const PexaNetworkBean bean = PexaNetworkBean::Parse(result);
    if (!bean.IsSuccess()) {
      Log::w("获取角色信息失败 message:{}", bean.GetMsg());
    } else if (const std::optional<Json>& data = bean.GetData()) {
      if (data->contains(kRoles)) roles = (*data)[kRoles];
      if (data->contains(kRecentServers)) recent = (*data)[kRecentServers];
      PexaSDKCache::first_server_id = TextOf(Member(*data, "first_server_id"));
    }
  } catch (const std::exception& error) {
    Log::e("获取角色信息失败 message:{}", error.what());
  }
  state.backResult[kRoles] = std::move(roles);
  state.backResult[kRecentServers] = std::move(recent);
}

}  // namespace Pexa::PexaSpace
