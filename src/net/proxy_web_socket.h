// The socket over WebSocket. The server's messages are put back together into one byte stream,
// which the link reads with the same calls as over TCP. The server's first message is a text
// descriptor, "send_pk?=N&R=SEED&S=SEED", which becomes the certify frame that the link expects
// first; every later message, text or binary, adds its bytes to the stream.
//
// Everything runs on the main thread: the client's events, the link's reads and its pump. A read
// completes at once when enough bytes are buffered, and otherwise from Update. Completions run one
// after another in a loop, never nested, however many frames a message holds. Once the server has
// closed, the bytes that came before are still read, and then a read reports the end.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/framework_log.h"
#include "engine/run_state.h"
#include "net/proxy_socket.h"
#include "net/web_byte_buffer.h"

namespace Pexa::Net {
class WebSocketClient;
}

namespace Pexa::WechatGameCore {

// The completion result that the WebSocket socket hands to callbacks.
class WebSocketAsyncResult : public AsyncResult {
 public:
  using AsyncResult::AsyncResult;
};

// The socket's one read request: parked until enough bytes are there, completed, and ended.
class ReceiveAsyncResult final : public WebSocketAsyncResult {
 public:
  ReceiveAsyncResult() : WebSocketAsyncResult({}, true) {}

  // Parks a request.
  void BeginReceive(std::span<uint8_t> buffer, int32_t offset, int32_t size, AsyncCallback callback,
                    std::any state);
  // Completes with `size` bytes and calls `callback`.
  void Completed(int32_t size, AsyncCallback callback, std::any state);
  // Completes the parked request and calls its callback.
  void Completed();
  bool CheckComplete(int32_t available) const { return available >= size; }
  // The size, then a reset.
  int32_t EndReceive();
  void Reset();

  std::span<uint8_t> buffer;
  int32_t offset = 0;
  int32_t size = 0;
  AsyncCallback mCallback;
};

class ProxyWebSocket final : public IProxySocket {
 public:
  using LogLevel = Vorth::Log::Log::LogLevel;

  static constexpr int32_t RECEIVE_BUFFER_SIZE = 20480;
  static constexpr int32_t ZERO_OFFSET_SIZE = 4096;
  // Whether the two-argument constructor chooses "wss".
  static inline std::atomic<bool> SSL = true;
  // Gates the socket's log lines; it logs nothing until this is raised.
  static inline std::atomic<LogLevel> LOG_LEVEL = LogLevel::Off;
  static inline const Engine::RestoredAtEnd kept{SSL, LOG_LEVEL};

  // A client for "wss://HOST:PORT" or "ws://HOST:PORT"; nothing connects yet.
  ProxyWebSocket(const std::string& host, int32_t port, bool ssl);
  ProxyWebSocket(const std::string& host, int32_t port);
  ~ProxyWebSocket() override;
  ProxyWebSocket(const ProxyWebSocket&) = delete;
  ProxyWebSocket& operator=(const ProxyWebSocket&) = delete;

  // The client's URL.
  std::string Address() const override { return url_; }
  int32_t Port() const override { return port_; }
  // Stored only.
  int32_t SendBufferSize() const override { return send_buffer_size_; }
  void SetSendBufferSize(int32_t value) override { send_buffer_size_ = value; }
  int32_t ReceiveBufferSize() const override { return mReceiveBufferSize; }
  // Also sets the compaction threshold: 4096 below 8192, else half the value.
  void SetReceiveBufferSize(int32_t value) override;
  // True from the open event until a transport error or Close; after the server's close, while a
  // parked read still has bytes to take.
  bool Connected() const override;
  int32_t Available() const override;

  // The error handler stays subscribed: a later transport error, or a first message that is a
  // malformed descriptor, also calls `onFail`.
  void BeginConnect(std::function<void()> onSucceed, std::function<void()> onFail) override;
  // `callback` runs on open only; errors are logged.
  void BeginConnect(AsyncCallback callback, std::any state) override;

  using IProxySocket::Send;
  // One binary message.
  void Send(ByteView data) override;
  void Send(ByteView data, int32_t offset, int32_t len, SocketFlags socketFlags) override;
  // One text message.
  void Send(std::string_view data);

  using IProxySocket::Receive;
  // Copies buffered bytes; throws RangeError when fewer than `len` are buffered.
  void Receive(std::span<uint8_t> bytes, int32_t offset, int32_t len,
               SocketFlags socketFlags) override;
  void BeginReceive(std::span<uint8_t> buffer, int32_t offset, int32_t size,
                    SocketFlags socketFlags, AsyncCallback callback, std::any state) override;
  int32_t EndReceive(AsyncResult& asyncResult) override;
  // Completes the parked read while enough bytes are buffered.
  void Update() override;
  bool CanSendMessage() override { return false; }
  void Shutdown(SocketShutdown /*how*/) override {}
  void Close() override;

  // The client's message handler. Throws FormatError for a malformed descriptor.
  void OnReceive(ByteView message, bool text);

  // The first message has been taken.
  bool ReceiveDescriptorOver = false;

 private:
  void Connect(std::function<void()> on_open, std::function<void(const std::string&)> on_error);
  // The first message: the descriptor, or dropped.
  void TakeFirst(ByteView message, bool text);
  void TakeDescriptor(std::string_view text);
  // Tells the client what waits unread, and what the parked read needs.
  void ReportBacklog();
  // Completes the parked read over and over while it can; a read started by a callback is
  // completed by this loop, not inside the callback.
  void Complete();
  Net::WebSocketClient& Client() const;

  std::string url_;
  int32_t port_ = 0;
  int32_t send_buffer_size_ = 0;
  std::unique_ptr<Net::WebSocketClient> mSocket;

  mutable std::mutex receive_lock_;
  ByteBuffer mReceiveBuffer{81920};
  int32_t mZeroOffsetSize = 10240;
  int32_t mReceiveBufferSize = RECEIVE_BUFFER_SIZE;

  std::optional<ReceiveAsyncResult> mReceiveAsyncResultInfo{std::in_place};
  bool completing_ = false;
  bool opened_ = false;
  bool failed_ = false;
  bool server_closed_ = false;
  bool ended_ = false;  // a read has reported the end of the stream
};

}  // namespace Pexa::WechatGameCore
