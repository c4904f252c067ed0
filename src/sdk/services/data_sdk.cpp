#include "sdk/services/data_sdk.h"

#include <exception>
#include <utility>

#include "base/error.h"
#include "engine/host.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network_bean.h"
#include "sdk/services/server_list.h"
#include "sdk/services/service_call.h"

namespace Pexa::PexaSpace {
namespace {

constexpr std::string_view kRoles = "role_info_list";
constexpr std::string_view kRecentServers = "recent_login_server_list";

}  // namespace

DataSDK::DataSDK() : state(std::make_unique<State>()) {}

void DataSDK::GetServerList(bool getRoleInfo) {
  state->needGetRoleInfo = getRoleInfo;
  if (!PexaSDKCache::IsChannelLogin()) return;
  Json params = {{"version", Engine::GetHost().Info().app_version}};
  State* live = state.get();
  PostService({.url = PexaSDKUrls::Get_Server_List_Url,
               .params = std::move(params),
               .showLoading = true,
               .onAnswer =
                   [this, live](const PexaNetworkBean& bean, const std::string&) {
                     if (OnServerListSuc(*live, bean)) GetUserInfo();
                   },
               .onError = [](const std::string& error) { Log::w("OnServerListFail{}", error); },
               .onBroken = [](const std::exception& error) { Log::w(error.what()); },
               .owner = life_.Watch()});
}

bool DataSDK::OnServerListSuc(State& state, const PexaNetworkBean& bean) {
  state.backResult = Json::object();
  if (!bean.IsSuccess()) return false;
  const Json& data = DataOf(bean);
  state.server_list = ToJsonText(PexaUtils::ExpandServerList(data));
  state.backResult["server_list"] = ParseJson(state.server_list);
  state.backResult["rnd_num"] = Member(data, "rnd_num");
  if (state.needGetRoleInfo) return true;
  state.backResult[kRoles] = Json::object();
  state.backResult[kRecentServers] = Json::object();
  return false;
}

void DataSDK::GetUserInfo() {
  Json params = {{"channel_id", PexaSDKCache::channel_id}, {"pexa_uid", PexaSDKCache::pexa_uid}};
  State* live = state.get();
  const auto noRoles = [live] {
    live->backResult[kRoles] = Json::object();
    live->backResult[kRecentServers] = Json::object();
  };
  PostService({.url = PexaSDKUrls::Get_User_Info_Url,
               .params = std::move(params),
               .onAnswer = [live](const PexaNetworkBean& bean,
                                  const std::string& text) { OnGetUserInfoSuc(*live, bean, text); },
               .onError =
                   [noRoles](const std::string& error) {
                     Log::w("OnGetUserInfoFail data = {}", error);
                     noRoles();
                   },
               .onBroken =
                   [noRoles](const std::exception& error) {
                     Log::e("获取角色信息失败 message:{}", error.what());
                     noRoles();
                   },
               .owner = life_.Watch()});
}

void DataSDK::OnGetUserInfoSuc(State& state, const PexaNetworkBean& bean, const std::string& text) {
  Log::w("OnGetUserInfoSuc data = {}", text);
  Json roles = Json::object();
  Json recent = Json::object();
  if (!bean.IsSuccess()) {
    Log::w("获取角色信息失败 message:{}", bean.GetMsg());
  } else if (const std::optional<Json>& data = bean.GetData()) {
    if (data->contains(kRoles)) roles = (*data)[kRoles];
    if (data->contains(kRecentServers)) recent = (*data)[kRecentServers];
    PexaSDKCache::first_server_id = TextOf(Member(*data, "first_server_id"));
  }
  state.backResult[kRoles] = std::move(roles);
  state.backResult[kRecentServers] = std::move(recent);
}

}  // namespace Pexa::PexaSpace
