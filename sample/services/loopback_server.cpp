#include "services/loopback_server.h"

#include <atomic>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "base/error.h"
#include "base/text.h"

namespace Pexa::StandIn {
namespace {

constexpr const char* kLoopback = "127.0.0.1";

// Each open connection occupies a thread.
constexpr size_t kThreads = 24;

std::string ValueOf(const std::map<std::string, std::string>& map, const std::string& key) {
  const auto found = map.find(key);
  return found == map.end() ? std::string() : found->second;
}

Request Convert(const httplib::Request& from) {
  Request request{.method = from.method,
                  .target = from.target,
                  .path = from.path,
                  .params = {from.params.begin(), from.params.end()},
                  .body = from.body,
                  .client_port = from.remote_port};
  for (const auto& [name, value] : from.headers) request.headers[ToLower(name)] = value;
  return request;
}

std::unique_ptr<httplib::Server> MakeServer(const std::optional<Certificate>& tls) {
  if (!tls) return std::make_unique<httplib::Server>();
  return std::make_unique<httplib::SSLServer>(tls->certificate.c_str(), tls->key.c_str());
}

}  // namespace

std::string Request::Header(const std::string& lower_case_name) const {
  return ValueOf(headers, lower_case_name);
}

std::string Request::Param(const std::string& name) const { return ValueOf(params, name); }

class LoopbackServer::Impl {
 public:
  explicit Impl(const std::optional<Certificate>& certificate) : server_(MakeServer(certificate)) {
    const auto serve = std::bind_front(&Impl::Serve, this);
    server_->Get(".*", serve).Post(".*", serve);
    server_->new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    // Stopping waits for idle connections to time out.
    server_->set_keep_alive_timeout(1).set_keep_alive_max_count(1'000'000).set_tcp_nodelay(true);
    server_->set_read_timeout(60).set_write_timeout(60);
    // httplib would share the port with other processes that ask for the same one.
    server_->set_socket_options([this](socket_t socket) { listener_ = socket; });
    const int port = server_->bind_to_any_port(kLoopback);
    if (port < 0) throw IoError("cannot listen on {}", kLoopback);
    // Its backlog of five makes a burst of connections wait for a second.
    ::listen(listener_, SOMAXCONN);
    origin = fmt::format("{}://{}:{}", certificate ? "https" : "http", kLoopback, port);
    thread_ = std::jthread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
  }

  ~Impl() {
    ReleaseStalls();
    server_->stop();
  }

  void ReleaseStalls() {
    released_ = true;
    released_.notify_all();
  }

  std::string origin;
  std::mutex mutex;
  std::map<std::string, Handler> handlers;
  std::vector<Request> requests;

 private:
  // Records the request, and finds the handler with the longest path that takes it.
  Handler Route(const Request& request) {
    const std::scoped_lock lock(mutex);
    requests.push_back(request);
    Handler best = [](const Request&) { return Reply{.status = 404}; };
    for (const auto& [path, handler] : handlers) {
      if (path.ends_with('/') ? request.path.starts_with(path) : request.path == path) {
        best = handler;
      }
    }
    return best;
  }

  void Serve(const httplib::Request& asked, httplib::Response& response) {
    const Request request = Convert(asked);
    const auto reply = std::make_shared<Reply>(Route(request)(request));
    for (const auto& [name, value] : reply->headers) response.set_header(name, value);

    // httplib serves any range by itself, even of an error page or past the end.
    auto& ranges = const_cast<httplib::Ranges&>(asked.ranges);
    if (reply->ignores_range || reply->hides_length || reply->status != 200) ranges.clear();
    if (!ranges.empty() && std::cmp_greater_equal(ranges[0].first, reply->body.size())) {
      ranges.clear();
      *reply = {.status = 416};
    }
    response.status = ranges.empty() ? reply->status : 206;

    const std::string type = "application/octet-stream";
    if (reply->hides_length) {
      response.set_chunked_content_provider(type, [=, this](size_t, httplib::DataSink& sink) {
        if (!Send(*reply, reply->body, sink)) return false;
        sink.done();
        return true;
      });
    } else if (!reply->body.empty()) {
      response.set_content_provider(
          reply->body.size(), type, [=, this](size_t offset, size_t size, httplib::DataSink& sink) {
            return Send(*reply, std::string_view(reply->body).substr(offset, size), sink);
          });
    }
  }

  bool Send(const Reply& reply, std::string_view body, httplib::DataSink& sink) {
    const auto write = [&](std::string_view part) {
      return part.empty() || sink.write(part.data(), part.size());
    };
    const std::string_view sent = body.substr(0, reply.cut_after.value_or(body.size()));
    const std::string_view first = sent.substr(0, reply.stall_after.value_or(sent.size()));
    if (!write(first)) return false;
    if (first.size() < sent.size()) released_.wait(false);
    return write(sent.substr(first.size())) && sent.size() == body.size();
  }

  std::unique_ptr<httplib::Server> server_;
  socket_t listener_ = INVALID_SOCKET;
  std::atomic<bool> released_ = false;
  std::jthread thread_;
};

LoopbackServer::LoopbackServer(const std::optional<Certificate>& certificate)
    : impl_(std::make_unique<Impl>(certificate)) {}

LoopbackServer::~LoopbackServer() = default;

std::string LoopbackServer::Url(std::string_view path) const {
  return impl_->origin + std::string(path);
}

void LoopbackServer::On(std::string path, Handler handler) {
  const std::scoped_lock lock(impl_->mutex);
  impl_->handlers[std::move(path)] = std::move(handler);
}

void LoopbackServer::On(std::string path, Reply reply) {
  On(std::move(path), [reply = std::move(reply)](const Request&) { return reply; });
}

std::vector<Request> LoopbackServer::Requests() const {
  const std::scoped_lock lock(impl_->mutex);
  return impl_->requests;
}

std::vector<Request> LoopbackServer::Requests(std::string_view path) const {
  std::vector<Request> requests = Requests();
  std::erase_if(requests, [path](const Request& request) { return request.path != path; });
  return requests;
}

void LoopbackServer::ReleaseStalls() { impl_->ReleaseStalls(); }

}  // namespace Pexa::StandIn
