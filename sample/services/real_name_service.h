// A stand-in for the real-name service, on loopback: it takes a name and an identity card number
// for a user, and answers whether the user is verified, at once or on a later status query.
// Every request is signed with the application secret that both sides share; one whose signature
// is wrong, or whose time is missing, is refused. Answers are {"status", "msg", "data": {"flag",
// "crc"}}. Any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "services/loopback_server.h"

namespace Pexa::StandIn {

class RealNameService {
 public:
  static constexpr int kBadSignature = 1002;

  // One answer: status 1 accepts the request; a flag above 0 says the user is verified.
  struct Answer {
    int32_t status = 1;
    int32_t flag = 0;
    std::string msg;
  };

  explicit RealNameService(std::string secret);

  std::string SubmitUrl() const { return server_.Url("/realname/submit"); }
  std::string StatusUrl() const { return server_.Url("/realname/status"); }

  // How submits are answered; at first each verifies the user at once.
  void AnswerSubmitsWith(Answer answer);
  // How the status queries are answered, one after another, the last one repeating; at first
  // "not yet".
  void AnswerStatusWith(std::vector<Answer> answers);

  // The users ("open_id") that an answer has called verified.
  std::set<std::string> Verified() const;

  // For requests seen and faults to inject.
  LoopbackServer& Server() { return server_; }

 private:
  Reply Submit(const Request& request);
  Reply Status(const Request& request);
  bool SignedRight(const Request& request) const;
  Reply Give(const Answer& answer, const std::string& openId);

  const std::string secret_;
  mutable std::mutex mutex_;
  Answer submit_answer_{.status = 1, .flag = 1, .msg = "实名认证成功"};  // guarded by mutex_
  std::vector<Answer> status_answers_{{.status = 1, .flag = 0, .msg = "审核中"}};  // guarded
  size_t status_asked_ = 0;                                                        // guarded
  std::set<std::string> verified_;                                                 // guarded
  LoopbackServer server_;
};

}  // namespace Pexa::StandIn
