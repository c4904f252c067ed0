// An HTTP server on 127.0.0.1, on a port that the system picks, whose answers can also go wrong in
// the ways that real servers and networks do. Any thread; handlers run on the server's threads.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/certificate.h"

namespace Pexa::StandIn {

struct Request {
  // The empty text for one that was not sent.
  std::string Header(const std::string& lower_case_name) const;
  std::string Param(const std::string& name) const;

  std::string method;
  std::string target;                          // path and query, as they were sent
  std::string path;                            // unescaped
  std::map<std::string, std::string> headers;  // by lower-case name
  std::map<std::string, std::string> params;   // of the query and of a form, unescaped
  std::string body;
  int client_port = 0;  // the same for requests on one connection
};

struct Reply {
  std::string body;
  int status = 200;
  std::map<std::string, std::string> headers;

  bool ignores_range = false;         // sends the whole body whatever was asked for
  bool hides_length = false;          // sends no Content-Length; ignores ranges too
  std::optional<size_t> cut_after;    // closes the connection after so many bytes of the body
  std::optional<size_t> stall_after;  // sends so many bytes, and the rest after ReleaseStalls
};

class LoopbackServer {
 public:
  using Handler = std::function<Reply(const Request&)>;

  // With a certificate it speaks https.
  explicit LoopbackServer(const std::optional<Certificate>& certificate = std::nullopt);
  ~LoopbackServer();

  // "http://127.0.0.1:PORT" followed by `path`.
  std::string Url(std::string_view path = {}) const;

  // Answers GET and POST for a path, in place of any earlier answer. A path that ends in "/" also
  // takes those under it. Other paths get 404, and a handler that throws gives 500.
  void On(std::string path, Handler handler);
  void On(std::string path, Reply reply);

  // What has been asked so far, oldest first: everything, or what was asked of one path.
  std::vector<Request> Requests() const;
  std::vector<Request> Requests(std::string_view path) const;

  // Lets stalled replies go on, now and from now on.
  void ReleaseStalls();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Pexa::StandIn
