#include "services/real_name_service.h"

#include <algorithm>
#include <utility>

#include "base/digest.h"
#include "base/json.h"

namespace Pexa::StandIn {
namespace {

Reply Json200(const Json& body) {
  return Reply{.body = ToJsonText(body), .headers = {{"Content-Type", "application/json"}}};
}

}  // namespace

RealNameService::RealNameService(std::string secret) : secret_(std::move(secret)) {
  server_.On("/realname/submit", [this](const Request& request) { return Submit(request); });
  server_.On("/realname/status", [this](const Request& request) { return Status(request); });
}

void RealNameService::AnswerSubmitsWith(Answer answer) {
  const std::scoped_lock lock(mutex_);
  submit_answer_ = std::move(answer);
}

void RealNameService::AnswerStatusWith(std::vector<Answer> answers) {
  const std::scoped_lock lock(mutex_);
  if (answers.empty()) answers.push_back({.status = 1, .flag = 0, .msg = "审核中"});
  status_answers_ = std::move(answers);
  status_asked_ = 0;
}

std::set<std::string> RealNameService::Verified() const {
  const std::scoped_lock lock(mutex_);
  return verified_;
}

// The MD5 of key=value for every parameter but "sign", sorted by key and joined by "&", followed
// directly by the secret. The values are signed as the client meant them, unescaped.
bool RealNameService::SignedRight(const Request& request) const {
  std::string text;
  for (const auto& [key, value] : request.params) {
    if (key == "sign") continue;
    if (!text.empty()) text += '&';
    text += key + "=" + value;
  }
  return !request.Param("time").empty() && Md5Hex(text + secret_) == request.Param("sign");
}

Reply RealNameService::Give(const Answer& answer, const std::string& openId) {
  if (answer.status == 1 && answer.flag > 0) verified_.insert(openId);
  const Json data = {{"flag", answer.flag}, {"crc", Md5Hex("crc:" + openId).substr(0, 8)}};
  return Json200({{"status", answer.status}, {"msg", answer.msg}, {"data", data}});
}

Reply RealNameService::Submit(const Request& request) {
  if (!SignedRight(request)) return Json200({{"status", kBadSignature}, {"msg", "签名错误"}});
  const std::scoped_lock lock(mutex_);
  return Give(submit_answer_, request.Param("open_id"));
}

Reply RealNameService::Status(const Request& request) {
  if (!SignedRight(request)) return Json200({{"status", kBadSignature}, {"msg", "签名错误"}});
  const std::scoped_lock lock(mutex_);
  const Answer answer = status_answers_[std::min(status_asked_++, status_answers_.size() - 1)];
  return Give(answer, request.Param("open_id"));
}

}  // namespace Pexa::StandIn
