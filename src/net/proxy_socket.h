// The socket that a game-server link talks through. A link never opens a connection itself: it
// asks the socket maker that the script side installs for one, with the server's host and port,
// and from then on connects, sends, reads and closes through this interface alone. So the link
// and its frame codec are the same over TCP and over WebSocket.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "base/bytes.h"

namespace Pexa {

enum class SocketFlags : int32_t { None = 0 };
enum class SocketShutdown { Receive, Send, Both };

// What a socket hands to a completion callback, carrying the caller's state.
class AsyncResult {
 public:
  AsyncResult() = default;
  AsyncResult(std::any state, bool completed)
      : AsyncState(std::move(state)), IsCompleted(completed) {}
  virtual ~AsyncResult() = default;

  std::any AsyncState;
  bool IsCompleted = true;
  // Completions are never reported as synchronous.
  bool CompletedSynchronously() const { return false; }
};

using AsyncCallback = std::function<void(AsyncResult&)>;

// Every operation but the completion callbacks is made on the link's thread, the main thread. After
// Close every operation throws StateError.
class IProxySocket {
 public:
  virtual ~IProxySocket() = default;

  // The server's address as text, and its port.
  virtual std::string Address() const = 0;
  virtual int32_t Port() const = 0;

  virtual int32_t SendBufferSize() const = 0;
  virtual void SetSendBufferSize(int32_t value) = 0;
  virtual int32_t ReceiveBufferSize() const = 0;
  virtual void SetReceiveBufferSize(int32_t value) = 0;

  // True from a successful connect until Close, a transport error, or until a read has reported
  // the end of the server's stream.
  virtual bool Connected() const = 0;
  // The bytes that can be read without waiting.
  virtual int32_t Available() const = 0;

  // Starts connecting and returns at once. When the attempt ends `onSucceed` runs if the socket is
  // connected and `onFail` if not; a socket may also call `onFail` later, when an open connection
  // fails. The callbacks may run on any thread.
  virtual void BeginConnect(std::function<void()> onSucceed, std::function<void()> onFail) = 0;
  // The same, with one callback for both outcomes that receives `state`.
  virtual void BeginConnect(AsyncCallback callback, std::any state) = 0;

  // Sends the bytes or throws IoError. Never raises SIGPIPE.
  virtual void Send(ByteView data) = 0;
  virtual void Send(ByteView data, int32_t offset, int32_t len, SocketFlags socketFlags) = 0;
  void Send(ByteView data, int32_t offset, int32_t len) {
    Send(data, offset, len, SocketFlags::None);
  }

  // Reads into the range, waiting where the socket can wait; the count is not reported.
  virtual void Receive(std::span<uint8_t> bytes, int32_t offset, int32_t len,
                       SocketFlags socketFlags) = 0;
  void Receive(std::span<uint8_t> bytes, int32_t offset, int32_t len) {
    Receive(bytes, offset, len, SocketFlags::None);
  }
  void Receive(std::span<uint8_t> bytes) {
    Receive(bytes, 0, static_cast<int32_t>(bytes.size()), SocketFlags::None);
  }

  // Starts one read of 1 to `size` bytes into `buffer` at `offset`. `callback` receives the result,
  // on any thread and possibly before BeginReceive returns, and must hand it to EndReceive, which
  // places the bytes in the buffer and returns their count: 0 when the server's stream has ended.
  // EndReceive throws IoError for a failed read. One read at a time; the caller keeps the buffer
  // alive until EndReceive, or until Close. Throws ArgumentError for a size below 1, RangeError
  // for a range outside the buffer.
  virtual void BeginReceive(std::span<uint8_t> buffer, int32_t offset, int32_t size,
                            SocketFlags socketFlags, AsyncCallback callback, std::any state) = 0;
  virtual int32_t EndReceive(AsyncResult& asyncResult) = 0;

  // Called once a frame on the main thread while a link reads from the socket: lets the socket
  // complete reads that it could not complete at once.
  virtual void Update() = 0;
  // Whether the connection looks usable for sending: nothing is waiting to be read and no close
  // or reset is pending. May wait a few milliseconds.
  virtual bool CanSendMessage() = 0;
  virtual void Shutdown(SocketShutdown how) = 0;
  // Releases the connection. An outstanding read is abandoned: its callback may still run, but
  // nothing more is written into its buffer.
  virtual void Close() = 0;
};

// Makes the socket for a server; may return null, or throw, when there is none.
using ProxySocketCreator =
    std::function<std::shared_ptr<IProxySocket>(const std::string& host, int32_t port)>;

}  // namespace Pexa
