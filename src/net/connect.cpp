/*
 * Opens a socket through CreatorConnect and turns its byte stream into frames, one asynchronous
 * read at a time. open starts an attempt, and its success callback begins the reading loop:
 * ReciveFrames asks for bytes, ReciveFramesCallBack counts them, CutFrames takes the complete
 * frames, and ReciveFrames runs again. The first body of a connection goes to Certify and later
 * ones to UnPack. The attempt number ties callbacks to the connection they were made for. The
 * socket and handler pointers are shared between threads, so they are copied out under mutex_ and
 * used after it is released.
 */
#include "net/connect.h"

#include <algorithm>

#include "base/error.h"
#include "core/bytes_utils.h"
#include "core/log.h"
#include "core/log_text.h"
#include "net/connect_manager.h"
#include "net/frame_codec.h"

namespace Pexa {

namespace Log = QuolvanCore::Log;
using QuolvanCore::LogText::ErrorText;

namespace {

// What one read takes at most, unless a frame needs more room: a burst of small frames costs one
// read, and one callback, for many frames.
constexpr size_t kReadChunk = 16 * 1024;

}  // namespace

void PortHandler::PBReceive(Connect& /*connect*/, int32_t /*cmd*/, int32_t /*number*/,
                            const std::optional<Bytes>& /*messag*/) {}

Connect::Connect(std::string ip, int32_t port) : _localAddress(std::move(ip)), _localPort(port) {}

Connect::~Connect() {
  // Read without the lock: once the destructor runs, no shared owner is left, and the callbacks
  // can no longer lock their weak pointers.
  if (!socket_) return;
  try {
    socket_->Close();
  } catch (const std::exception&) {
    // Closed already.
  }
}

bool Connect::Active() const {
  if (!_active || disposed_) return false;
  const std::shared_ptr<IProxySocket> current = socket();
  return current && (current->Connected() || HasUndelivered());
}

bool Connect::CanSendMessage() const {
  const std::shared_ptr<IProxySocket> current = socket();
  return current && current->CanSendMessage();
}

std::shared_ptr<IProxySocket> Connect::socket() const {
  const std::scoped_lock lock(mutex_);
  return socket_;
}

void Connect::SetSocket(std::shared_ptr<IProxySocket> value) {
  const std::scoped_lock lock(mutex_);
  socket_ = std::move(value);
}

std::shared_ptr<PortHandler> Connect::portHandler() const {
  const std::scoped_lock lock(mutex_);
  return _portHandler;
}

void Connect::SetPortHandler(std::shared_ptr<PortHandler> value) {
  const std::scoped_lock lock(mutex_);
  _portHandler = std::move(value);
  // Raised under the same lock as the pointer change, so whoever sees the new count and then calls
  // portHandler gets this handler or a later one.
  ++handler_changes_;
}

void Connect::init(std::string address, int32_t port) {
  _localAddress = std::move(address);
  _localPort = port;
}

bool Connect::isSameConnect(const std::string& localAddress, int32_t localPort) const {
  return _localAddress == localAddress && _localPort == localPort;
}

void Connect::open(const std::string& address, int32_t port, float /*delay*/) {
  if (address.empty()) return;
  _localAddress = address;
  _localPort = port;
  if (Active()) throw StateError("{}, open, connect is active", ClassName());
  // A finished link stays finished: its socket would never be read. A new link is needed.
  if (disposed_) {
    Log::Error(ClassName(), ", open, connect is disposed", "address", address, "port", port);
    return;
  }
  // The callbacks reach the link through weak_from_this; without a shared owner each of them would
  // find nothing, and the connect would never be noticed.
  if (weak_from_this().expired()) {
    throw StateError("a link must be held by a std::shared_ptr before it opens");
  }

  // A second open while connecting replaces that attempt, and every open is a new connection: it
  // is certified by its own first frame.
  const uint64_t attempt = ++attempt_;
  ForgetConnection();
  std::shared_ptr<IProxySocket> earlier;
  {
    const std::scoped_lock lock(mutex_);
    earlier = std::exchange(socket_, nullptr);
  }
  if (earlier) {
    try {
      // attempt_ has already moved on, so a failure callback that this Close sets off is ignored
      // by connectFail and cannot dispose the link that is being opened. mutex_ is free here,
      // because such a callback may take it.
      earlier->Close();
    } catch (const std::exception&) {
      // It may have closed itself.
    }
  }

  try {
    if (!CreatorConnect) throw StateError("no socket maker is installed");
    std::shared_ptr<IProxySocket> made = CreatorConnect(address, port);
    if (!made) throw StateError("the socket maker gave no socket");
    // Stored before BeginConnect, since suceess looks the socket up in the link and would ignore a
    // callback that came before it was there.
    SetSocket(made);
    const std::weak_ptr<Connect> self = weak_from_this();
    made->BeginConnect(
        [self, attempt] {
          if (const auto link = self.lock()) link->suceess(attempt);
        },
        [self, attempt] {
          if (const auto link = self.lock()) link->connectFail(attempt);
        });
  } catch (const std::exception& error) {
    Log::Error(ErrorText(error), "连接失败", "address", address, "port", port);
    connectFail(attempt);
  }
}

void Connect::suceess(uint64_t attempt) {
  const std::shared_ptr<IProxySocket> current = socket();
  if (ConnectManager::TestDisconnect > 1 || !current || !CurrentFor(*current, attempt)) return;
  if (!current->Connected()) return;
  _active = true;
  // Must precede StartReading: ReciveFrames returns at once unless reading_attempt_ equals
  // attempt_.
  reading_attempt_ = attempt;
  certified_in_chain_ = false;
  StartReading(*current);
}

void Connect::connectFail(uint64_t attempt) {
  if (attempt != attempt_) return;
  Log::Warning("############# connectFail #############");
  // Dispose does nothing while no socket is stored. So when CreatorConnect throws or gives null,
  // the link can be opened again; when a stored socket fails to connect, the link is finished.
  Dispose();
  SetSocket(nullptr);
}

void Connect::ConnectOk() {
  const std::shared_ptr<IProxySocket> current = socket();
  if (!current) return;
  // Unlike suceess, this leaves certified_in_chain_ as it is: if the certify frame has been taken,
  // the next frame goes to UnPack.
  reading_attempt_ = attempt_.load();
  StartReading(*current);
}

void Connect::ForgetConnection() {
  _active = false;
  mIsCertify = false;
}

std::shared_ptr<IProxySocket> Connect::CurrentFor(const IProxySocket& socket,
                                                  uint64_t attempt) const {
  if (disposed_ || attempt != attempt_) return nullptr;
  const std::scoped_lock lock(mutex_);
  return socket_.get() == &socket ? socket_ : nullptr;
}

AsyncCallback Connect::Continue(IProxySocket& socket, ReadStep step) {
  // Holds neither the link nor the socket: a link that nobody holds goes, and closes its socket.
  return [self = weak_from_this(), attempt = attempt_.load(), &socket, step](AsyncResult& result) {
    const std::shared_ptr<Connect> link = self.lock();
    if (!link) return;
    // The captured reference serves only for comparing addresses; the step works on the owned
    // pointer, which keeps the socket alive while it runs.
    if (const std::shared_ptr<IProxySocket> held = link->CurrentFor(socket, attempt)) {
      ((*link).*step)(*held, result);
    }
  };
}

void Connect::LogReadFailure(const std::exception& error) {
  // Dispose sets disposed_ before it closes the socket, so a read that fails because of that close
  // is not reported.
  if (disposed_) return;
  Log::Warning(ErrorText(error), "接收报文头回调报错", "address", _localAddress, "port", _localPort,
               "mRecivedHeadLength", std::min<size_t>(mReceived, mHeadLength), "mHead.Length",
               mHeadLength);
}

void Connect::StartReading(IProxySocket& socket) {
  mReceived = 0;
  mBodyLength = 0;
  if (mReadBuffer.size() < kReadChunk) mReadBuffer.resize(kReadChunk);
  ReciveFrames(socket);
}

void Connect::ReciveFrames(IProxySocket& socket) {
  if (!Reading()) return;
  // mBodyLength is 0 while the head is incomplete, and then only the head is wanted. With 10 bytes
  // held of a frame whose body has 100, frame is 104 and wanted is 94; if the socket holds 300
  // bytes, 300 are asked for instead.
  const size_t frame = mBodyLength > 0 ? mHeadLength + static_cast<size_t>(mBodyLength)
                                       : static_cast<size_t>(mHeadLength);
  const size_t wanted = frame - mReceived;
  try {
    // A socket that completes a read only once it holds all of it is asked for no more than that.
    const auto waiting = static_cast<size_t>(std::max(0, socket.Available()));
    // Messages already decoded go to the pump before a read that may take long to complete. If
    // Available throws, the catch block hands them on.
    FramesTaken();
    const size_t size = std::min(mReadBuffer.size() - mReceived, std::max(wanted, waiting));
    socket.BeginReceive(mReadBuffer, static_cast<int32_t>(mReceived), static_cast<int32_t>(size),
                        SocketFlags::None, Continue(socket, &Connect::ReciveFramesCallBack), {});
  } catch (const std::exception& error) {
    if (!Reading()) return;
    FramesTaken();
    if (mReceived >= static_cast<size_t>(mHeadLength)) return LogReadFailure(error);
    Log::Error(ErrorText(error), "接收报文头报错", "address", _localAddress, "port", _localPort,
               "length", wanted, "连接是否活动", socket.Connected() ? "true" : "false");
  }
}

void Connect::ReciveFramesCallBack(IProxySocket& socket, AsyncResult& result) {
  try {
    const int32_t count = socket.EndReceive(result);
    // The server has closed the stream; Active turns false once the queue is handed over.
    if (count == 0) return;
    mReceived += static_cast<size_t>(count);
    CutFrames();
  } catch (const std::exception& error) {
    // The messages before a bad frame are kept.
    FramesTaken();
    // No further read is started on this connection, because after a bad length the start of the
    // next frame is unknown.
    LogReadFailure(error);
    return;
  }
  ReciveFrames(socket);
}

// Example: 20 bytes are held, the first frame has a body of 5 and the second one of 30. The first
// ends at 9; the second would end at 9 + 4 + 30 = 43, so the loop stops. The remaining 11 bytes
// move to the front, and the next read wants 34 - 11 = 23.
void Connect::CutFrames() {
  const std::span<uint8_t> bytes(mReadBuffer);
  size_t at = 0;
  for (;;) {
    if (!Reading()) return;
    // Cleared so that, with fewer than 4 bytes left over, the next read completes the head and
    // does not use the length of the frame before.
    mBodyLength = 0;
    if (mReceived - at < static_cast<size_t>(mHeadLength)) break;
    const int32_t length = QuolvanCore::BytesUtils::ReadInt(bytes, static_cast<int32_t>(at));
    // Refused before anything of that size is allocated.
    if (length <= 0 || static_cast<size_t>(length) > Net::MaxFrameBytes()) {
      throw FormatError("a frame of {} bytes lies outside 1 to {}", length, Net::MaxFrameBytes());
    }
    mBodyLength = length;
    const size_t end = at + mHeadLength + static_cast<size_t>(length);
    if (end > mReceived) break;
    TakeBody(bytes.subspan(at + mHeadLength, static_cast<size_t>(length)));
    at = end;
  }
  // Done once after the loop, not per frame, so the body spans given out in the loop stay valid
  // and a burst of small frames costs one move.
  if (at > 0) {
    std::copy(bytes.begin() + static_cast<ptrdiff_t>(at),
              bytes.begin() + static_cast<ptrdiff_t>(mReceived), bytes.begin());
    mReceived -= at;
  }
  const size_t frame = mHeadLength + static_cast<size_t>(mBodyLength);
  // Gives ReciveFrames room for the whole frame: a body of 20000 needs 20004 bytes, more than the
  // first 16384. Resizing may move the buffer, so bytes and mBody must not be used after it.
  if (frame > mReadBuffer.size()) mReadBuffer.resize(frame);
}

void Connect::TakeBody(std::span<uint8_t> body) {
  // The chain keeps its own flag because the main thread clears mIsCertify in open and Dispose.
  if (!certified_in_chain_) {
    Certify(body);
    certified_in_chain_ = true;
    return;
  }
  mBody = body;
  UnPack();
}

void Connect::Certify(ByteView /*bytes*/) {
  if (Log::IsInfo()) Log::Info("连接认证成功", "address", _localAddress, "port", _localPort);
  // The release pairs with the acquire in IsCertify: a thread that sees true also sees what the
  // reading thread wrote before, such as the codec state set by ErlConnect::Certify.
  mIsCertify.store(true, std::memory_order_release);
}

void Connect::Send(ByteView bytes, int32_t index, int32_t length) {
  const std::shared_ptr<IProxySocket> current = socket();
  if (!current || !current->Connected() || !Active() || disposed_) return;
  try {
    current->Send(bytes, index, length, SocketFlags::None);
  } catch (const std::exception& error) {
    Log::Error("TcpConnect.Send: ", ErrorText(error));
  }
}

void Connect::Receive() {
  const std::shared_ptr<IProxySocket> current = socket();
  if (current && current->Connected()) current->Update();
}

void Connect::Dispose() {
  std::shared_ptr<IProxySocket> closing;
  {
    const std::scoped_lock lock(mutex_);
    // The test and the setting of disposed_ share one lock, so of two threads that dispose at once
    // only one goes on to close the socket.
    if (disposed_ || !socket_) return;
    _portHandler.reset();
    // Makes a hand-over in progress fetch the handler again; it then finds none and drops the
    // messages that remain.
    ++handler_changes_;
    disposed_ = true;
    closing = socket_;
  }
  _active = false;
  mIsCertify = false;
  ConnetSign = 0;
  try {
    closing->Close();
  } catch (const std::exception&) {
    // A socket that closed itself, or never connected.
  }
  SetSocket(nullptr);
}

}  // namespace Pexa
