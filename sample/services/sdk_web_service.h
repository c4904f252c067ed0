// A stand-in for the SDK's web services on loopback: the init answer, the account login with the
// channel's data, the automatic and the direct login, the server list and server states, the
// user's roles, notices, the channel's launch data, role and login reports, goods, orders and the
// deletion of an account.
// Every request must carry a valid "f_sign" for the application key; one that does not is
// refused with HTTP 403. Answers use the envelope {"status", "msg", "data"}.
//
// The centre addresses are "/api/p{channel}/{word}/o_system/{tag}" and the role addresses lie
// under "/roles/"; both domains are Url(). Any thread: the settings are guarded, and the handlers
// run on the server's threads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/json.h"
#include "services/loopback_server.h"

namespace Pexa::StandIn {

class SdkWebService {
 public:
  // What the account login answers under "info".
  struct Gates {
    int32_t realname_switch = 0;
    int32_t fangchenmi_switch = 0;
    int32_t fangchenmi_block = 0;
    std::string real_name_url;         // handed to the real-name panel
    std::string real_name_status_url;  // likewise
  };

  explicit SdkWebService(std::string appKey);

  LoopbackServer& Server() { return server_; }
  std::string Url(std::string_view path = {}) const { return server_.Url(path); }

  // Whether the signature of the parameters is the one that the application key gives.
  static bool SignatureHolds(const Request& request, std::string_view appKey);

  // The settings. The account login takes the channel's "uid" and "token"; the token "bad" is
  // refused with status 1300.
  void SetGates(Gates gates);
  void MarkVerified(const std::string& channelUid);  // the user passed real-name verification
  // Asked, besides the marks, whether a user passed, e.g. by the real-name service's stand-in.
  // It runs under the service's lock.
  void SetVerifier(std::function<bool(const std::string& channelUid)> verifier);
  void SetTokenLifetime(int64_t seconds);        // of the automatic-login tokens, 1 day
  void SetExtension(std::string extensionText);  // "extension" of the login answer
  void SetServers(Json rows, bool columnar);     // the server list, objects with "server_id"
  void SetRoles(const std::string& pexaUid, Json roles, Json recentServerIds);
  void SetGoods(Json goods);                        // "product_list"
  void SetGameLogin(std::string url, Json params);  // the game-login answer

  // Whether the account of this SDK user id was deleted.
  bool Deleted(const std::string& pexaUid) const;

  // The seconds-since-1970 expiry inside a token of the automatic login.
  static int64_t ExpiryOf(std::string_view loginToken);
  // A token of three "."-separated parts whose middle part is the URL-safe Base64 of
  // {"exp": expiry, "sub": subject}, without padding.
  static std::string MakeLoginToken(int64_t expiry, std::string_view subject);

 private:
  struct Account {
    std::string pexa_uid;
    std::string channel_uid;
    std::string pexa_token;
  };

  Reply Centre(const Request& request);
  Reply Roles(const Request& request);
  Json LoginAnswer(const Account& account);
  Json InitAnswer() const;
  Json ServerListData() const;
  Json ServerStates(const std::string& ids) const;
  const Account* SignedIn(const Request& request) const;

  const std::string appKey_;
  mutable std::mutex mutex_;
  Gates gates_;
  std::set<std::string> verified_;
  std::function<bool(const std::string&)> verifier_;
  int64_t tokenLifetime_ = 24 * 60 * 60;
  std::string extension_;
  Json servers_ = Json::array();
  bool columnar_ = false;
  std::map<std::string, std::pair<Json, Json>> roles_;  // by pexa_uid: roles, recent ids
  Json goods_ = Json::array();
  std::string gameLoginUrl_ = "ws://127.0.0.1:9000/game";
  Json gameLoginParams_ = Json::object();
  std::map<std::string, Account> accounts_;          // by channel_uid
  std::map<std::string, std::string> loginTokens_;   // token -> channel_uid
  std::map<std::string, std::string> directTokens_;  // token -> channel_uid
  std::set<std::string> deleted_;
  int64_t issued_ = 0;
  LoopbackServer server_;  // last: its threads stop before the state goes
};

}  // namespace Pexa::StandIn
