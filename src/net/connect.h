// The plain game-server link: one connection to one server, through a socket that the socket maker
// supplies. It connects, reads the server's byte stream as frames (a 4-byte big-endian length,
// then the body) with one asynchronous read at a time, takes the first frame as the certify frame
// and every later one as a message, sends raw bytes and disposes of itself. ErlConnect adds the
// frame codec and the receive queue.
//
// A link is held by std::shared_ptr, and its socket's callbacks hold it only weakly: a link that
// nobody holds any more is destroyed and closes its socket, with a read outstanding or not.
//
// Main thread: open, the sends, the pump, CloseConnect and Dispose. The reading chain runs where
// the socket completes its reads: on the I/O thread over TCP, on the main thread over WebSocket.
// Problems are logged through QuolvanCore::Log; only open and the hand-over of messages throw.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "base/bytes.h"
#include "engine/run_state.h"
#include "net/proxy_socket.h"

namespace Pexa {

class Connect;

// Receives a codec link's decoded messages; the base drops them. Called on the main thread, in
// the link's pump.
class PortHandler {
 public:
  virtual ~PortHandler() = default;
  virtual void PBReceive(Connect& connect, int32_t cmd, int32_t number,
                         const std::optional<Bytes>& messag);
};

class Connect : public std::enable_shared_from_this<Connect> {
 public:
  static constexpr int32_t TIMEOUT = 180000;
  static constexpr int32_t defaultPingTime = 30;

  // The process-wide socket maker, which the script side installs. Main thread.
  static inline ProxySocketCreator CreatorConnect;
  static inline const Engine::RestoredAtEnd kept{CreatorConnect};

  Connect() = default;
  Connect(std::string ip, int32_t port);
  // Closes the socket.
  virtual ~Connect();
  Connect(const Connect&) = delete;
  Connect& operator=(const Connect&) = delete;

  const std::string& LocalAddress() const { return _localAddress; }
  int32_t LocalPort() const { return _localPort; }
  int32_t TimeOut() const { return _timeout; }
  void SetTimeOut(int32_t value) { _timeout = value; }

  // The connect succeeded, the socket is there, and it is connected or the messages that arrived
  // before the server closed have not all been handed over yet.
  bool Active() const;
  bool IsCertify() const { return mIsCertify.load(std::memory_order_acquire); }
  bool IsDispose() const { return disposed_.load(); }
  // The socket's own judgement; false without a socket.
  bool CanSendMessage() const;

  std::shared_ptr<IProxySocket> socket() const;
  void SetSocket(std::shared_ptr<IProxySocket> value);
  std::shared_ptr<PortHandler> portHandler() const;
  void SetPortHandler(std::shared_ptr<PortHandler> value);

  // Starts connecting: asks CreatorConnect for a socket and connects it. An empty address does
  // nothing. A link that is still connecting drops that attempt, whose callbacks are then ignored.
  // A link whose server has closed connects anew: the new connection is certified by its own
  // first frame, and its messages follow those of the old one that wait to be handed over.
  // A disposed link refuses, with an Error logged, and makes no socket. Throws StateError when the
  // link is Active, or when it is not held by a std::shared_ptr. Every other failure is logged,
  // and ends as a failed connect. `delay` is not used.
  void open(const std::string& address, int32_t port, float delay);
  void OpenConnet(float delay) { open(_localAddress, _localPort, delay); }
  void init(std::string address, int32_t port);
  bool isSameConnect(const std::string& localAddress, int32_t localPort) const;
  // Starts reading a frame.
  void ConnectOk();

  // The first frame's body: logs and marks the link certified.
  virtual void Certify(ByteView bytes);
  // A later frame's body, in BodyBuffer: the plain link does nothing with it.
  virtual void UnPack() {}
  // Sends `length` raw bytes from `index`. Drops them silently unless the link is Active and its
  // socket connected; logs a failing send and keeps the link.
  virtual void Send(ByteView bytes, int32_t index, int32_t length);
  // The per-frame pump: lets the socket complete a parked read.
  virtual void Receive();
  virtual void ReceiveAll() {}
  virtual void CloseConnect() { Dispose(); }
  // Finishes the link for good: forgets the handler, clears the sign and closes the socket. Does
  // nothing without a socket, or a second time. Any thread.
  virtual void Dispose();

  // Only the script side uses these.
  int32_t pingIntervalTime = defaultPingTime;
  int64_t lastPingTime = 0;
  int32_t PingCmd = 1;
  // The link's label, passed with every message; 0 after Dispose.
  std::atomic<int32_t> ConnetSign = 0;

 protected:
  // Counts the changes of the handler, so that a hand-over of many messages need not fetch it
  // for each one.
  uint64_t HandlerChanges() const { return handler_changes_.load(std::memory_order_acquire); }
  // Whether messages wait to be handed over.
  virtual bool HasUndelivered() const { return false; }
  // The frames of a read have been taken: what they gave is handed on to the pump. Reading
  // thread; it never waits for the pump.
  virtual void FramesTaken() {}
  // Forgets the state of the last connection before a new one is made. Main thread.
  virtual void ForgetConnection();
  // "Connect" or the derived class's name, for error texts.
  virtual std::string_view ClassName() const { return "Connect"; }
  // The body of the frame just read, until the next frame is taken. Reading thread.
  std::span<uint8_t> Body() const { return mBody; }

 private:
  using ReadStep = void (Connect::*)(IProxySocket& socket, AsyncResult& result);

  void suceess(uint64_t attempt);
  void connectFail(uint64_t attempt);
  // Forgets any bytes of an earlier connection and starts reading frames.
  void StartReading(IProxySocket& socket);
  // Whether the reading chain still serves the link's current connection.
  bool Reading() const { return !disposed_ && reading_attempt_ == attempt_; }
  // Starts the next read: of what the current frame still lacks, or of every byte the socket
  // holds when that is more, within the room that the read buffer has left.
  void ReciveFrames(IProxySocket& socket);
  void ReciveFramesCallBack(IProxySocket& socket, AsyncResult& result);
  // Cuts every complete frame out of the bytes read and takes its body; keeps the rest of an
  // unfinished frame at the front of the buffer, with room for all of it. Throws FormatError for
  // a length outside the frame limit, and what decoding a body throws.
  void CutFrames();
  void TakeBody(std::span<uint8_t> body);
  // The link's socket when a callback of this attempt on `socket` still concerns the link.
  std::shared_ptr<IProxySocket> CurrentFor(const IProxySocket& socket, uint64_t attempt) const;
  AsyncCallback Continue(IProxySocket& socket, ReadStep step);
  void LogReadFailure(const std::exception& error);

  std::string _localAddress;
  int32_t _localPort = 0;
  int32_t _timeout = TIMEOUT;
  std::atomic<bool> _active = false;
  std::atomic<bool> mIsCertify = false;
  std::atomic<bool> disposed_ = false;
  // Each open is an attempt of its own; callbacks of an earlier one are ignored.
  std::atomic<uint64_t> attempt_ = 0;

  // The socket and the handler, which the reading thread and Dispose share with the main thread.
  mutable std::mutex mutex_;
  std::shared_ptr<IProxySocket> socket_;
  std::shared_ptr<PortHandler> _portHandler;
  std::atomic<uint64_t> handler_changes_ = 0;  // changed under mutex_

  // The reading chain's own state; one step runs at a time, and a new connection's chain starts
  // only after the last step of the old one. The read buffer holds the bytes read but not yet
  // cut into frames, [0, mReceived): one read takes a burst of small frames.
  static constexpr int32_t mHeadLength = 4;
  std::atomic<uint64_t> reading_attempt_ = 0;  // the attempt whose connection the chain reads
  bool certified_in_chain_ = false;            // the chain has taken its connection's certify frame
  Bytes mReadBuffer;
  size_t mReceived = 0;
  int32_t mBodyLength = 0;   // of the unfinished frame, once its length field is there
  std::span<uint8_t> mBody;  // of the frame being taken, in the read buffer
};

}  // namespace Pexa
