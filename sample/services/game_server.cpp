/*
 * Runs a game server on a loopback port, with one thread driving the network. Each accepted client
 * gets a Session, which decodes incoming bytes into frames, hands them to Impl::Receive and writes
 * the replies. Session holds the write queue and the rules for closing and failing, while
 * TcpSession and WebSocketSession supply the transport. Callers on other threads reach the
 * sessions only through work posted to the server's thread; the recorded requests, faults, seeds
 * and handler are shared under a mutex.
 */
#include "services/game_server.h"

#include <atomic>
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
#include <fmt/format.h>

#include "base/error.h"
#include "engine/deployment_settings.h"

namespace Pexa::StandIn {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using error_code = boost::system::error_code;
using Ending = GameServer::Ending;

// The asynchronous write refers to these bytes without copying them, so an entry stays in the
// queue until its write has completed.
struct Pending {
  Bytes bytes;
  bool text = false;
  std::function<void()> done;
};

// What a session needs of its server: the options, the seeds and key schedule of its
// connection, where its requests and faults go, and the count of bytes not yet written.
struct SessionSetup {
  const GameServer::Options* options = nullptr;
  int32_t client_send_seed = 0;
  int32_t client_receive_seed = 0;
  std::vector<int32_t> key_schedule;
  std::function<void(class Session&, const GameFrame&)> receive;
  std::function<void(std::string)> fault;
  std::atomic<size_t>* unwritten = nullptr;
};

// One client's connection: its end of the protocol and its queue of writes. Everything runs on
// the server's thread.
class Session : public std::enable_shared_from_this<Session> {
 public:
  explicit Session(SessionSetup setup)
      : setup_(std::move(setup)),
        wire_(setup_.client_send_seed, setup_.client_receive_seed, setup_.key_schedule) {}
  virtual ~Session() = default;

  // To be called once a shared_ptr owns the session, because the implementations take
  // shared_from_this to stay alive during their operations.
  virtual void Start() = 0;

  // Queues one write, or one message; `done` runs once it is written, or once the connection
  // has gone.
  void Write(Bytes bytes, bool text, std::function<void()> done) {
    // A write that comes too late is dropped, yet its `done` still runs, or a caller waiting for
    // every session would never return.
    if (failed_ || closing_) {
      if (done) done();
      return;
    }
    *setup_.unwritten += bytes.size();
    queue_.push_back({std::move(bytes), text, std::move(done)});
    // The entry being written stays at the front, so a size of 1 means that nothing was in
    // progress. With more entries, the completion of the current write starts the next.
    if (Ready() && queue_.size() == 1) WriteNext();
  }

  // Ends the connection after the queued writes.
  void Close(Ending ending) {
    if (closing_) return;
    closing_ = true;
    ending_ = ending;
    // With writes still queued, the completion of the last one shuts the connection. Before a
    // WebSocket is ready nothing shuts it here; that happens after its first message has gone out.
    // A second Close does not change the ending.
    if (Ready() && queue_.empty()) Shut(ending_);
  }

  // Encodes through this connection's own wire_, built from its own seeds, so frames are packed
  // once for each session.
  Bytes Pack(const std::vector<GameFrame>& frames) {
    Bytes out;
    for (const GameFrame& frame : frames) wire_.Pack(frame, out);
    return out;
  }

 protected:
  using Written = std::function<void(error_code)>;

  // Whether writes may start.
  virtual bool Ready() const = 0;
  // Starts one write and calls `written` when it completes; `next` stays valid until then.
  virtual void WriteOne(const Pending& next, Written written) = 0;
  virtual void Shut(Ending ending) = 0;

  // Writes ahead of anything queued, once the connection is ready.
  void WriteFirst(Bytes bytes, bool text) {
    *setup_.unwritten += bytes.size();
    // Goes ahead of writes that were queued while Ready was false. No write may be in progress
    // here, since the completion handler takes the front entry for its own.
    queue_.push_front({std::move(bytes), text, nullptr});
    WriteNext();
  }

  void WriteNext() {
    writing_ = true;
    // The captured pointer keeps the session alive until the write completes, even if the server
    // has dropped it meanwhile.
    WriteOne(queue_.front(), [self = shared_from_this()](error_code error) {
      self->writing_ = false;
      Pending written = std::move(self->queue_.front());
      self->queue_.pop_front();
      *self->setup_.unwritten -= written.bytes.size();
      // Runs after the byte count has been lowered, so a caller released by it no longer finds
      // these bytes in Unwritten.
      if (written.done) written.done();
      if (error || self->failed_) return self->Fail();
      if (!self->queue_.empty()) {
        self->WriteNext();
      } else if (self->closing_) {
        self->Shut(self->ending_);
      }
    });
  }

  // A client that has gone, or never got through the handshake: nothing more is written to it.
  // A write in progress keeps its bytes until it completes.
  void Fail() {
    failed_ = true;
    // Drops from the back and spares the front entry during a write. With three entries and the
    // first being written, two go now, and the completion handler removes the third. Each dropped
    // entry still reports `done`.
    while (queue_.size() > (writing_ ? 1U : 0U)) {
      Pending dropped = std::move(queue_.back());
      queue_.pop_back();
      *setup_.unwritten -= dropped.bytes.size();
      if (dropped.done) dropped.done();
    }
  }

  // Takes bytes of the client's stream and answers every frame they complete. A stream the
  // server cannot read ends the connection.
  void Feed(ByteView bytes) {
    std::vector<GameFrame> frames;
    try {
      // The whole block is decoded before anything is answered, so if it throws, the frames
      // decoded from the same block get no reply.
      frames = wire_.Feed(bytes);
    } catch (const std::exception& error) {
      setup_.fault(error.what());
      // Queued writes are dropped first, then the socket closes. The reader's next attempt fails
      // on the closed socket, which ends its loop.
      Fail();
      Shut(Ending::StreamEnd);
      return;
    }
    for (const GameFrame& frame : frames) setup_.receive(*this, frame);
  }

  const GameServer::Options& Options() const { return *setup_.options; }
  int32_t SendSeed() const { return setup_.client_send_seed; }
  int32_t ReceiveSeed() const { return setup_.client_receive_seed; }

  std::deque<Pending> queue_;

 private:
  SessionSetup setup_;
  GameWire wire_;
  bool writing_ = false;
  bool failed_ = false;
  bool closing_ = false;
  Ending ending_ = Ending::Graceful;
};

namespace {

// A close frame with the code 1000, as a server sends it: final, unmasked.
constexpr std::array<uint8_t, 4> kCloseFrame = {0x88, 0x02, 0x03, 0xE8};

class TcpSession final : public Session {
 public:
  TcpSession(tcp::socket socket, SessionSetup setup)
      : Session(std::move(setup)), socket_(std::move(socket)) {}

  void Start() override {
    // TCP needs no handshake here, so this frame is written at once. Start runs in the same
    // handler that registers the session, so no pushed frame can get ahead of it.
    Write(GameWire::CertifyFrame(SendSeed(), ReceiveSeed()), false, nullptr);
    Read();
  }

 private:
  bool Ready() const override { return true; }

  void Read() {
    // The handler holds the session while a read is pending. The next read starts only after Feed
    // is done with the buffer, which both share. The client's end of stream arrives as an error.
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

  void Shut(Ending ending) override {
    error_code ignored;
    // The error_code overloads keep a socket that the client has already left from throwing.
    if (ending != Ending::WithoutWaiting) socket_.shutdown(tcp::socket::shutdown_both, ignored);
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
  WebSocketSession(websocket::stream<Stream> stream, SessionSetup setup)
      : Session(std::move(setup)), stream_(std::move(stream)) {
    // Zero lifts Beast's limit on the size of an incoming message.
    stream_.read_message_max(0);
  }

  void Start() override {
    // A plain stream goes straight to the WebSocket handshake; over TLS, the TLS handshake has to
    // succeed first. The choice is made at compile time because a plain tcp_stream has no
    // async_handshake.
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
      // Set before the descriptor is written, and both happen in one handler, so frames queued
      // during the handshake follow the descriptor.
      self->open_ = true;
      // R carries the client's send seed and S its receive seed: with 5 for sending and 9 for
      // receiving the text is "send_pk?=8&R=5&S=9". A descriptor in the options replaces it whole.
      const std::string descriptor = self->Options().descriptor.value_or(
          fmt::format("send_pk?=8&R={}&S={}", self->SendSeed(), self->ReceiveSeed()));
      self->WriteFirst(ToBytes(descriptor), true);
      self->Read();
    });
  }

  void Read() {
    stream_.async_read(buffer_, [self = Self()](error_code error, size_t) {
      if (error) return self->Fail();
      const auto data = self->buffer_.cdata();
      self->Feed(ByteView(static_cast<const uint8_t*>(data.data()), data.size()));
      // Only after Feed, which reads straight from this buffer. Without it the next message would
      // be appended and the old bytes fed again.
      self->buffer_.consume(self->buffer_.size());
      self->Read();
    });
  }

  void WriteOne(const Pending& next, Written written) override {
    // The stream keeps this mode for the message started next. It is set anew each time because
    // the descriptor is text and game frames are binary.
    stream_.text(next.text);
    stream_.async_write(
        asio::buffer(next.bytes),
        [written = std::move(written)](error_code error, size_t) { written(error); });
  }

  void Shut(Ending ending) override {
    switch (ending) {
      case Ending::Graceful:
        // Completes the closing handshake with the client; the empty handler is there to hold the
        // session until then.
        stream_.async_close(websocket::close_code::normal, [self = Self()](error_code) {});
        break;
      case Ending::WithoutWaiting:
        // Past the stream's own state: the socket goes as soon as the frame is out.
        asio::async_write(stream_.next_layer(), asio::buffer(kCloseFrame),
                          [self = Self()](error_code, size_t) { self->CloseSocket(); });
        break;
      case Ending::StreamEnd:
        // No close frame is sent, so the client sees the stream break off.
        CloseSocket();
        break;
    }
  }

  void CloseSocket() {
    error_code ignored;
    // Reaches the TCP socket beneath the WebSocket and, where there is one, the TLS layer.
    beast::get_lowest_layer(stream_).socket().close(ignored);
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
  explicit Impl(Options options)
      : options_(std::move(options)),
        key_schedule_(options_.key_schedule.value_or(Engine::Settings().keyScheduleAddends)),
        seeds_{options_.client_send_seed, options_.client_receive_seed} {
    if (options_.certificate) {
      tls_.use_certificate_chain_file(options_.certificate->certificate.string());
      tls_.use_private_key_file(options_.certificate->key.string(), asio::ssl::context::pem);
    }
    acceptor_.open(tcp::v4());
    // Port 0 lets the system choose a free one, which Port() reads back.
    acceptor_.bind({asio::ip::make_address_v4("127.0.0.1"), 0});
    acceptor_.listen();
    // Must come before the thread starts: io_.run() returns as soon as it has no work, and this
    // pending accept is its first.
    Accept();
    thread_ = std::jthread([this] { io_.run(); });
  }

  ~Impl() {
    // Pending handlers are abandoned, not run. The join then makes sure that no handler still uses
    // the members when they are destroyed.
    io_.stop();
    thread_.join();
  }

  int32_t Port() const { return acceptor_.local_endpoint().port(); }

  void OnRequest(Handler handler) {
    const std::scoped_lock lock(mutex_);
    handler_ = std::move(handler);
  }

  void SetSeeds(int32_t send, int32_t receive) {
    const std::scoped_lock lock(mutex_);
    seeds_ = {send, receive};
  }

  std::vector<GameFrame> Requests() const {
    const std::scoped_lock lock(mutex_);
    return requests_;
  }

  int Connections() const {
    const std::scoped_lock lock(mutex_);
    return connections_;
  }

  std::vector<std::string> Faults() const {
    const std::scoped_lock lock(mutex_);
    return faults_;
  }

  size_t Unwritten() const { return unwritten_; }

  // Queues what `pack` makes for every session on the server's thread; with `wait`, returns once
  // all of it is written.
  void WriteAll(std::function<Bytes(Session&)> pack, bool wait) {
    // Shared, because without `wait` this method returns while the writes are still going on.
    auto written = std::make_shared<std::promise<void>>();
    std::future<void> all = written->get_future();
    asio::post(io_, [this, pack = std::move(pack), written] {
      auto left = std::make_shared<size_t>(sessions_.size());
      // Without sessions no `done` would ever run, so the promise is kept here. With two sessions
      // the count goes from 2 to 1 to 0, and the last one sets it. Only the server's thread
      // touches the count, so it needs no lock.
      if (*left == 0) written->set_value();
      for (const auto& session : sessions_) {
        session->Write(pack(*session), false, [left, written] {
          if (--*left == 0) written->set_value();
        });
      }
    });
    // Never wait from a request handler: it runs on the server's thread, which would then wait for
    // itself.
    if (wait) all.wait();
  }

  void CloseConnections(Ending ending) {
    std::promise<void> done;
    // Capturing by reference works because the method waits for this block to run. It returns once
    // the closing has begun, not when it is complete.
    asio::post(io_, [&] {
      for (const auto& session : sessions_) session->Close(ending);
      // Sessions with operations pending live on through their handlers until those complete.
      sessions_.clear();
      done.set_value();
    });
    done.get_future().wait();
  }

 private:
  void Accept() {
    acceptor_.async_accept([this](error_code error, tcp::socket socket) {
      // Accept is not called again after an error, so the server takes no further clients.
      if (error) return;
      // Turns off Nagle's delay, so small frames leave at once.
      socket.set_option(tcp::no_delay(true));
      SessionSetup setup{
          .options = &options_,
          .key_schedule = key_schedule_,
          .receive = [this](Session& from, const GameFrame& request) { Receive(from, request); },
          .fault =
              [this](std::string fault) {
                const std::scoped_lock lock(mutex_);
                faults_.push_back(std::move(fault));
              },
          .unwritten = &unwritten_};
      {
        // The seeds are copied at the moment of the connection, so SetSeeds affects later clients
        // only.
        const std::scoped_lock lock(mutex_);
        ++connections_;
        setup.client_send_seed = seeds_.first;
        setup.client_receive_seed = seeds_.second;
      }
      std::shared_ptr<Session> session;
      if (options_.transport == Transport::Tcp) {
        session = std::make_shared<TcpSession>(std::move(socket), std::move(setup));
      } else if (options_.certificate) {
        using Stream = beast::ssl_stream<beast::tcp_stream>;
        session = std::make_shared<WebSocketSession<Stream>>(
            websocket::stream<Stream>(beast::tcp_stream(std::move(socket)), tls_),
            std::move(setup));
      } else {
        session = std::make_shared<WebSocketSession<beast::tcp_stream>>(
            websocket::stream<beast::tcp_stream>(std::move(socket)), std::move(setup));
      }
      // The entry stays after the client has gone, until CloseConnections; pushes to it then
      // report done without writing.
      sessions_.push_back(session);
      session->Start();
      Accept();
    });
  }

  void Receive(Session& from, const GameFrame& request) {
    Handler handler;
    {
      const std::scoped_lock lock(mutex_);
      // Recorded before any reply is sent, so a client that has its reply can rely on finding the
      // request in Requests().
      requests_.push_back(request);
      // Copied so that it runs without the lock and may itself call Requests or SetSeeds.
      handler = handler_;
    }
    // Without a handler the request is sent back as its own reply; a handler that gives an empty
    // list sends nothing.
    std::vector<GameFrame> replies = handler ? handler(request) : std::vector<GameFrame>{request};
    if (!replies.empty()) from.Write(from.Pack(replies), false, nullptr);
  }

  const Options options_;
  const std::vector<int32_t> key_schedule_;
  // Before the context, whose pending handlers hold sessions that use it.
  asio::ssl::context tls_{asio::ssl::context::tls_server};
  // Declared before io_, as options_ is, because sessions held by its pending handlers point to
  // both.
  std::atomic<size_t> unwritten_ = 0;
  asio::io_context io_{1};
  tcp::acceptor acceptor_{io_};
  std::vector<std::shared_ptr<Session>> sessions_;  // server's thread

  mutable std::mutex mutex_;
  Handler handler_;
  std::pair<int32_t, int32_t> seeds_;
  std::vector<GameFrame> requests_;
  std::vector<std::string> faults_;
  int connections_ = 0;

  // The last member, so everything the thread uses exists before it starts.
  std::jthread thread_;
};

GameServer::GameServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

GameServer::~GameServer() = default;

int32_t GameServer::Port() const { return impl_->Port(); }

void GameServer::OnRequest(Handler handler) { impl_->OnRequest(std::move(handler)); }

void GameServer::SetSeeds(int32_t client_send_seed, int32_t client_receive_seed) {
  impl_->SetSeeds(client_send_seed, client_receive_seed);
}

std::vector<GameFrame> GameServer::Requests() const { return impl_->Requests(); }

int GameServer::Connections() const { return impl_->Connections(); }

std::vector<std::string> GameServer::Faults() const { return impl_->Faults(); }

void GameServer::Push(const std::vector<GameFrame>& frames, bool wait) {
  // The closure takes a copy of the frames, since without `wait` it may run after the caller's are
  // gone.
  impl_->WriteAll([frames](Session& session) { return session.Pack(frames); }, wait);
}

void GameServer::PushBytes(ByteView bytes, bool wait) {
  // The view is copied into owned bytes for the same reason. They go out as they are, without
  // packing, and identical for each session.
  impl_->WriteAll([bytes = ToBytes(bytes)](Session&) { return bytes; }, wait);
}

size_t GameServer::Unwritten() const { return impl_->Unwritten(); }

void GameServer::CloseConnections(Ending ending) { impl_->CloseConnections(ending); }

}  // namespace Pexa::StandIn
