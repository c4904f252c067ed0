// The only file of the net library that includes Beast, which is slow to compile.
#include "net/web_socket_client.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/ssl.h>

#include "base/error.h"
#include "engine/deployment_settings.h"
#include "engine/runtime.h"
#include "net/frame_codec.h"
#include "net/io_thread.h"

namespace Pexa::Net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using error_code = boost::system::error_code;

namespace {

struct Target {
  bool secure = false;
  std::string host;
  std::string port;
  std::string path = "/";
};

Target Parse(std::string_view url) {
  Target target;
  if (url.starts_with("wss://")) {
    target.secure = true;
    url.remove_prefix(6);
  } else if (url.starts_with("ws://")) {
    url.remove_prefix(5);
  } else {
    throw ArgumentError("{} is not a WebSocket address", url);
  }
  const size_t slash = url.find('/');
  if (slash != std::string_view::npos) {
    target.path = url.substr(slash);
    url = url.substr(0, slash);
  }
  const size_t colon = url.rfind(':');
  const bool bracketed = url.starts_with('[');
  if (colon == std::string_view::npos || (bracketed && url[colon - 1] != ']')) {
    target.port = target.secure ? "443" : "80";
  } else {
    target.port = url.substr(colon + 1);
    url = url.substr(0, colon);
  }
  if (bracketed && url.ends_with(']')) url = url.substr(1, url.size() - 2);
  if (url.empty() || target.port.empty()) throw ArgumentError("the WebSocket address has no host");
  target.host = url;
  return target;
}

// The most one message may hold: one frame of the largest size, with its length field.
size_t MessageLimit() { return MaxFrameBytes() + static_cast<size_t>(kHeadLength); }

// What one read from the network takes at most, so that a message above the limit is refused
// before much more of it is held.
constexpr size_t kReadChunk = 64 * 1024;

// While more than this waits unread, or more than a waiting read needs, the client stops reading
// from the network, and the server's sends back up as they would over TCP.
constexpr size_t kUnreadBound = 1 << 20;

bool IsAddress(const std::string& host) {
  error_code error;
  asio::ip::make_address(host, error);
  return !error;
}

// How an open connection ends when the server closes it: the closing handshake, the end of the
// stream, or a reset when the server went without waiting for the client's answer. None is an
// error: what came before is still read.
bool IsClose(const error_code& error) {
  return error == websocket::error::closed || error == asio::error::eof ||
         error == beast::http::error::end_of_stream ||
         error == asio::ssl::error::stream_truncated || error == asio::error::connection_reset ||
         error == asio::error::connection_aborted || error == asio::error::broken_pipe ||
         error == asio::error::not_connected;
}

}  // namespace

struct WebSocketClient::Events {
  Handlers handlers;
};

// The connection on the I/O thread. Its events go to the main thread through Engine::Post, and
// are dropped there once the client has let go of its Events.
class WebSocketClient::Connection : public std::enable_shared_from_this<Connection> {
 public:
  explicit Connection(std::weak_ptr<Events> events) : events_(std::move(events)) {}
  virtual ~Connection() = default;

  // These four run on the I/O thread.
  virtual void Start() = 0;
  virtual void Write(Bytes data, bool text) = 0;
  virtual void Close() = 0;
  // Reads on after a pause.
  virtual void Resume() = 0;

  // Main thread.
  void Backlog(size_t unread, size_t wanted) {
    const std::scoped_lock lock(flow_mutex_);
    unread_ = unread;
    wanted_ = wanted;
    ResumeIfRoom();
  }

 protected:
  // A message of `size` bytes has been read and posted; whether the next may be read now. Else
  // reading pauses until the main thread has taken enough. I/O thread.
  bool MayReadOn(size_t size) {
    const std::scoped_lock lock(flow_mutex_);
    in_transit_ += size;
    paused_ = Over();
    return !paused_;
  }
  template <class Action>
  void Notify(Action action) {
    Engine::Post([events = events_, action = std::move(action)] {
      if (const std::shared_ptr<Events> live = events.lock()) action(*live);
    });
  }

  void NotifyOpen() {
    Notify([](Events& events) {
      if (events.handlers.open) events.handlers.open();
    });
  }

  void NotifyError(const error_code& error) { NotifyError(error.message()); }

  void NotifyError(std::string message) {
    Notify([message = std::move(message)](Events& events) {
      if (events.handlers.error) events.handlers.error(message);
    });
  }

  void NotifyClose() {
    Notify([](Events& events) {
      if (events.handlers.close) events.handlers.close();
    });
  }

  // The handler reports the backlog that the message leaves; then the message no longer counts
  // as in transit.
  void NotifyMessage(Bytes data, bool text) {
    Engine::Post([events = events_, self = weak_from_this(), data = std::move(data), text] {
      if (const std::shared_ptr<Events> live = events.lock(); live && live->handlers.message) {
        live->handlers.message(data, text);
      }
      if (const std::shared_ptr<Connection> connection = self.lock()) {
        const std::scoped_lock lock(connection->flow_mutex_);
        connection->in_transit_ -= data.size();
        connection->ResumeIfRoom();
      }
    });
  }

 private:
  bool Over() const { return in_transit_ + unread_ > std::max(kUnreadBound, wanted_); }

  // With flow_mutex_ held.
  void ResumeIfRoom() {
    if (!paused_ || Over()) return;
    paused_ = false;
    asio::post(IoContext(), [self = shared_from_this()] { self->Resume(); });
  }

  std::weak_ptr<Events> events_;

  std::mutex flow_mutex_;
  size_t in_transit_ = 0;  // read and posted, not yet handed to the handler
  size_t unread_ = 0;      // handed over and not yet read, as the reader last said
  size_t wanted_ = 0;      // what the reader's waiting read needs
  bool paused_ = false;    // no read from the network is outstanding because of the backlog
};

namespace {

template <class Stream>
class StreamConnection final : public WebSocketClient::Connection {
 public:
  // `tls` is null over plain TCP; the stream's layers are made from `layer`.
  template <class... Layer>
  StreamConnection(std::weak_ptr<WebSocketClient::Events> events, Target target,
                   std::shared_ptr<asio::ssl::context> tls, Layer&&... layer)
      : Connection(std::move(events)),
        target_(std::move(target)),
        tls_(std::move(tls)),
        resolver_(IoContext()),
        ws_(std::forward<Layer>(layer)...) {}

  void Start() override {
    resolver_.async_resolve(target_.host, target_.port,
                            [self = Self()](error_code error, tcp::resolver::results_type found) {
                              if (error) return self->Fail(error);
                              self->Connect(found);
                            });
  }

  void Write(Bytes data, bool text) override {
    if (closing_) return;
    queue_.push_back({std::move(data), text});
    if (open_ && queue_.size() == 1) WriteNext();
  }

  void Close() override {
    if (closing_) return;
    closing_ = true;
    if (open_ && queue_.empty()) {
      ws_.async_close(websocket::close_code::normal, [self = Self()](error_code) {});
    } else if (!open_) {
      resolver_.cancel();
      error_code ignored;
      beast::get_lowest_layer(ws_).socket().close(ignored);
    }
  }

 private:
  struct Outgoing {
    Bytes data;
    bool text = false;
  };

  std::shared_ptr<StreamConnection> Self() {
    return std::static_pointer_cast<StreamConnection>(shared_from_this());
  }

  void Connect(const tcp::resolver::results_type& found) {
    beast::get_lowest_layer(ws_).async_connect(
        found, [self = Self()](error_code error, const tcp::endpoint&) {
          if (error) return self->Fail(error);
          beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true));
          self->SecureThenUpgrade();
        });
  }

  void SecureThenUpgrade() {
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      Upgrade();
    } else {
      auto& tls = ws_.next_layer();
      // Servers that host several names pick the certificate by this; addresses take none.
      if (!IsAddress(target_.host) &&
          !SSL_set_tlsext_host_name(tls.native_handle(), target_.host.c_str())) {
        return Fail(
            error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()));
      }
      tls.set_verify_mode(asio::ssl::verify_peer);
      tls.set_verify_callback(asio::ssl::host_name_verification(target_.host));
      tls.async_handshake(asio::ssl::stream_base::client, [self = Self()](error_code error) {
        if (error) return self->Fail(error);
        self->Upgrade();
      });
    }
  }

  void Upgrade() {
    // The handshake may take as long as a connect; an open connection waits for ever.
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    // The client holds messages to its own limit, as it reads them.
    ws_.read_message_max(0);
    ws_.async_handshake(target_.host + ":" + target_.port, target_.path,
                        [self = Self()](error_code error) {
                          if (error) return self->Fail(error);
                          self->open_ = true;
                          self->NotifyOpen();
                          if (self->closing_) {
                            self->closing_ = false;
                            return self->Close();
                          }
                          if (!self->queue_.empty()) self->WriteNext();
                          self->Read();
                        });
  }

  void Resume() override {
    if (!ended_ && !closing_) Read();
  }

  void Read() {
    ws_.async_read_some(buffer_, kReadChunk, [self = Self()](error_code error, size_t) {
      if (error) return self->Ended(error);
      if (self->buffer_.size() > MessageLimit()) return self->Refuse();
      if (!self->ws_.is_message_done()) return self->Read();
      const auto data = self->buffer_.cdata();
      const auto* begin = static_cast<const uint8_t*>(data.data());
      Bytes message(begin, begin + data.size());
      self->buffer_.consume(self->buffer_.size());
      const size_t size = message.size();
      self->NotifyMessage(std::move(message), self->ws_.got_text());
      if (self->MayReadOn(size)) self->Read();
    });
  }

  // A message above the limit ends the connection as an error.
  void Refuse() {
    ended_ = true;
    NotifyError(fmt::format(
        "the server sent a message above the limit of {} bytes (maxFrameBytes and a length field)",
        MessageLimit()));
    error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  void WriteNext() {
    ws_.text(queue_.front().text);
    ws_.async_write(asio::buffer(queue_.front().data), [self = Self()](error_code error, size_t) {
      self->queue_.pop_front();
      if (error) return self->Ended(error);
      if (!self->queue_.empty()) {
        self->WriteNext();
      } else if (self->closing_) {
        self->ws_.async_close(websocket::close_code::normal, [self](error_code) {});
      }
    });
  }

  void Ended(const error_code& error) {
    if (ended_) return;
    ended_ = true;
    if (closing_ || error == asio::error::operation_aborted) return;
    if (IsClose(error)) {
      NotifyClose();
    } else {
      NotifyError(error);
    }
  }

  void Fail(const error_code& error) {
    if (closing_ || ended_) return;
    ended_ = true;
    NotifyError(error);
  }

  const Target target_;
  const std::shared_ptr<asio::ssl::context> tls_;  // outlives the stream that uses it
  tcp::resolver resolver_;
  websocket::stream<Stream> ws_;
  beast::flat_buffer buffer_;
  std::deque<Outgoing> queue_;
  bool open_ = false;
  bool closing_ = false;
  bool ended_ = false;
};

std::shared_ptr<asio::ssl::context> TlsContext() {
  auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
  const std::string& ca_file = Engine::Settings().caFile;
  error_code error;
  if (ca_file.empty()) {
    context->set_default_verify_paths(error);
  } else {
    context->load_verify_file(ca_file, error);
  }
  if (error) throw IoError("cannot load the certificates to trust: {}", error.message());
  return context;
}

}  // namespace

WebSocketClient::WebSocketClient(std::string url) : url_(std::move(url)) { Parse(url_); }

WebSocketClient::~WebSocketClient() { CloseAsync(); }

void WebSocketClient::ConnectAsync(Handlers handlers) {
  if (events_ || connection_) throw StateError("the WebSocket client is connecting already");
  Target target = Parse(url_);
  events_ = std::make_shared<Events>(Events{std::move(handlers)});
  if (target.secure) {
    std::shared_ptr<asio::ssl::context> tls = TlsContext();
    asio::ssl::context& context = *tls;
    connection_ = std::make_shared<StreamConnection<beast::ssl_stream<beast::tcp_stream>>>(
        events_, std::move(target), std::move(tls), IoContext(), context);
  } else {
    connection_ = std::make_shared<StreamConnection<beast::tcp_stream>>(events_, std::move(target),
                                                                        nullptr, IoContext());
  }
  asio::post(IoContext(), [connection = connection_] { connection->Start(); });
}

void WebSocketClient::Send(Bytes data, bool text) {
  if (!connection_) return;
  asio::post(IoContext(), [connection = connection_, data = std::move(data), text]() mutable {
    connection->Write(std::move(data), text);
  });
}

void WebSocketClient::Backlog(size_t unread, size_t wanted) {
  if (connection_) connection_->Backlog(unread, wanted);
}

void WebSocketClient::CloseAsync() {
  events_.reset();
  if (!connection_) return;
  if (Engine::IsRunning()) {
    asio::post(IoContext(), [connection = std::move(connection_)] { connection->Close(); });
  }
  connection_.reset();
}

}  // namespace Pexa::Net
