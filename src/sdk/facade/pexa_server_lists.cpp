// The facade's own server lists: the servers of one group, the list with its new-server tags, and
// the servers that the user's roles live on. Each posts to the SDK's web services itself and ends
// in one 151 or 152 whose envelope names the operation, so that the game tells these answers from
// the channel's extension answers, which use the same codes.
#include <functional>

#include <fmt/ranges.h>

#include "base/text.h"
#include "engine/console.h"
#include "engine/java.h"
#include "engine/run_state.h"
#include "sdk/core/pexa_sdk_android.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/facade/pexa_sdk.h"
#include "sdk/facade/pexa_sdk_impl.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network.h"
#include "sdk/foundation/pexa_network_bean.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/services/server_list.h"

namespace Pexa::PexaSpace::PexaSDK {
namespace {

constexpr std::string_view kListFail = "GET_SERVERLIST_FAIL";
constexpr std::string_view kRolesFail = "获取角色信息失败 message:";

using Done = std::function<void(const std::string& text)>;

std::string AssembleData(std::string_view method, std::string_view data) {
  return ToJsonText(Json{{"methodName", std::string(method)}, {"data", std::string(data)}});
}

// Scheme, "://", host and a port that is not the scheme's default; no path and no "/".
std::string AuthorityOf(std::string_view url) {
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return PexaUtils::WithoutTrailingSlashes(url);
  const std::string scheme = ToLower(url.substr(0, schemeEnd));
  std::string_view authority = url.substr(schemeEnd + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  const size_t colon = authority.rfind(':');
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    if (port.empty() || (scheme == "http" && port == "80") ||
        (scheme == "https" && port == "443")) {
      authority = authority.substr(0, colon);
    }
  }
  return scheme + "://" + std::string(authority);
}

// The addresses, each computed on its first use in a run and kept for the rest of it.
struct ListAddresses {
  std::optional<std::string> centerDomain;
  std::optional<std::string> groupServerList;
  std::optional<std::string> newServerList;
};

template <class Compute>
const std::string& Kept(std::optional<std::string> ListAddresses::* slot, Compute compute) {
  static Engine::PerRun<ListAddresses> addresses;
  std::optional<std::string>& kept = (*addresses).*slot;
  if (!kept) kept = compute();
  return *kept;
}

// The base of the two list addresses. A test channel, and a store channel that was started from
// an init address and so has no centre domain, take the init address's authority.
const std::string& CenterDomain() {
  return Kept(&ListAddresses::centerDomain, [] {
    const bool fromInitUrl = PexaSDKImpl::IsTestChannel() ||
                             (PexaSDKUrls::Center_Domain.empty() && !PexaSDKUrls::Init_Url.empty());
    return fromInitUrl ? AuthorityOf(PexaSDKUrls::Init_Url)
                       : PexaUtils::WithoutTrailingSlashes(PexaSDKUrls::Center_Domain);
  });
}

// Whether the address that the base of the list addresses would come from is there. Nothing
// calls it at present.
[[maybe_unused]] bool checkIsInitialize() {
  const std::string& source =
      PexaSDKImpl::IsTestChannel() ? PexaSDKUrls::Init_Url : PexaSDKUrls::Center_Domain;
  return !IsBlank(source);
}

std::string ListUrl(std::string_view word) {
  return fmt::format("{}/api/p{}/{}/o_system/{}", CenterDomain(), PexaSDKCache::channel_id, word,
                     PexaGlobal::systemTag);
}

const std::string& GroupServerListURL() {
  return Kept(&ListAddresses::groupServerList, [] { return ListUrl("group_server_list"); });
}

const std::string& NewServerListURL() {
  return Kept(&ListAddresses::newServerList, [] { return ListUrl("new_server_list"); });
}

void CacheServerListOnNative(const std::string& serverList) {
  try {
    Engine::JavaBridge& java = Engine::Java();
    const Engine::JavaObject sdk = Engine::JavaAs<Engine::JavaObject>(
        java.CallStatic(PexaSDKAndroid::kNativeClass, "getInstance", {}));
    java.Call(sdk, "setChannelCache",
              {Engine::JavaString("PexaSDK_Server_List"), Engine::JavaString(serverList)});
  } catch (const std::exception& error) {
    Engine::Console::Error(std::string("the server list is not cached on the native side: ") +
                           error.what());
  }
}

// The server list as a list of objects, with each row of a columnar list named by the header's
// columns. Throws FormatError, also for a row with more cells than the header has columns.
std::string DealServerList(const Json& data) {
  const Json& list = Member(data, "server_list");
  if (!list.is_array()) throw FormatError("the answer has no \"server_list\" list");
  if (const Json& header = Member(data, "server_header"); header.is_array()) {
    for (const Json& row : list) {
      if (row.is_array() && row.size() > header.size()) {
        throw FormatError("a row of \"server_list\" does not fit its header");
      }
    }
  }
  return ToJsonText(PexaUtils::ExpandServerList(data));
}

// The list of a group or new-tag answer, with the two role keys added empty.
std::string ParseServerList(const PexaNetworkBean& bean) {
  if (!bean.GetData() || !bean.GetData()->is_object()) throw FormatError("the answer has no data");
  Json data = *bean.GetData();
  if (data.contains("role_info_list") || data.contains("recent_login_server_list")) {
    throw FormatError("the answer's data has role keys of its own");
  }
  data["server_list"] = ParseJson(DealServerList(data));
  data.erase("server_header");
  data["role_info_list"] = Json::object();
  data["recent_login_server_list"] = Json::object();
  return ToJsonText(data);
}

void Post(const std::string& url, Json params, bool showLoading, PexaNetwork::OnSuc onSuc,
          PexaNetwork::OnError onError) {
  PexaNetwork::Instance().DoPost(url, params, std::move(onSuc), std::move(onError), showLoading,
                                 true);
}

void GetAndParseServerList(const std::string& url, Json params, Done success, Done failure) {
  Post(
      url, std::move(params), true,
      [success, failure](const std::string& answer) {
        const PexaNetworkBean bean = PexaNetworkBean::Parse(answer);
        if (!bean.IsSuccess()) return failure(bean.GetMsg());
        std::string list;
        try {
          list = ParseServerList(bean);
        } catch (const std::exception& error) {
          Log::w(error.what());
          return failure(std::string(kListFail));
        }
        success(list);
      },
      [failure](const std::string& error) {
        Log::e("获取服务器列表失败：" + error);
        failure(error);
      });
}

void GetServersInfo(const std::vector<std::string>& serverIds, Json roles, Done success,
                    Done failure) {
  Post(
      PexaSDKUrls::Get_Server_Status_Url,
      {{"server_id", fmt::format("{}", fmt::join(serverIds, ","))}}, false,
      [roles = std::move(roles), success, failure](const std::string& answer) mutable {
        const PexaNetworkBean bean = PexaNetworkBean::Parse(answer);
        if (!bean.IsSuccess()) return failure(std::string(kListFail));
        const Json data = bean.GetData().value_or(Json());
        const Json& servers = Member(data, "server_list");
        if (servers.is_null()) {
          Log::w("Response Msg error, 'server_list' is null.\nresult: " + answer);
          return failure(std::string(kListFail));
        }
        roles["server_list"] = servers;
        success(ToJsonText(roles));
      },
      [failure](const std::string& error) {
        Log::e("获取指定服务器信息失败：" + error);
        failure(error);
      });
}

// The roles and recent servers of an answer, and the servers the roles live on, in order.
std::pair<Json, std::vector<std::string>> ReadRoles(const PexaNetworkBean& bean) {
  if (!bean.GetData() || !bean.GetData()->is_object()) throw FormatError("the answer has no data");
  const Json& data = *bean.GetData();
  Json roles = Json::object();
  for (const char* key : {"role_info_list", "recent_login_server_list"}) {
    if (data.contains(key)) roles[key] = data[key];
  }
  if (data.contains("first_server_id"))
    PexaSDKCache::first_server_id = TextOf(data["first_server_id"]);
  const Json& list = Member(roles, "role_info_list");
  if (!list.is_array()) throw FormatError("the answer has no \"role_info_list\" list");
  std::vector<std::string> serverIds;
  for (const Json& role : list) {
    const Json& id = Member(role, "server_id");
    if (!id.is_string()) throw FormatError("a role has no text \"server_id\"");
    serverIds.push_back(id.get<std::string>());
  }
  return {std::move(roles), std::move(serverIds)};
}

void GetAllRoles(Done success, Done failure) {
  Post(
      PexaSDKUrls::Get_User_Info_Url, {{"channel_id", PexaSDKCache::channel_id}}, false,
      [success, failure](const std::string& answer) {
        const PexaNetworkBean bean = PexaNetworkBean::Parse(answer);
        if (!bean.IsSuccess()) {
          Log::w(std::string(kRolesFail) + bean.GetMsg());
          return failure(bean.GetMsg());
        }
        std::pair<Json, std::vector<std::string>> roles;
        try {
          roles = ReadRoles(bean);
        } catch (const std::exception& error) {
          Engine::Console::Error(error.what());
          Log::e(std::string(kRolesFail) + error.what());
          return failure(error.what());
        }
        if (roles.second.empty()) {
          Log::i("There are no roles");
          roles.first["server_list"] = Json::array();
          return success(ToJsonText(roles.first));
        }
        GetServersInfo(roles.second, std::move(roles.first), success, failure);
      },
      [failure](const std::string& error) {
        Log::e(std::string(kRolesFail) + error);
        failure(error);
      });
}

// The frame of the three operations: the login check, and the one result at the end.
// Whether the SDK is prepared; when it cannot be, the operation fails as its requests would.
bool Prepared(std::string_view method) {
  if (TryPreparedSdk()) return true;
  PexaListenerHandler::Instance().OnResult(PexaSDKCode::Extend_Fuc_Fail,
                                           AssembleData(method, kPreparationFailed), true);
  return false;
}

void Run(std::string_view method, const std::function<void(Done, Done)>& request) {
  Log::i(method);
  const std::string name(method);
  if (!PexaSDKCache::IsChannelLogin())
    return Report(PexaSDKCode::Extend_Fuc_Fail, AssembleData(name, "NEED_LOGIN"));
  request(
      [name](const std::string& list) {
        PexaSDKCache::server_list = list;
        CacheServerListOnNative(list);
        Report(PexaSDKCode::Extend_Fuc_Suc, AssembleData(name, list));
      },
      [name](const std::string& failure) {
        Report(PexaSDKCode::Extend_Fuc_Fail, AssembleData(name, failure));
      });
}

}  // namespace

void GetGroupForServerList(int32_t serverGroup) {
  if (!Prepared("GetGroupForServerList")) return;
  Run("GetGroupForServerList", [serverGroup](Done success, Done failure) {
    GetAndParseServerList(GroupServerListURL(), {{"server_group", std::to_string(serverGroup)}},
                          std::move(success), std::move(failure));
  });
}

void GetServerListWithNewTag() {
  if (!Prepared("GetServerListWithNewTag")) return;
  Run("GetServerListWithNewTag", [](Done success, Done failure) {
    GetAndParseServerList(NewServerListURL(), Json::object(), std::move(success),
                          std::move(failure));
  });
}

void GetAllServersOfRole() {
  if (!Prepared("GetAllServersOfRole")) return;
  Run("GetAllServersOfRole",
      [](Done success, Done failure) { GetAllRoles(std::move(success), std::move(failure)); });
}

}  // namespace Pexa::PexaSpace::PexaSDK
