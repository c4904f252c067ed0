#include "sdk/services/server_info_handler.h"

#include <algorithm>
#include <exception>
#include <set>
#include <utility>

#include "base/error.h"
#include "engine/console.h"
#include "engine/host.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/foundation/device_helpers.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/record_store.h"
#include "sdk/services/server_list.h"

namespace Pexa::PexaSpace {
namespace {

namespace Code = PexaSDKCode;
namespace Inner = PexaSDKInnerCode;

constexpr std::string_view kRecentFail = "GET_RECENT_SERVER_AND_ROLE_FAIL";
constexpr std::string_view kListFail = "GET_SERVERLIST_FAIL";

// The stored role answers, per SDK user: A of the recent servers, B of the user's roles. They are
// kept under the user who asked, whoever is logged in when the answer comes.
constexpr std::string_view kCacheA = "roleInfoCacheA";
constexpr std::string_view kCacheB = "roleInfoCacheB";

std::string ReadRoleCache(std::string_view kind, const std::string& uid) {
  return PexaPrefs::Instance().GetString(std::string(kind) + uid, "").value_or("");
}

void StoreRoleCache(std::string_view kind, const std::string& uid, const std::string& text) {
  PexaPrefs::Instance().SetString(std::string(kind) + uid, text);
  Log::i("stored role answer {} of the user", kind);
}

// The answer's servers as objects. Here a row longer than its header is an error, and so is a
// list that is missing.
Json ServerRows(const Json& data) {
  const Json& header = Member(data, "server_header");
  if (header.is_array()) {
    for (const Json& row : Member(data, "server_list")) {
      if (row.is_array() && row.size() > header.size()) {
        throw FormatError("a server row is longer than its header");
      }
    }
  }
  Json servers = PexaUtils::ExpandServerList(data);
  if (!servers.is_array()) throw FormatError("the answer's \"server_list\" is no list");
  return servers;
}

std::string AppVersion() { return Engine::GetHost().Info().app_version; }

// The ids joined by ",".
template <class Range>
std::string JoinIds(const Range& ids) {
  std::string joined;
  for (const auto& id : ids) {
    if (!joined.empty()) joined += ',';
    joined += id;
  }
  return joined;
}

}  // namespace

struct ServerInfoHandler::RecentAnswer {
  std::string firstServerId;
  Json roles;
  Json recentIds;  // texts
};

struct ServerInfoHandler::ServerListQuery {
  std::string uid;
  Json result = Json::object();
};

namespace {

// Throws FormatError for an answer that lacks a list or holds a recent id that is no text.
ServerInfoHandler::RecentAnswer ReadRecent(const PexaNetworkBean& bean) {
  const Json& data = DataOf(bean);
  ServerInfoHandler::RecentAnswer recent{TextOf(Required(data, "first_server_id")),
                                         Required(data, "role_info_list"),
                                         Required(data, "recent_login_server_list")};
  if (!recent.roles.is_array() || !recent.recentIds.is_array()) {
    throw FormatError("the recent-server answer's lists are no lists");
  }
  if (!std::ranges::all_of(recent.recentIds, [](const Json& id) { return id.is_string(); })) {
    throw FormatError("a recent server id is no text");
  }
  return recent;
}

void RecentBroken(const std::exception& error) {
  Engine::Console::Error(error.what());
  Log::e(std::string("获取最近登录区服信息失败 message:") + error.what());
  Report(Inner::Get_Recent_Server_Fail, std::string(kRecentFail));
}

}  // namespace

ServerInfoHandler::ServerInfoHandler() : interceptor_(&ServerInfoHandler::ServerInfoInterceptor) {
  PexaListenerHandler::Instance().SetInterceptor(
      interceptor_,
      {Code::Get_Server_List_Suc, Code::Get_Recent_Server_And_Role_Suc,
       Code::Get_Recent_Server_And_Role_Fail, Code::Get_Server_List_Fail,
       Code::Get_CharNum_Of_Server_Suc, Code::Get_CharNum_Of_Server_Fail,
       Code::Refresh_Server_Info_Suc, Code::Refresh_Server_Info_Fail, Inner::Get_Recent_Roles_Fail,
       Inner::Get_Recent_Server_Fail, Inner::Get_Server_List_Fail, Inner::Get_Roles_List_Fail});
}

ServerInfoHandler::~ServerInfoHandler() {
  PexaListenerHandler::Instance().RemoveInterceptor(interceptor_);
}

void ServerInfoHandler::GetRecentServerAndRole() {
  if (!PexaSDKCache::IsChannelLogin()) {
    return Report(Code::Get_Recent_Server_And_Role_Fail, "NEED_LOGIN");
  }
  const std::string uid = PexaSDKCache::pexa_uid;
  Json params = Json::object();
  params["pexa_uid"] = uid;
  params["channel_id"] = PexaSDKCache::channel_id;
  params["pexa_token"] = PexaSDKCache::pexa_token;
  PostService({.url = PexaSDKUrls::Get_Lately_Login_Url,
               .params = std::move(params),
               .onAnswer = [this, uid](const PexaNetworkBean&,
                                       const std::string& text) { OnRecentAnswer(uid, text); },
               .onError =
                   [this, uid](const std::string& error) {
                     Engine::Console::Error(error);
                     OnRecentFailed(uid, true);
                   },
               .onBroken = RecentBroken,
               .owner = life_.Watch()});
}

void ServerInfoHandler::OnRecentAnswer(const std::string& uid, const std::string& text) {
  const PexaNetworkBean bean = PexaNetworkBean::Parse(text);
  if (!bean.IsSuccess()) {
    Log::w("从网络获取角色信息失败");
    return OnRecentFailed(uid, false);
  }
  auto recent = std::make_shared<RecentAnswer>(ReadRecent(bean));
  StoreRoleCache(kCacheA, uid, text);
  AskRecentStates(recent);
}

void ServerInfoHandler::OnRecentFailed(const std::string& uid, bool transport) {
  const std::string_view mark = transport ? "1" : "";
  Report(Inner::Get_Recent_Roles_Fail, std::string(kRecentFail));
  const std::string cached = ReadRoleCache(kCacheA, uid);
  if (cached.empty()) {
    Log::w("从网络获取角色信息失败，本地没有缓存{}", mark);
    return Report(Code::Get_Recent_Server_And_Role_Fail, std::string(kRecentFail));
  }
  Log::w("从网络获取角色信息失败，使用缓存数据{}", mark);
  try {
    AskRecentStates(std::make_shared<RecentAnswer>(ReadRecent(PexaNetworkBean::Parse(cached))));
  } catch (const std::exception& error) {
    RecentBroken(error);
  }
}

void ServerInfoHandler::AskRecentStates(const std::shared_ptr<RecentAnswer>& recent) {
  PexaSDKCache::first_server_id = recent->firstServerId;
  if (recent->recentIds.empty()) {
    Json result = Json::object();
    for (const char* key : {"server_list", "role_info_list", "recent_login_server_list"}) {
      result[key] = Json::array();
    }
    return Report(Code::Get_Recent_Server_And_Role_Suc, ToJsonText(result));
  }
  std::vector<std::string> ids;
  for (const Json& id : recent->recentIds) ids.push_back(id.get<std::string>());
  std::ranges::reverse(ids);
  Json params = Json::object();
  params["server_id"] = JoinIds(ids);
  params["version"] = AppVersion();
  PostService({.url = PexaSDKUrls::Get_Server_Status_Url,
               .params = std::move(params),
               .onAnswer =
                   [recent](const PexaNetworkBean& bean, const std::string&) {
                     const Json& servers =
                         bean.IsSuccess() ? Member(DataOf(bean), "server_list") : Json();
                     if (!servers.is_array()) {
                       Log::w("OnGetRecentServerInfoSuc NotSuccess");
                       return Report(Inner::Get_Recent_Server_Fail, std::string(kRecentFail));
                     }
                     std::set<std::string, std::less<>> found;
                     for (const Json& server : servers)
                       found.insert(TextOf(Required(server, "server_id")));
                     Json result = Json::object();
                     result["server_list"] = servers;
                     result["role_info_list"] = Json::array();
                     for (const Json& role : recent->roles) {
                       if (found.contains(TextOf(Required(role, "server_id")))) {
                         result["role_info_list"].push_back(role);
                       }
                     }
                     result["recent_login_server_list"] = Json::array();
                     for (const Json& id : recent->recentIds) {
                       if (found.contains(id.get<std::string>())) {
                         result["recent_login_server_list"].push_back(id);
                       }
                     }
                     Report(Code::Get_Recent_Server_And_Role_Suc, ToJsonText(result));
                   },
               .onError =
                   [](const std::string& error) {
                     Log::w("OnGetRecentServerInfoFail-->" + error);
                     Report(Inner::Get_Recent_Server_Fail, std::string(kRecentFail));
                   },
               .onBroken =
                   [](const std::exception& error) {
                     Engine::Console::Error(error.what());
                     Log::e(std::string("获取最近登录区服信息失败 message:") + error.what());
                     Log::w("OnGetRecentServerInfoSuc Catch");
                     Report(Inner::Get_Recent_Server_Fail, std::string(kRecentFail));
                   },
               .owner = life_.Watch()});
}

void ServerInfoHandler::GetServerList(bool getRoleInfo) {
  if (!PexaSDKCache::IsChannelLogin()) return Report(Code::Get_Server_List_Fail, "NEED_LOGIN");
  const std::string uid = PexaSDKCache::pexa_uid;
  Json params = Json::object();
  params["version"] = AppVersion();
  PostService({.url = PexaSDKUrls::Get_Server_List_Url,
               .params = std::move(params),
               .showLoading = true,
               .onAnswer = [this, uid, getRoleInfo](
                               const PexaNetworkBean& bean,
                               const std::string&) { OnServerListAnswer(uid, getRoleInfo, bean); },
               .onError =
                   [](const std::string& error) {
                     Log::w("OnServerListFail" + error);
                     Report(Inner::Get_Server_List_Fail, error);
                   },
               .onBroken =
                   [](const std::exception& error) {
                     Log::w(error.what());
                     Report(Inner::Get_Server_List_Fail, std::string(kListFail));
                   },
               .owner = life_.Watch()});
}

void ServerInfoHandler::OnServerListAnswer(const std::string& uid, bool getRoleInfo,
                                           const PexaNetworkBean& bean) {
  if (!bean.IsSuccess()) return Report(Inner::Get_Server_List_Fail, bean.Msg);
  const Json& data = DataOf(bean);
  auto query = std::make_shared<ServerListQuery>(ServerListQuery{.uid = uid});
  Json servers = ServerRows(data);
  server_list = ToJsonText(servers);
  query->result["server_list"] = std::move(servers);
  query->result["rnd_num"] = Required(data, "rnd_num");
  if (getRoleInfo) return AskUserRoles(std::move(query));
  query->result["role_info_list"] = Json::object();
  query->result["recent_login_server_list"] = Json::object();
  Report(Code::Get_Server_List_Suc, ToJsonText(query->result));
}

void ServerInfoHandler::AskUserRoles(std::shared_ptr<ServerListQuery> query) {
  Json params = Json::object();
  params["channel_id"] = PexaSDKCache::channel_id;
  params["pexa_uid"] = query->uid;
  const auto broken = [](const std::exception& error) {
    Log::w(error.what());
    Report(Code::Get_Server_List_Fail, std::string(kListFail));
  };
  PostService({.url = PexaSDKUrls::Get_User_Info_Url,
               .params = std::move(params),
               .onAnswer =
                   [this, query](const PexaNetworkBean& bean, const std::string& text) {
                     if (!bean.IsSuccess()) {
                       Log::w("从网络获取角色信息失败2");
                       Log::w("获取角色信息失败 message:" + bean.Msg);
                       Report(Inner::Get_Roles_List_Fail, bean.Msg);
                       return OnUserRolesFailed(query);
                     }
                     DataOf(bean);
                     StoreRoleCache(kCacheB, query->uid, text);
                     FinishServerList(*query, text);
                   },
               .onError =
                   [this, query](const std::string& error) {
                     Log::w("OnGetUserInfoFail data = " + error);
                     Report(Inner::Get_Roles_List_Fail, error);
                     OnUserRolesFailed(query);
                   },
               .onBroken = broken,
               .owner = life_.Watch()});
}

void ServerInfoHandler::OnUserRolesFailed(const std::shared_ptr<ServerListQuery>& query) {
  const std::string cached = ReadRoleCache(kCacheB, query->uid);
  if (cached.empty()) {
    Log::w("从网络获取角色信息失败，本地没有缓存2");
    return Report(Code::Get_Server_List_Fail, std::string(kListFail));
  }
  Log::w("从网络获取角色信息失败，本地有缓存2");
  try {
    FinishServerList(*query, cached);
  } catch (const std::exception& error) {
    Log::w(error.what());
    Report(Code::Get_Server_List_Fail, std::string(kListFail));
  }
}

void ServerInfoHandler::FinishServerList(ServerListQuery& query, const std::string& text) {
  const PexaNetworkBean bean = PexaNetworkBean::Parse(text);
  const Json& data = DataOf(bean);
  for (const char* key : {"role_info_list", "recent_login_server_list"}) {
    query.result[key] = data.contains(key) ? data[key] : Json::object();
  }
  if (data.contains("first_server_id")) {
    PexaSDKCache::first_server_id = TextOf(data["first_server_id"]);
  }
  Report(Code::Get_Server_List_Suc, ToJsonText(query.result));
}

void ServerInfoHandler::GetServer(const std::string& serverId,
                                  std::span<const std::string> otherIds) {
  std::string ids = serverId;
  for (size_t index = 0; index < otherIds.size(); ++index) {
    ids += "," + otherIds[index];
    if (index + 1 == kMaxOtherIds) {
      Engine::Console::Warning("查询服务器数量过多");
      break;
    }
  }
  Json params = Json::object();
  params["server_id"] = ids;
  params["version"] = AppVersion();
  PostService(
      {.url = PexaSDKUrls::Get_Server_Status_Url,
       .params = std::move(params),
       .onAnswer =
           [](const PexaNetworkBean& bean, const std::string& text) {
             if (!bean.IsSuccess()) {
               return Report(Code::Refresh_Server_Info_Fail, std::string(kListFail));
             }
             const Json& data = DataOf(bean);
             if (!data.contains("server_list")) {
               Log::w("Response Msg error, 'server_list' is null.\nresult: " + text);
               return Report(Code::Refresh_Server_Info_Fail, std::string(kListFail));
             }
             Report(Code::Refresh_Server_Info_Suc, ToJsonText(data));
           },
       .onError = [](const std::string& error) { Report(Code::Refresh_Server_Info_Fail, error); },
       .onBroken =
           [](const std::exception&) {
             Report(Code::Refresh_Server_Info_Fail, std::string(kListFail));
           },
       .owner = life_.Watch()});
}

void ServerInfoHandler::GetServerCharNum(std::vector<OptionalText>& serverIds) {
  std::erase_if(serverIds, [](const OptionalText& id) { return !id || id->empty(); });
  std::vector<std::string> ids;
  for (const OptionalText& id : serverIds) ids.push_back(*id);
  const int64_t now = PexaUtils::GetTimestamp();
  if (now - _lastSavingTime < kCharNumLifetime && ids == _cachedServerIds &&
      !_serverCharNumCache.empty()) {
    return Report(Code::Get_CharNum_Of_Server_Suc, _serverCharNumCache);
  }
  _serverCharNumCache.clear();
  _cachedServerIds = ids;
  Json params = Json::object();
  params["game_server_ids"] = JoinIds(ids);
  PostService(
      {.url = PexaSDKUrls::Get_Char_Num_Of_Server_Url,
       .params = std::move(params),
       .showLoading = true,
       .onAnswer =
           [this, ids](const PexaNetworkBean& bean, const std::string&) {
             if (!bean.IsSuccess()) {
               return Report(Code::Get_CharNum_Of_Server_Fail, std::string(kListFail));
             }
             Json counts = Json::object();
             for (const auto& [key, value] : DataOf(bean).items()) {
               counts[key] = TryParseJson(TextOf(value)).value_or(Json());
             }
             // Each answer is remembered for the ids that it answers.
             _cachedServerIds = ids;
             _serverCharNumCache = ToJsonText(counts);
             _lastSavingTime = PexaUtils::GetTimestamp();
             Report(Code::Get_CharNum_Of_Server_Suc, _serverCharNumCache);
           },
       .onError = [](const std::string& error) { Report(Code::Get_CharNum_Of_Server_Fail, error); },
       .onBroken =
           [](const std::exception&) {
             Report(Code::Get_CharNum_Of_Server_Fail, std::string(kListFail));
           },
       .owner = life_.Watch()});
}

void ServerInfoHandler::DeleteRoleInfoCache() { PexaUtils::DeleteRoleInfoCache(); }

InterceptResult ServerInfoHandler::ServerInfoInterceptor(int32_t code, const std::string& text) {
  switch (code) {
    case Code::Get_Server_List_Suc:
    case Code::Get_Recent_Server_And_Role_Suc:
      PexaSDKCache::server_list = text;
      return {true, code, text};
    case Inner::Get_Recent_Server_Fail:
      return {true, Code::Get_Recent_Server_And_Role_Fail, text};
    case Inner::Get_Server_List_Fail:
      return {true, Code::Get_Server_List_Fail, text};
    case Inner::Get_Recent_Roles_Fail:
    case Inner::Get_Roles_List_Fail:
      return {false, code, text};
    default:
      return {true, code, text};
  }
}

}  // namespace Pexa::PexaSpace
