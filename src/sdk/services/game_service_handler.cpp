#include "sdk/services/game_service_handler.h"

#include <exception>
#include <utility>

#include "base/error.h"
#include "base/numbers.h"
#include "engine/host.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/foundation/device_helpers.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/request_sign.h"

namespace Pexa::PexaSpace {
namespace {

namespace Code = PexaSDKCode;

constexpr std::string_view kNoServerList = "Please get serverList first";

// The query to append to an address: after "?" when it has none, after "&" when its query
// does not already end in a separator.
std::string QueryJoint(std::string_view url) {
  if (url.find('?') == std::string_view::npos) return "?";
  if (url.ends_with('?') || url.ends_with('&')) return "";
  return "&";
}

bool RoleServiceTakes(int32_t reportType) {
  return reportType == PexaRoleInfo::CREATE_ROLE || reportType == PexaRoleInfo::ENTER_GAME ||
         reportType == PexaRoleInfo::LEVEL_UP || reportType == PexaRoleInfo::REFRESH_INFO;
}

}  // namespace

GameServiceHandler::GameServiceHandler(std::shared_ptr<IChannel> channel,
                                       std::shared_ptr<ServiceDevice> device)
    : _channel(std::move(channel)),
      device_(std::move(device)),
      interceptor_(&GameServiceHandler::GameServiceInterceptor) {
  PexaListenerHandler::Instance().SetInterceptor(
      interceptor_, {Code::Login_Game_Server_Suc, Code::Login_Game_Server_Fail,
                     Code::Get_Game_Notices_Suc, Code::Get_Game_Notices_Fail,
                     Code::Report_Game_Role_Info_Suc, Code::Report_Game_Role_Info_Fail,
                     Code::Report_Recent_Server_Suc, Code::Report_Recent_Server_Fail});
}

GameServiceHandler::~GameServiceHandler() {
  PexaListenerHandler::Instance().RemoveInterceptor(interceptor_);
}

InterceptResult GameServiceHandler::GameServiceInterceptor(int32_t code, const std::string& text) {
  return {true, code, text};
}

void GameServiceHandler::LoginServer(const std::string& serverId) {
  if (!PexaSDKCache::IsChannelLogin()) {
    Log::w("登录服务器失败，未进行渠道登录");
    return Report(Code::Login_Game_Server_Fail, "NEED_LOGIN");
  }
  PexaSDKCache::server_id = serverId;
  const std::optional<Json> extension = _channel ? _channel->GetSDKExtension() : std::nullopt;
  Json params = Json::object();
  params["server_id"] = serverId;
  params["pexa_uid"] = PexaSDKCache::pexa_uid;
  params["crc"] = PexaSDKCache::crc;
  params["fangchenmi_flag"] = PexaSDKCache::fangchenmi_flag;
  params["sdk_extension"] = ToJsonText(PexaUtils::GetDataLoginServer(extension.value_or(Json())));
  params["bi_params"] = ToJsonText(BiParams(serverId));
  PostService({.url = PexaSDKUrls::Login_Game_Server_Url,
               .params = std::move(params),
               .showLoading = true,
               .onAnswer = [this](const PexaNetworkBean& bean,
                                  const std::string&) { OnGameLoginAnswer(bean); },
               .onError =
                   [](const std::string& error) {
                     Log::w("OnServerListFail" + error);
                     Report(Code::Login_Game_Server_Fail, error);
                   },
               .owner = life_.Watch()});
}

Json GameServiceHandler::BiParams(const std::string& serverId) const {
  const Engine::HostInfo& info = Engine::GetHost().Info();
  Json bi = Json::object();
  bi["channel_id"] = PexaSDKCache::channel_id;
  bi["phone_device"] = PexaUtils::GetDeviceId();
  bi["phone_name"] = info.device_model;
  bi["phone_memory"] = device_ ? NumberText(device_->SystemMemorySize()) : "0";
  bi["phone_os_vsn"] = device_ ? device_->GetOSVersion() : "";
  bi["phone_os"] = "Android";
  bi["phone_operator"] = device_ ? device_->GetCarrierType() : "";
  bi["phone_network"] = device_ ? device_->GetNetworkType() : "";
  bi["platform_user_id"] = PexaSDKCache::pexa_uid;
  bi["server_id"] = serverId;
  bi["channel_uid"] = PexaSDKCache::channel_uid;
  return bi;
}

void GameServiceHandler::OnGameLoginAnswer(const PexaNetworkBean& bean) {
  if (!bean.IsSuccess()) return Report(Code::Login_Game_Server_Fail, bean.Msg);
  std::optional<Json> data;
  try {
    data = DataOf(bean);
    CompleteLoginUrl(*data, _channel ? _channel->GetSDKExtension() : std::nullopt);
  } catch (const std::exception& error) {
    Log::e(std::string("game login answer unusable: ") + error.what());
    Report(Code::Login_Game_Server_Fail, "LOGIN_FAIL");
    return ReportLogin();
  }
  Report(Code::Login_Game_Server_Suc, ToJsonText(*data));
  ReportLogin();
}

void GameServiceHandler::CompleteLoginUrl(Json& data, const std::optional<Json>& channelExtension) {
  if (!data.contains("game_login_params")) return;
  std::string url = TextOf(Member(data, "game_login_url"));
  Json params = data["game_login_params"];
  if (!params.is_object()) throw FormatError("\"game_login_params\" is no object");
  const Json toGameServer = PexaUtils::GetDataToGameServer(channelExtension.value_or(Json()));
  for (const auto& [key, value] : toGameServer.items()) {
    if (params.contains(key)) {
      Log::w("尝试将" + key + "拼接到game_login_url中，但该key已存在！");
      continue;
    }
    params[key] = value;
  }
  if (!params.empty()) {
    url += QueryJoint(url);
    std::string query;
    for (const auto& [key, value] : params.items()) {
      if (!query.empty()) query += '&';
      query += PexaUtils::UrlEncode(key) + "=" + PexaUtils::UrlEncode(TextOf(value));
    }
    url += query;
  }
  data["game_login_url"] = url;
  data.erase("game_login_params");
}

void GameServiceHandler::ReportLogin() {
  try {
    PostLoginReport(
        PexaSDKCache::server_id,
        [](const std::string& text) { Log::i("cur server login report suc:" + text); },
        [](const std::string& error) { Log::i("cur server login report fail:" + error); });
  } catch (const std::exception& error) {
    Log::e(std::string("login report: ") + error.what());
  }
}

void GameServiceHandler::PostLoginReport(const std::string& serverId,
                                         std::function<void(const std::string&)> onAnswer,
                                         std::function<void(const std::string&)> onError) {
  Json params = Json::object();
  params["channel_id"] = PexaSDKCache::channel_id;
  params["server_id"] = serverId;
  params["pexa_uid"] = PexaSDKCache::pexa_uid;
  PostService({.url = PexaSDKUrls::Report_User_Login_Url,
               .params = std::move(params),
               .onAnswer = [onAnswer = std::move(onAnswer)](
                               const PexaNetworkBean&, const std::string& text) { onAnswer(text); },
               .onError = std::move(onError),
               .owner = life_.Watch()});
}

void GameServiceHandler::GetGameNotices(const std::string& langCode) {
  Json params = Json::object();
  params["lang_code"] = langCode;
  PostService(
      {.url = PexaSDKUrls::Get_Maintenance_Notice_Url,
       .params = std::move(params),
       .onAnswer =
           [](const PexaNetworkBean& bean, const std::string&) {
             if (!bean.IsSuccess()) return Report(Code::Get_Game_Notices_Fail, bean.Msg);
             Report(Code::Get_Game_Notices_Suc, ToJsonText(DataOf(bean)));
           },
       .onError = [](const std::string& error) { Report(Code::Get_Game_Notices_Fail, error); },
       .onBroken =
           [](const std::exception& error) {
             Log::e(std::string("notice answer unusable: ") + error.what());
             Report(Code::Get_Game_Notices_Fail, std::string(PexaNetworkBean::kUnreadable));
           },
       .owner = life_.Watch()});
}

void GameServiceHandler::ReportRoleInfo(const PexaRoleInfo& roleInfo) {
  if (!RoleServiceTakes(roleInfo.ReportType)) return;
  if (!PexaSDKCache::IsChannelLogin()) return Log::w("role report without a login: not sent");
  const OptionalText channelId = _channel ? _channel->GetChannelId() : std::nullopt;
  Json params = Json::object();
  params["channel_id"] = channelId.value_or("");
  params["pexa_uid"] = PexaSDKCache::pexa_uid;
  params["first_server_id"] = PexaSDKCache::first_server_id.empty() ? PexaSDKCache::server_id
                                                                    : PexaSDKCache::first_server_id;
  params["role_id"] = roleInfo.RoleId.value_or("");
  params["role_name"] = roleInfo.RoleName.value_or("");
  params["role_level"] = roleInfo.RoleLevel.value_or("");
  params["game_server_id"] = PexaSDKCache::GetGameServerId(roleInfo.ServerId.value_or(""));
  params["server_id"] = PexaSDKCache::server_id;
  params["server_name"] = roleInfo.ServerName.value_or("");
  params["time"] = NumberText(PexaUtils::GetTimestamp());
  params["extra"] = roleInfo.Extra.value_or("");
  PostService(
      {.url = PexaSDKUrls::Report_Role_Info_Url,
       .params = std::move(params),
       .onAnswer = [](const PexaNetworkBean&, const std::string&) {},
       .onError = [](const std::string& error) { Log::i("Report role info failed: " + error); },
       .owner = life_.Watch()});
}

void GameServiceHandler::ReportRecentLoginServer(const std::string& serverId) {
  try {
    ReportRecent(serverId);
  } catch (const std::exception& error) {
    Log::e(error.what());
    Report(Code::Report_Recent_Server_Fail, error.what());
  }
}

void GameServiceHandler::ReportRecent(const std::string& serverId) {
  if (!PexaSDKCache::IsChannelLogin()) return Report(Code::Report_Recent_Server_Fail, "NEED_LOGIN");
  if (PexaSDKCache::server_list.empty()) {
    Log::w("serverListStr is null");
    return Report(Code::Report_Recent_Server_Fail, std::string(kNoServerList));
  }
  const std::optional<Json> cached = TryParseJson(PexaSDKCache::server_list);
  if (!cached || !cached->is_object() || !Member(*cached, "server_list").is_array()) {
    Log::w("serverListData is null");
    return Report(Code::Report_Recent_Server_Fail, std::string(kNoServerList));
  }
  const Json& servers = (*cached)["server_list"];
  const bool listed = std::ranges::any_of(servers, [&](const Json& server) {
    return TextOf(Required(server, "server_id")) == serverId;
  });
  if (!listed) {
    Log::w("serverId not in serverList");
    return Report(Code::Report_Recent_Server_Fail, std::string(kNoServerList));
  }
  PostLoginReport(
      serverId,
      [](const std::string& text) {
        Log::i("cur server login report suc:" + text);
        Report(Code::Report_Recent_Server_Suc, ToJsonText(Json(text)));
      },
      [](const std::string& error) {
        Log::i("cur server login report fail:" + error);
        Report(Code::Report_Recent_Server_Fail, error);
      });
}

}  // namespace Pexa::PexaSpace
