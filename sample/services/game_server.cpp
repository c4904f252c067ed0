#include "services/game_server.h"

#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "base/error.h"
#include "core/bytes_utils.h"
#include "net/frame_codec.h"

namespace Pexa::StandIn {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using error_code = boost::system::error_code;

namespace {

Bytes Seeds(int32_t first, int32_t second) {
  Bytes body(8);
  QuolvanCore::BytesUtils::WriteInt(first, body, 0);
  QuolvanCore::BytesUtils::WriteInt(second, body, 4);
  return body;
}

}  // namespace

struct Pending {
  Bytes bytes;
  bool text = false;
  std::function<void()> done;
};

// One client's connection: its codec, its frame reassembly, and its queue of writes. Everything
// runs on the server's thread.
class Session : public std::enable_shared_from_this<Session> {
 public:
  using Receiver = std::function<void(Session&, const GameFrame&)>;

  Session(const GameServer::Options& options, Receiver receiver)
      : options_(options), receiver_(std::move(receiver)) {
    // The server sends with the client's receive seed and reads with its send seed.
    codec_.Certify(Seeds(options.client_receive_seed, options.client_send_seed));
  }
  virtual ~Session() = default;

  virtual void Start() = 0;

  // Queues one write, or one message; `done` runs once it is written, or once the connection
  // has gone.
  void Write(Bytes bytes, bool text, std::function<void()> done) {
    if (failed_) {
      if (done) done();
      return;
    }
    queue_.push_back({std::move(bytes), text, std::move(done)});
    if (Ready() && queue_.size() == 1) WriteNext();
  }

  // Closes after the queued writes.
  void Close() {
    closing_ = true;
    if (Ready() && queue_.empty()) Shut();
  }

  Bytes Pack(const std::vector<GameFrame>& frames) {
    Bytes out;
    for (const GameFrame& frame : frames) {
      const ByteView packed = codec_.Pack(frame.payload, frame.cmd, frame.number, frame.scrambled,
                                          frame.checksummed, frame.compressed);
      out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
  }

 protected:
  using Written = std::function<void(error_code)>;

  // Whether writes may start.
  virtual bool Ready() const = 0;
  virtual void WriteOne(const Pending& next, Written written) = 0;
  virtual void Shut() = 0;

  void WriteNext() {
    writing_ = true;
    WriteOne(queue_.front(), [self = shared_from_this()](error_code error) {
      self->writing_ = false;
      if (auto done = std::move(self->queue_.front().done)) done();
      self->queue_.pop_front();
      if (error || self->failed_) return self->Fail();
      if (!self->queue_.empty()) {
        self->WriteNext();
      } else if (self->closing_) {
        self->Shut();
      }
    });
  }

  // A client that has gone, or never got through the handshake: nothing more is written to it.
  // A write in progress keeps its bytes until it completes.
  void Fail() {
    failed_ = true;
    while (queue_.size() > (writing_ ? 1U : 0U)) {
      const std::function<void()> done = std::move(queue_.back().done);
      queue_.pop_back();
      if (done) done();
    }
  }

  // Takes bytes of the client's stream and decodes every frame they complete.
  void Feed(ByteView bytes) {
    incoming_.insert(incoming_.end(), bytes.begin(), bytes.end());
    size_t used = 0;
    while (incoming_.size() - used >= Net::kHeadLength) {
      const auto length = static_cast<size_t>(
          QuolvanCore::BytesUtils::ReadInt(incoming_, static_cast<int32_t>(used)));
      if (incoming_.size() - used - Net::kHeadLength < length) break;
      const auto body = ByteView(incoming_).subspan(used + Net::kHeadLength, length);
      const uint8_t flags = body.size() > 4 ? body[4] : 0;
      QuolvanCore::ByteBuffer buffer{ToBytes(body)};
      Net::Message message = codec_.UnPack(buffer);
      receiver_(*this, {.cmd = message.cmd,
                        .number = message.number,
                        .payload = message.payload.value_or(Bytes()),
                        .scrambled = (flags & Net::kScrambled) != 0,
                        .checksummed = (flags & Net::kChecksummed) != 0,
                        .compressed = (flags & Net::kCompressed) != 0});
      used += Net::kHeadLength + length;
    }
    incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<ptrdiff_t>(used));
  }

  const GameServer::Options& options_;
  std::deque<Pending> queue_;

 private:
  Receiver receiver_;
  Net::FrameCodec codec_;
  Bytes incoming_;
  bool writing_ = false;
  bool failed_ = false;
  bool closing_ = false;
};

namespace {

class TcpSession final : public Session {
 public:
  TcpSession(tcp::socket socket, const GameServer::Options& options, Receiver receiver)
      : Session(options, std::move(receiver)), socket_(std::move(socket)) {}

  void Start() override {
    Bytes certify(4);
    QuolvanCore::BytesUtils::WriteInt(8, certify, 0);
    const Bytes seeds = Seeds(options_.client_send_seed, options_.client_receive_seed);
    certify.insert(certify.end(), seeds.begin(), seeds.end());
    Write(std::move(certify), false, nullptr);
    Read();
  }

 private:
  bool Ready() const override { return true; }

  void Read() {
    socket_.async_read_some(asio::buffer(buffer_), [self = Self()](error_code error, size_t count) {
      if (error) return self->Fail();
      self->Feed(ByteView(self->buffer_).first(count));
      self->Read();
    });
  }

  void WriteOne(const Pending& next, Written written) override {
    asio::async_write(socket_, asio::buffer(next.bytes),
                      [written = std::move(written)](error_code error, size_t) { written(error); });
  }

  void Shut() override {
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  std::shared_ptr<TcpSession> Self() {
    return std::static_pointer_cast<TcpSession>(shared_from_this());
  }

  tcp::socket socket_;
  std::array<uint8_t, 16 * 1024> buffer_{};
};

template <class Stream>
class WebSocketSession final : public Session {
 public:
  WebSocketSession(websocket::stream<Stream> stream, const GameServer::Options& options,
                   Receiver receiver)
      : Session(options, std::move(receiver)), stream_(std::move(stream)) {}

  void Start() override {
    if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
      Accept();
    } else {
      stream_.next_layer().async_handshake(asio::ssl::stream_base::server,
                                           [self = Self()](error_code error) {
                                             if (error) return self->Fail();
                                             self->Accept();
                                           });
    }
  }

 private:
  bool Ready() const override { return open_; }

  void Accept() {
    stream_.async_accept([self = Self()](error_code error) {
      if (error) return self->Fail();
      self->open_ = true;
      const std::string descriptor = self->options_.descriptor.value_or(
          fmt::format("send_pk?=8&R={}&S={}", self->options_.client_send_seed,
                      self->options_.client_receive_seed));
      self->queue_.push_front({ToBytes(descriptor), true, nullptr});
      self->WriteNext();
      self->Read();
    });
  }

  void Read() {
    stream_.async_read(buffer_, [self = Self()](error_code error, size_t) {
      if (error) return self->Fail();
      const auto data = self->buffer_.cdata();
      self->Feed(ByteView(static_cast<const uint8_t*>(data.data()), data.size()));
      self->buffer_.consume(self->buffer_.size());
      self->Read();
    });
  }

  void WriteOne(const Pending& next, Written written) override {
    stream_.text(next.text);
    stream_.async_write(
        asio::buffer(next.bytes),
        [written = std::move(written)](error_code error, size_t) { written(error); });
  }

  void Shut() override {
    stream_.async_close(websocket::close_code::normal, [self = Self()](error_code) {});
  }

  std::shared_ptr<WebSocketSession> Self() {
    return std::static_pointer_cast<WebSocketSession>(shared_from_this());
  }

  websocket::stream<Stream> stream_;
  beast::flat_buffer buffer_;
  bool open_ = false;
};

}  // namespace

class GameServer::Impl {
 public:
  explicit Impl(Options options) : options_(std::move(options)) {
    if (options_.certificate) {
      tls_.use_certificate_chain_file(options_.certificate->certificate.string());
      tls_.use_private_key_file(options_.certificate->key.string(), asio::ssl::context::pem);
    }
    acceptor_.open(tcp::v4());
    acceptor_.bind({asio::ip::make_address_v4("127.0.0.1"), 0});
    acceptor_.listen();
    Accept();
    thread_ = std::jthread([this] { io_.run(); });
  }

  ~Impl() {
    io_.stop();
    thread_.join();
  }

  int32_t Port() const { return acceptor_.local_endpoint().port(); }

  void OnRequest(Handler handler) {
    const std::scoped_lock lock(mutex_);
    handler_ = std::move(handler);
  }

  std::vector<GameFrame> Requests() const {
    const std::scoped_lock lock(mutex_);
    return requests_;
  }

  int Connections() const {
    const std::scoped_lock lock(mutex_);
    return connections_;
  }

  // Runs `write` for every session on the server's thread and waits until all are written.
  void WriteAll(const std::function<Bytes(Session&)>& pack) {
    std::promise<void> written;
    asio::post(io_, [&] {
      auto left = std::make_shared<size_t>(sessions_.size());
      if (*left == 0) written.set_value();
      for (const auto& session : sessions_) {
        session->Write(pack(*session), false, [left, &written] {
          if (--*left == 0) written.set_value();
        });
      }
    });
    written.get_future().wait();
  }

  void CloseConnections() {
    std::promise<void> done;
    asio::post(io_, [&] {
      for (const auto& session : sessions_) session->Close();
      sessions_.clear();
      done.set_value();
    });
    done.get_future().wait();
  }

 private:
  void Accept() {
    acceptor_.async_accept([this](error_code error, tcp::socket socket) {
      if (error) return;
      socket.set_option(tcp::no_delay(true));
      std::shared_ptr<Session> session;
      const auto receiver = [this](Session& from, const GameFrame& request) {
        Receive(from, request);
      };
      if (options_.transport == Transport::Tcp) {
        session = std::make_shared<TcpSession>(std::move(socket), options_, receiver);
      } else if (options_.certificate) {
        using Stream = beast::ssl_stream<beast::tcp_stream>;
        session = std::make_shared<WebSocketSession<Stream>>(
            websocket::stream<Stream>(beast::tcp_stream(std::move(socket)), tls_), options_,
            receiver);
      } else {
        session = std::make_shared<WebSocketSession<beast::tcp_stream>>(
            websocket::stream<beast::tcp_stream>(std::move(socket)), options_, receiver);
      }
      sessions_.push_back(session);
      {
        const std::scoped_lock lock(mutex_);
        ++connections_;
      }
      session->Start();
      Accept();
    });
  }

  void Receive(Session& from, const GameFrame& request) {
    Handler handler;
    {
      const std::scoped_lock lock(mutex_);
      requests_.push_back(request);
      handler = handler_;
    }
    std::vector<GameFrame> replies = handler ? handler(request) : std::vector<GameFrame>{request};
    if (!replies.empty()) from.Write(from.Pack(replies), false, nullptr);
  }

  const Options options_;
  // Before the context, whose pending handlers hold sessions that use it.
  asio::ssl::context tls_{asio::ssl::context::tls_server};
  asio::io_context io_{1};
  tcp::acceptor acceptor_{io_};
  std::vector<std::shared_ptr<Session>> sessions_;  // server's thread

  mutable std::mutex mutex_;
  Handler handler_;
  std::vector<GameFrame> requests_;
  int connections_ = 0;

  std::jthread thread_;
};

GameServer::GameServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

GameServer::~GameServer() = default;

int32_t GameServer::Port() const { return impl_->Port(); }

void GameServer::OnRequest(Handler handler) { impl_->OnRequest(std::move(handler)); }

std::vector<GameFrame> GameServer::Requests() const { return impl_->Requests(); }

int GameServer::Connections() const { return impl_->Connections(); }

void GameServer::Push(const std::vector<GameFrame>& frames) {
  impl_->WriteAll([&frames](Session& session) { return session.Pack(frames); });
}

void GameServer::PushBytes(ByteView bytes) {
  impl_->WriteAll([bytes](Session&) { return ToBytes(bytes); });
}

void GameServer::CloseConnections() { impl_->CloseConnections(); }

}  // namespace Pexa::StandIn
