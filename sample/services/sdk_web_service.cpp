#include "services/sdk_web_service.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "base/bytes.h"
#include "base/digest.h"
#include "base/numbers.h"
#include "base/text.h"

namespace Pexa::StandIn {
namespace {

Reply Answer(int32_t status, std::string_view msg, const Json& data = Json::object()) {
  Json envelope = Json::object();
  envelope["status"] = status;
  envelope["msg"] = msg;
  envelope["data"] = data;
  return Reply{.body = ToJsonText(envelope), .headers = {{"Content-Type", "application/json"}}};
}

Reply Ok(const Json& data = Json::object()) { return Answer(1, "success", data); }

int64_t Now() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The word of a centre address "/api/p{channel}/{word}/o_system/{tag}".
std::string CentreWord(std::string_view path) {
  const std::vector<std::string_view> parts = Split(path, '/');
  return parts.size() >= 4 ? std::string(parts[3]) : std::string();
}

}  // namespace

SdkWebService::SdkWebService(std::string appKey) : appKey_(std::move(appKey)) {
  server_.On("/api/", [this](const Request& request) { return Centre(request); });
  server_.On("/roles/", [this](const Request& request) { return Roles(request); });
}

bool SdkWebService::SignatureHolds(const Request& request, std::string_view appKey) {
  const std::string timestamp = request.Param("f_timestamp");
  if (timestamp.empty() || timestamp.back() < '0' || timestamp.back() > '9') return false;
  // The names are ASCII, so the map's byte order is the order of their UTF-16 units.
  std::string text;
  for (const auto& [name, value] : request.params) {
    if (name == "f_sign" || value.empty()) continue;
    if (!text.empty()) text += '&';
    text += value;
  }
  const auto at = static_cast<size_t>(timestamp.back() - '0');
  if (at > text.size()) return false;
  text.insert(at, appKey);
  return request.Param("f_sign") == Md5Hex(text);
}

void SdkWebService::SetGates(Gates gates) {
  const std::scoped_lock lock(mutex_);
  gates_ = std::move(gates);
}

void SdkWebService::MarkVerified(const std::string& channelUid) {
  const std::scoped_lock lock(mutex_);
  verified_.insert(channelUid);
}

void SdkWebService::SetVerifier(std::function<bool(const std::string& channelUid)> verifier) {
  const std::scoped_lock lock(mutex_);
  verifier_ = std::move(verifier);
}

void SdkWebService::SetTokenLifetime(int64_t seconds) {
  const std::scoped_lock lock(mutex_);
  tokenLifetime_ = seconds;
}

void SdkWebService::SetExtension(std::string extensionText) {
  const std::scoped_lock lock(mutex_);
  extension_ = std::move(extensionText);
}

void SdkWebService::SetServers(Json rows, bool columnar) {
  const std::scoped_lock lock(mutex_);
  servers_ = std::move(rows);
  columnar_ = columnar;
}

void SdkWebService::SetRoles(const std::string& pexaUid, Json roles, Json recentServerIds) {
  const std::scoped_lock lock(mutex_);
  roles_[pexaUid] = {std::move(roles), std::move(recentServerIds)};
}

void SdkWebService::SetGoods(Json goods) {
  const std::scoped_lock lock(mutex_);
  goods_ = std::move(goods);
}

void SdkWebService::SetGameLogin(std::string url, Json params) {
  const std::scoped_lock lock(mutex_);
  gameLoginUrl_ = std::move(url);
  gameLoginParams_ = std::move(params);
}

bool SdkWebService::Deleted(const std::string& pexaUid) const {
  const std::scoped_lock lock(mutex_);
  return deleted_.contains(pexaUid);
}

int64_t SdkWebService::ExpiryOf(std::string_view loginToken) {
  const std::vector<std::string_view> parts = Split(loginToken, '.');
  if (parts.size() != 3) return 0;
  std::string middle(parts[1]);
  std::ranges::replace(middle, '-', '+');
  std::ranges::replace(middle, '_', '/');
  while (middle.size() % 4 != 0) middle += '=';
  try {
    const Bytes bytes = FromBase64(middle);
    return NumberOf<int64_t>(Member(ParseJson(AsText(bytes)), "exp")).value_or(0);
  } catch (const Error&) {
    return 0;
  }
}

std::string SdkWebService::MakeLoginToken(int64_t expiry, std::string_view subject) {
  Json claims = Json::object();
  claims["exp"] = expiry;
  claims["sub"] = subject;
  // The URL-safe alphabet without padding, as such tokens carry it.
  std::string middle = ToBase64(AsBytes(ToJsonText(claims)));
  while (!middle.empty() && middle.back() == '=') middle.pop_back();
  std::ranges::replace(middle, '+', '-');
  std::ranges::replace(middle, '/', '_');
  return "eyJhbGciOiJub25lIn0." + middle + "." + Md5Hex(middle).substr(0, 16);
}

Json SdkWebService::LoginAnswer(const Account& account) {
  ++issued_;
  const std::string loginToken =
      MakeLoginToken(Now() + tokenLifetime_, account.pexa_uid + "-" + NumberText(issued_));
  const std::string directToken = "direct-" + Md5Hex(loginToken).substr(0, 12);
  loginTokens_[loginToken] = account.channel_uid;
  directTokens_[directToken] = account.channel_uid;

  Json info = Json::object();
  if (gates_.realname_switch != 0) {
    info["realname_switch"] = gates_.realname_switch;
    info["crc"] = "crc-" + account.pexa_uid;
    const bool verified =
        verified_.contains(account.channel_uid) || (verifier_ && verifier_(account.channel_uid));
    info["fangchenmi_flag"] = verified ? 1 : 0;
    info["real_name_url"] = gates_.real_name_url;
    info["real_name_status_url"] = gates_.real_name_status_url;
  }
  if (gates_.fangchenmi_switch != 0) {
    info["fangchenmi_switch"] = gates_.fangchenmi_switch;
    info["fangchenmi_block"] = gates_.fangchenmi_block;
  }
  Json data = Json::object();
  data["game_id"] = "9";
  data["pexa_uid"] = account.pexa_uid;
  data["channel_uid"] = account.channel_uid;
  data["pexa_token"] = account.pexa_token;
  data["login_token"] = loginToken;
  data["direct_login_token"] = directToken;
  data["info"] = info;
  if (!extension_.empty()) data["extension"] = extension_;
  data["is_new"] = 0;
  return data;
}

const SdkWebService::Account* SdkWebService::SignedIn(const Request& request) const {
  for (const auto& [channelUid, account] : accounts_) {
    if (account.pexa_uid == request.Param("pexa_uid") &&
        account.pexa_token == request.Param("pexa_token") && !deleted_.contains(account.pexa_uid)) {
      return &account;
    }
  }
  return nullptr;
}

Json SdkWebService::InitAnswer() const {
  Json urls = Json::object();
  urls["host"] = server_.Url();
  for (const std::string_view word :
       {"login_three", "auto_login", "dynamic_update", "server_list", "server", "server_user_num",
        "login", "create_order", "payback", "goods_list", "notice_list", "channel_extra",
        "delete_account", "direct_login"}) {
    const std::string key = word == "login" ? "login_server_url" : std::string(word) + "_url";
    urls[key] = "/api/p1/" + std::string(word) + "/o_system/android";
  }
  for (const auto& [key, path] : {std::pair{"get_user_role_info_url", "/roles/role/info"},
                                  {"get_lately_login_url", "/roles/role/lately"},
                                  {"report_user_role_info_url", "/roles/report/role_info"},
                                  {"report_user_login_url", "/roles/report/login"},
                                  {"unbind_role_url", "/roles/role/unbind_role"}}) {
    urls[key] = path;
  }
  Json data = Json::object();
  data["urls"] = Json::array({urls});
  data["channel_id"] = "1";
  data["extra"] = Json::object();
  return data;
}

Json SdkWebService::ServerListData() const {
  Json data = Json::object();
  if (!columnar_ || servers_.empty()) {
    data["server_list"] = servers_;
  } else {
    Json header = Json::array();
    for (const auto& [key, value] : servers_.front().items()) header.push_back(key);
    Json rows = Json::array();
    for (const Json& server : servers_) {
      Json row = Json::array();
      for (const Json& name : header) row.push_back(Member(server, name.get<std::string>()));
      rows.push_back(std::move(row));
    }
    data["server_header"] = std::move(header);
    data["server_list"] = std::move(rows);
  }
  data["rnd_num"] = 7;
  return data;
}

Json SdkWebService::ServerStates(const std::string& ids) const {
  Json rows = Json::array();
  for (const std::string_view id : Split(ids, ',')) {
    for (const Json& server : servers_) {
      if (TextOf(Member(server, "server_id")) == id) rows.push_back(server);
    }
  }
  Json data = Json::object();
  data["server_list"] = std::move(rows);
  return data;
}

Reply SdkWebService::Centre(const Request& request) {
  if (!SignatureHolds(request, appKey_)) return Reply{.body = "bad f_sign", .status = 403};
  const std::string word = CentreWord(request.path);
  const std::scoped_lock lock(mutex_);
  if (word == "init") return Ok(InitAnswer());
  if (word == "login_three") {
    const std::string channelUid = request.Param("uid");
    const std::string channelToken = request.Param("token");
    if (channelUid.empty() || channelToken.empty()) return Answer(0, "missing channel data");
    if (channelToken == "bad") return Answer(1300, "channel check failed");
    Account& account = accounts_[channelUid];
    if (account.pexa_uid.empty() || deleted_.contains(account.pexa_uid)) {
      account = {"p" + NumberText(accounts_.size()) + channelUid, channelUid,
                 "pt-" + Md5Hex(channelUid + NumberText(issued_))};
    }
    return Ok(LoginAnswer(account));
  }
  if (word == "auto_login" || word == "direct_login") {
    auto& tokens = word == "auto_login" ? loginTokens_ : directTokens_;
    const std::string token =
        request.Param(word == "auto_login" ? "login_token" : "direct_login_token");
    const auto found = tokens.find(token);
    if (found == tokens.end()) return Answer(0, "unknown token");
    if (word == "auto_login" && ExpiryOf(token) < Now()) return Answer(0, "token expired");
    const Account& account = accounts_.at(found->second);
    if (deleted_.contains(account.pexa_uid)) return Answer(0, "account deleted");
    return Ok(LoginAnswer(account));
  }
  if (word == "server_list") return Ok(ServerListData());
  if (word == "server") return Ok(ServerStates(request.Param("server_id")));
  if (word == "server_user_num") {
    Json counts = Json::object();
    const std::string ids = request.Param("game_server_ids");
    for (const std::string_view id : Split(ids, ',')) {
      counts[std::string(id)] = 3;
    }
    return Ok(counts);
  }
  if (word == "notice_list") {
    Json notice = Json::object();
    notice["title"] = request.Param("lang_code") == "en" ? "Maintenance" : "维护公告";
    Json data = Json::object();
    data["notice_list"] = Json::array({notice});
    return Ok(data);
  }
  // The channel's launch data, which the game asks for before anyone logs in.
  if (word == "channel_extra") return Ok();
  const Account* account = SignedIn(request);
  if (!account) return Answer(0, "not logged in");
  if (word == "login") {
    Json data = Json::object();
    data["game_login_url"] = gameLoginUrl_;
    if (!gameLoginParams_.is_null()) data["game_login_params"] = gameLoginParams_;
    data["server_id"] = request.Param("server_id");
    return Ok(data);
  }
  if (word == "goods_list") {
    Json data = Json::object();
    data["product_list"] = goods_;
    return Ok(data);
  }
  if (word == "create_order") {
    Json data = Json::object();
    data["order_id"] = "order-" + NumberText(++issued_);
    data["extension"] = Json::object({{"notify", server_.Url("/pay/notify")}});
    return Ok(data);
  }
  if (word == "delete_account") {
    deleted_.insert(account->pexa_uid);
    return Ok();
  }
  return Reply{.body = "no such service", .status = 404};
}

Reply SdkWebService::Roles(const Request& request) {
  if (!SignatureHolds(request, appKey_)) return Reply{.body = "bad f_sign", .status = 403};
  const std::scoped_lock lock(mutex_);
  if (request.path == "/roles/report/login" || request.path == "/roles/report/role_info") {
    return Ok();
  }
  if (request.path == "/roles/role/unbind_role") {
    return SignedIn(request) ? Ok() : Answer(0, "not logged in");
  }
  const auto found = roles_.find(request.Param("pexa_uid"));
  const Json roles = found == roles_.end() ? Json::array() : found->second.first;
  const Json recent = found == roles_.end() ? Json::array() : found->second.second;
  Json data = Json::object();
  data["first_server_id"] = recent.empty() ? Json("") : recent.front();
  data["role_info_list"] = roles;
  data["recent_login_server_list"] = recent;
  if (request.path == "/roles/role/lately" || request.path == "/roles/role/info") return Ok(data);
  return Reply{.body = "no such service", .status = 404};
}

}  // namespace Pexa::StandIn
