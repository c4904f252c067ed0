#include "net/tcp_socket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include "base/error.h"
#include "engine/console.h"
#include "net/io_thread.h"

namespace Pexa::WechatGameCore {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

constexpr size_t kReadAhead = 64 * 1024;
constexpr int kCanSendPollMilliseconds = 3;

// The completion of one read, as EndReceive takes it back.
class TcpReceiveResult final : public AsyncResult {
 public:
  using AsyncResult::AsyncResult;

  std::span<uint8_t> buffer;
  size_t count = 0;  // 0 with no failure: the server's stream has ended
  boost::system::error_code failure;
  bool ended = false;  // EndReceive has taken it
};

std::span<uint8_t> Range(std::span<uint8_t> bytes, int32_t offset, int32_t len) {
  if (offset < 0 || len < 0 || static_cast<size_t>(offset) > bytes.size() ||
      bytes.size() - static_cast<size_t>(offset) < static_cast<size_t>(len)) {
    throw RangeError("{} bytes from {} lie outside a buffer of {}", len, offset, bytes.size());
  }
  return bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(len));
}

[[noreturn]] void ThrowClosed() { throw StateError("the TCP socket is closed"); }

[[noreturn]] void ThrowErrno(std::string_view what) {
  throw IoError("{}: {}", what, std::strerror(errno));
}

// Runs a callback of the I/O thread; nothing it throws may leave the thread's handler.
template <class Function>
void Guarded(Function&& action) {
  Engine::LogErrors(std::forward<Function>(action));
}

}  // namespace

// Everything that the I/O thread's handlers and the caller's thread share, under `mutex`. The
// asio socket itself is touched on the I/O thread alone; the caller's thread uses the plain
// descriptor, and only while `closed` is false under the lock, so it is never used after the
// I/O thread has closed it.
class ProxyTcpSocket::Core : public std::enable_shared_from_this<Core> {
 public:
  struct Request {
    std::span<uint8_t> buffer;
    AsyncCallback callback;
    std::any state;
  };

  // `targets` holds at least one address.
  Core(asio::io_context& io, std::vector<tcp::endpoint> targets)
      : endpoint(targets.front()), targets_(std::move(targets)), socket(io) {
    socket.open(endpoint.protocol());
    descriptor = socket.native_handle();
  }

  // Tries each address in turn, so that a host whose first address cannot be reached (an IPv6
  // address on a network without IPv6, say) is still reached through the next one.
  void Connect(std::function<void(bool)> done) {
    asio::post(socket.get_executor(),
               [self = shared_from_this(), done = std::move(done)] { self->TryTarget(0, done); });
  }

  void Receive(Request request) {
    const std::scoped_lock lock(mutex);
    if (closed) ThrowClosed();
    if (request_) throw StateError("a read is already outstanding on this socket");
    request_ = std::move(request);
    if (delivering_) return;  // the running loop takes it
    delivering_ = true;
    asio::post(socket.get_executor(), [self = shared_from_this()] { self->Deliver(); });
  }

  int32_t End(TcpReceiveResult& result) {
    const std::scoped_lock lock(mutex);
    if (result.ended) throw StateError("this read has been ended already");
    result.ended = true;
    if (closed) ThrowClosed();
    if (result.failure) {
      connected = false;
      throw IoError("reading from {} failed: {}", endpoint.address().to_string(),
                    result.failure.message());
    }
    if (result.count == 0) {
      connected = false;
      return 0;
    }
    std::copy_n(ahead_.begin() + static_cast<ptrdiff_t>(begin_), result.count,
                result.buffer.begin());
    begin_ += result.count;
    return static_cast<int32_t>(result.count);
  }

  int32_t Buffered() const { return static_cast<int32_t>(end_ - begin_); }

  // Copies read-ahead bytes into `out`; how many there were.
  size_t TakeBuffered(std::span<uint8_t> out) {
    const size_t count = std::min(out.size(), end_ - begin_);
    std::copy_n(ahead_.begin() + static_cast<ptrdiff_t>(begin_), count, out.begin());
    begin_ += count;
    return count;
  }

  bool Ended() const { return ended_ || failure_; }

  int32_t GetOption(int name) const {
    const std::scoped_lock lock(mutex);
    if (closed) ThrowClosed();
    int value = 0;
    socklen_t size = sizeof value;
    if (::getsockopt(descriptor, SOL_SOCKET, name, &value, &size) != 0) ThrowErrno("getsockopt");
    return value;
  }

  void SetOption(int name, int32_t value) {
    const std::scoped_lock lock(mutex);
    if (closed) ThrowClosed();
    if (::setsockopt(descriptor, SOL_SOCKET, name, &value, sizeof value) != 0) {
      ThrowErrno("setsockopt");
    }
  }

  // Shuts both directions down, which wakes a send or a receive that waits, and tells the server
  // at once. The descriptor stays open.
  void Shutdown() {
    const std::scoped_lock lock(mutex);
    if (closed) ThrowClosed();
    ::shutdown(descriptor, SHUT_RDWR);
  }

  // With send_mutex held. The descriptor itself is closed on the I/O thread.
  void Close() {
    {
      const std::scoped_lock lock(mutex);
      if (closed) ThrowClosed();
      closed = true;
      connected = false;
      request_.reset();
    }
    asio::post(socket.get_executor(), [self = shared_from_this()] {
      boost::system::error_code ignored;
      self->socket.close(ignored);
    });
  }

  tcp::endpoint endpoint;  // the address being tried or connected; changed under both locks
  mutable std::mutex mutex;
  // Sends hold it; Close takes it, so that it never closes under a send.
  std::mutex send_mutex;
  int descriptor = -1;
  bool closed = false;
  bool connected = false;

 private:
  // I/O thread.
  void TryTarget(size_t index, const std::function<void(bool)>& done) {
    socket.async_connect(targets_[index], [self = shared_from_this(), index,
                                           done](boost::system::error_code error) {
      if (error && index + 1 < self->targets_.size() && self->MoveTo(self->targets_[index + 1])) {
        self->TryTarget(index + 1, done);
        return;
      }
      {
        const std::scoped_lock lock(self->mutex);
        if (self->closed) error = asio::error::operation_aborted;
        self->connected = !error;
      }
      Guarded([&] { done(!error); });
    });
  }

  // Opens a fresh socket for another address, unless Close came first. Send_mutex keeps a send
  // from using the old descriptor meanwhile. I/O thread.
  bool MoveTo(const tcp::endpoint& target) {
    const std::scoped_lock lock(send_mutex, mutex);
    if (closed) return false;
    boost::system::error_code error;
    socket.close(error);
    socket.open(target.protocol(), error);
    if (error) return false;
    descriptor = socket.native_handle();
    endpoint = target;
    return true;
  }

  // Completes the parked read from the read-ahead bytes, over and over while the callbacks park
  // the next one and bytes remain; then reads ahead. I/O thread.
  void Deliver() {
    for (;;) {
      std::unique_lock lock(mutex);
      if (closed || !request_) {
        delivering_ = false;
        return;
      }
      TcpReceiveResult result(std::move(request_->state), true);
      result.buffer = request_->buffer;
      if (end_ > begin_) {
        result.count = std::min(end_ - begin_, result.buffer.size());
      } else if (failure_) {
        result.failure = failure_;
      } else if (!ended_) {
        delivering_ = false;
        if (!reading_) ReadAhead();
        return;
      }
      const AsyncCallback callback = std::move(request_->callback);
      request_.reset();
      lock.unlock();
      Guarded([&] { callback(result); });
    }
  }

  // Under the lock, with nothing buffered.
  void ReadAhead() {
    begin_ = end_ = 0;
    reading_ = true;
    socket.async_read_some(
        asio::buffer(ahead_),
        [self = shared_from_this()](boost::system::error_code error, size_t count) {
          std::unique_lock lock(self->mutex);
          self->reading_ = false;
          if (self->closed) return;
          if (error == asio::error::eof) {
            self->ended_ = true;
          } else if (error) {
            self->failure_ = error;
          } else {
            self->end_ += count;
          }
          if (self->delivering_ || !self->request_) return;
          self->delivering_ = true;
          lock.unlock();
          self->Deliver();
        });
  }

  const std::vector<tcp::endpoint> targets_;
  tcp::socket socket;
  Bytes ahead_ = Bytes(kReadAhead);
  size_t begin_ = 0;
  size_t end_ = 0;
  std::optional<Request> request_;
  bool delivering_ = false;  // Deliver runs, or has been posted
  bool reading_ = false;     // a read ahead is outstanding
  bool ended_ = false;       // the server's stream ended after the bytes read ahead
  boost::system::error_code failure_;
};

namespace {

std::vector<tcp::endpoint> Resolve(asio::io_context& io, const std::string& host, int32_t port) {
  if (port < 0 || port > 65535) throw ArgumentError("{} is not a port", port);
  tcp::resolver resolver(io);
  boost::system::error_code error;
  const auto answer = resolver.resolve(host, std::to_string(port), error);
  if (error || answer.empty()) {
    throw IoError("cannot resolve {}: {}", host, error ? error.message() : "no address");
  }
  std::vector<tcp::endpoint> targets;
  for (const auto& entry : answer) targets.push_back(entry.endpoint());
  return targets;
}

}  // namespace

ProxyTcpSocket::ProxyTcpSocket(const std::string& host, int32_t port) {
  asio::io_context& io = Net::IoContext();
  core_ = std::make_shared<Core>(io, Resolve(io, host, port));
}

ProxyTcpSocket::~ProxyTcpSocket() {
  bool closed = false;
  {
    const std::scoped_lock lock(core_->mutex);
    closed = core_->closed;
  }
  if (!closed) Close();
}

std::string ProxyTcpSocket::Address() const {
  const std::scoped_lock lock(core_->mutex);
  return core_->endpoint.address().to_string();
}

int32_t ProxyTcpSocket::Port() const {
  const std::scoped_lock lock(core_->mutex);
  return core_->endpoint.port();
}

int32_t ProxyTcpSocket::SendBufferSize() const { return core_->GetOption(SO_SNDBUF); }
void ProxyTcpSocket::SetSendBufferSize(int32_t value) { core_->SetOption(SO_SNDBUF, value); }
int32_t ProxyTcpSocket::ReceiveBufferSize() const { return core_->GetOption(SO_RCVBUF); }
void ProxyTcpSocket::SetReceiveBufferSize(int32_t value) { core_->SetOption(SO_RCVBUF, value); }

bool ProxyTcpSocket::Connected() const {
  const std::scoped_lock lock(core_->mutex);
  return core_->connected;
}

int32_t ProxyTcpSocket::Available() const {
  const std::scoped_lock lock(core_->mutex);
  if (core_->closed) ThrowClosed();
  int waiting = 0;
  if (::ioctl(core_->descriptor, FIONREAD, &waiting) != 0) waiting = 0;
  return core_->Buffered() + waiting;
}

void ProxyTcpSocket::BeginConnect(std::function<void()> onSucceed, std::function<void()> onFail) {
  {
    const std::scoped_lock lock(core_->mutex);
    if (core_->closed) ThrowClosed();
  }
  core_->Connect([onSucceed = std::move(onSucceed), onFail = std::move(onFail)](bool connected) {
    const auto& callback = connected ? onSucceed : onFail;
    if (callback) callback();
  });
}

void ProxyTcpSocket::BeginConnect(AsyncCallback callback, std::any state) {
  {
    const std::scoped_lock lock(core_->mutex);
    if (core_->closed) ThrowClosed();
  }
  core_->Connect([callback = std::move(callback), state = std::move(state)](bool) {
    AsyncResult result(state, true);
    if (callback) callback(result);
  });
}

void ProxyTcpSocket::Send(ByteView data) {
  Send(data, 0, static_cast<int32_t>(data.size()), SocketFlags::None);
}

void ProxyTcpSocket::Send(ByteView data, int32_t offset, int32_t len, SocketFlags /*flags*/) {
  const std::scoped_lock send_lock(core_->send_mutex);
  int descriptor = -1;
  {
    const std::scoped_lock lock(core_->mutex);
    if (core_->closed) ThrowClosed();
    descriptor = core_->descriptor;
  }
  // Close waits for send_mutex, so the descriptor stays open while this runs.
  auto rest =
      ByteView(Range(std::span(const_cast<uint8_t*>(data.data()), data.size()), offset, len));
  while (!rest.empty()) {
    const ssize_t sent = ::send(descriptor, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (sent >= 0) {
      rest = rest.subspan(static_cast<size_t>(sent));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd writable{.fd = descriptor, .events = POLLOUT, .revents = 0};
      ::poll(&writable, 1, -1);
    } else if (errno != EINTR) {
      const int error = errno;
      const std::scoped_lock lock(core_->mutex);
      core_->connected = false;
      throw IoError("sending to {} failed: {}", core_->endpoint.address().to_string(),
                    std::strerror(error));
    }
  }
}

void ProxyTcpSocket::Receive(std::span<uint8_t> bytes, int32_t offset, int32_t len,
                             SocketFlags /*flags*/) {
  const std::span<uint8_t> range = Range(bytes, offset, len);
  const std::scoped_lock send_lock(core_->send_mutex);
  int descriptor = -1;
  {
    const std::scoped_lock lock(core_->mutex);
    if (core_->closed) ThrowClosed();
    if (range.empty() || core_->TakeBuffered(range) > 0) return;
    descriptor = core_->descriptor;
  }
  for (;;) {
    pollfd readable{.fd = descriptor, .events = POLLIN, .revents = 0};
    ::poll(&readable, 1, -1);
    const ssize_t got = ::recv(descriptor, range.data(), range.size(), MSG_DONTWAIT);
    if (got >= 0) return;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ThrowErrno("recv");
  }
}

void ProxyTcpSocket::BeginReceive(std::span<uint8_t> buffer, int32_t offset, int32_t size,
                                  SocketFlags /*flags*/, AsyncCallback callback, std::any state) {
  // A count of 0 stands for the end of the stream.
  if (size < 1) throw ArgumentError("a read needs room for at least one byte");
  core_->Receive({Range(buffer, offset, size), std::move(callback), std::move(state)});
}

int32_t ProxyTcpSocket::EndReceive(AsyncResult& asyncResult) {
  auto* result = dynamic_cast<TcpReceiveResult*>(&asyncResult);
  if (!result) throw ArgumentError("the result is not of a read on a TCP socket");
  return core_->End(*result);
}

bool ProxyTcpSocket::CanSendMessage() {
  // Send_mutex keeps Close from closing the descriptor during the poll.
  const std::scoped_lock send_lock(core_->send_mutex);
  int descriptor = -1;
  {
    const std::scoped_lock lock(core_->mutex);
    if (core_->closed || core_->Buffered() > 0 || core_->Ended()) return false;
    descriptor = core_->descriptor;
  }
  pollfd readable{.fd = descriptor, .events = POLLIN, .revents = 0};
  const int ready = ::poll(&readable, 1, kCanSendPollMilliseconds);
  return ready == 0;
}

void ProxyTcpSocket::Close() {
  core_->Shutdown();
  const std::scoped_lock send_lock(core_->send_mutex);
  core_->Close();
}

}  // namespace Pexa::WechatGameCore
