/*
 * Keeps accounts and verification codes in memory and answers the four account requests from them.
 * Each route leads to one private method, which checks the request, then reads or changes the maps
 * under the mutex; the public queries take the same mutex, so tests may call them while requests
 * arrive. A single counter, issued_, feeds user ids, tokens and codes, so the values depend on the
 * order of the calls. A password reset needs a code that SendCode stored earlier for the same
 * phone.
 */
#include "services/account_service.h"

#include <fmt/format.h>

#include "base/digest.h"
#include "base/json.h"
#include "base/pattern.h"

namespace Pexa::StandIn {
namespace {

// The outcome travels in the body: "s" is 1 for success and 0 for a refusal, and "d" is an empty
// object when there is nothing to return.
Reply Answer(int status, std::string_view message, Json data = Json::object()) {
  const Json body = {{"s", status}, {"m", message}, {"d", std::move(data)}};
  return Reply{.body = ToJsonText(body), .headers = {{"Content-Type", "application/json"}}};
}

bool IsPhone(const std::string& text) {
  // Anchored at both ends: 10 or 12 digits fail, and so does a trailing newline, which \z does not
  // pass over.
  static const Pattern phone(R"(\A\d{11}\z)");
  return phone.Matches(text);
}

std::string CodeKey(const std::string& type, const std::string& phone) {
  return type + ":" + phone;
}

}  // namespace

// The handlers capture this. server_ is the last member, so it is built after the maps and mutex
// they use and destroyed before them.
AccountService::AccountService() {
  const std::string base(kPath);
  server_.On(base + "/login", [this](const Request& request) { return Login(request); });
  server_.On(base + "/regbyacc", [this](const Request& request) { return Register(request); });
  server_.On(base + "/code", [this](const Request& request) { return SendCode(request); });
  server_.On(base + "/getpwdbyphone",
             [this](const Request& request) { return ResetPassword(request); });
}

void AccountService::AddAccount(const std::string& phone, const std::string& password) {
  const std::scoped_lock lock(mutex_);
  // With the counter at 0 the first id is 10001. Ids may skip numbers, since tokens and codes
  // advance the counter too. An account already held for the phone is replaced, and its token goes
  // with it.
  accounts_[phone] = {fmt::format("{}", 10001 + issued_++), Md5Hex(password), {}};
}

std::optional<std::string> AccountService::CodeSentTo(const std::string& phone,
                                                      const std::string& type) const {
  const std::scoped_lock lock(mutex_);
  const auto found = codes_.find(CodeKey(type, phone));
  if (found == codes_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> AccountService::PasswordHashOf(const std::string& phone) const {
  const std::scoped_lock lock(mutex_);
  const auto found = accounts_.find(phone);
  if (found == accounts_.end()) return std::nullopt;
  return found->second.password_md5;
}

std::optional<std::string> AccountService::TokenOf(const std::string& phone) const {
  const std::scoped_lock lock(mutex_);
  const auto found = accounts_.find(phone);
  if (found == accounts_.end() || found->second.token.empty()) return std::nullopt;
  return found->second.token;
}

Reply AccountService::Login(const Request& request) {
  const std::scoped_lock lock(mutex_);
  const auto found = accounts_.find(request.Param("acc"));
  // An unknown account, a wrong password and a wrong type share one answer.
  if (request.Param("type") != "account" || found == accounts_.end() ||
      found->second.password_md5 != request.Param("pwd")) {
    return Answer(0, "账号或密码错误");
  }
  Account& account = found->second;
  if (account.token.empty())
    account.token = Md5Hex(fmt::format("token:{}:{}", account.uid, issued_++));
  return Answer(1, "登录成功", {{"user_id", account.uid}, {"token", account.token}});
}

Reply AccountService::Register(const Request& request) {
  const std::string phone = request.Param("account");
  const std::string password = request.Param("pwd");
  if (!IsPhone(phone)) return Answer(0, "手机号码非法");
  // An MD5 written in hexadecimal has 32 characters.
  if (password.size() != 32) return Answer(0, "请设置密码");
  const std::scoped_lock lock(mutex_);
  // The check and the insertion share one lock, so of two simultaneous registrations for a phone
  // only one succeeds.
  if (accounts_.contains(phone)) return Answer(0, "该手机号已注册");
  accounts_[phone] = {fmt::format("{}", 10001 + issued_++), password, {}};
  return Answer(1, "注册成功");
}

Reply AccountService::SendCode(const Request& request) {
  const std::string phone = request.Param("phone");
  const std::string type = request.Param("type");
  if (!IsPhone(phone)) return Answer(0, "手机号码非法");
  const std::scoped_lock lock(mutex_);
  const bool known = accounts_.contains(phone);
  if (type == "reg" && known) return Answer(0, "该手机号已注册");
  if (type == "pwdcode" && !known) return Answer(0, "该手机号未注册");
  if (type != "reg" && type != "pwdcode") return Answer(0, "验证码类型错误");
  // Padded to four digits: a counter of 0 gives 1234, 1 gives 9153, and 2 gives 17072, cut to
  // 7072. A new code replaces the earlier one of the same type and phone.
  codes_[CodeKey(type, phone)] = fmt::format("{:04}", (issued_++ * 7919 + 1234) % 10000);
  return Answer(1, "验证码已发送");
}

Reply AccountService::ResetPassword(const Request& request) {
  const std::string phone = request.Param("phone");
  const std::scoped_lock lock(mutex_);
  // Only a code of type "pwdcode" is looked up, so one sent for registration does not open a
  // reset.
  const auto code = codes_.find(CodeKey("pwdcode", phone));
  const auto account = accounts_.find(phone);
  if (account == accounts_.end()) return Answer(0, "该手机号未注册");
  if (code == codes_.end() || code->second != request.Param("code")) {
    return Answer(0, "验证码错误");
  }
  if (request.Param("pwd").size() != 32) return Answer(0, "请设置密码");
  account->second.password_md5 = request.Param("pwd");
  // A code works once. It is erased only on success, so a refusal above leaves it usable for
  // another try.
  codes_.erase(code);
  return Answer(1, "重置密码成功");
}

}  // namespace Pexa::StandIn
