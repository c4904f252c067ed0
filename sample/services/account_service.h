// A stand-in for the phone-and-password account service, on loopback: registration, verification
// codes, password reset and login, answering {"s", "m", "d"}. Passwords arrive as their MD5 and
// are kept so. The codes it "sends" are kept for the test or the sample to read. Any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "services/loopback_server.h"

namespace Pexa::StandIn {

class AccountService {
 public:
  static constexpr std::string_view kPath = "/account";

  AccountService();

  // The base address that the account module is given.
  std::string BaseUrl() const { return server_.Url(kPath); }

  // Adds an account, as a registration would, with the password in the clear.
  void AddAccount(const std::string& phone, const std::string& password);

  // The last code sent to the phone for this type ("reg" or "pwdcode"), if any.
  std::optional<std::string> CodeSentTo(const std::string& phone, const std::string& type) const;
  // The MD5 of the account's password, if it exists.
  std::optional<std::string> PasswordHashOf(const std::string& phone) const;
  // The token of the account, which its first login is given and later logins are given again.
  std::optional<std::string> TokenOf(const std::string& phone) const;

  // For requests seen and faults to inject: an answer set with On replaces the service's own.
  LoopbackServer& Server() { return server_; }

 private:
  struct Account {
    std::string uid;
    std::string password_md5;
    std::string token;
  };

  Reply Login(const Request& request);
  Reply Register(const Request& request);
  Reply SendCode(const Request& request);
  Reply ResetPassword(const Request& request);

  mutable std::mutex mutex_;
  std::map<std::string, Account> accounts_;   // by phone; guarded by mutex_
  std::map<std::string, std::string> codes_;  // by type and phone; guarded by mutex_
  int issued_ = 0;                            // guarded by mutex_
  LoopbackServer server_;
};

}  // namespace Pexa::StandIn
