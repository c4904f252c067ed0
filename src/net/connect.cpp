#include "net/connect.h"

#include "base/error.h"
#include "core/log.h"
#include "net/connect_manager.h"
#include "net/frame_codec.h"

namespace Pexa {

namespace Log = QuolvanCore::Log;

void PortHandler::PBReceive(Connect& /*connect*/, int32_t /*cmd*/, int32_t /*number*/,
                            const std::optional<Bytes>& /*messag*/) {}

Connect::Connect(std::string ip, int32_t port) : _localAddress(std::move(ip)), _localPort(port) {}

Connect::~Connect() {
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
  if (weak_from_this().expired()) {
    throw StateError("a link must be held by a std::shared_ptr before it opens");
  }

  // A second open while connecting replaces that attempt.
  const uint64_t attempt = ++attempt_;
  std::shared_ptr<IProxySocket> earlier;
  {
    const std::scoped_lock lock(mutex_);
    earlier = std::exchange(socket_, nullptr);
  }
  if (earlier) {
    try {
      earlier->Close();
    } catch (const std::exception&) {
      // It may have closed itself.
    }
  }

  try {
    if (!CreatorConnect) throw StateError("no socket maker is installed");
    std::shared_ptr<IProxySocket> made = CreatorConnect(address, port);
    if (!made) throw StateError("the socket maker gave no socket");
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
    Log::Error(error, "连接失败", "address", address, "port", port);
    connectFail(attempt);
  }
}

void Connect::suceess(uint64_t attempt) {
  const std::shared_ptr<IProxySocket> current = socket();
  if (ConnectManager::TestDisconnect > 1 || !current || !CurrentFor(*current, attempt)) return;
  if (!current->Connected()) return;
  _active = true;
  mRecivedHeadLength = 0;
  ReciveHead(*current, 0, mHeadLength);
}

void Connect::connectFail(uint64_t attempt) {
  if (attempt != attempt_) return;
  Log::Warning("############# connectFail #############");
  Dispose();
  SetSocket(nullptr);
}

void Connect::ConnectOk() {
  const std::shared_ptr<IProxySocket> current = socket();
  if (!current) return;
  mRecivedHeadLength = 0;
  ReciveHead(*current, 0, mHeadLength);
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
    if (const std::shared_ptr<IProxySocket> held = link->CurrentFor(socket, attempt)) {
      ((*link).*step)(*held, result);
    }
  };
}

void Connect::LogReadFailure(const std::exception& error) {
  if (disposed_) return;
  Log::Warning(error, "接收报文头回调报错", "address", _localAddress, "port", _localPort,
               "mRecivedHeadLength", mRecivedHeadLength, "mHead.Length", mHeadLength);
}

void Connect::ReciveHead(IProxySocket& socket, int32_t index, int32_t length) {
  if (disposed_) return;
  try {
    socket.BeginReceive(mHead, index, length, SocketFlags::None,
                        Continue(socket, &Connect::ReciveHeadCallBack), {});
  } catch (const std::exception& error) {
    if (disposed_) return;
    Log::Error(error, "接收报文头报错", "address", _localAddress, "port", _localPort, "length",
               length, "连接是否活动", socket.Connected() ? "true" : "false");
  }
}

void Connect::ReciveHeadCallBack(IProxySocket& socket, AsyncResult& result) {
  try {
    const int32_t count = socket.EndReceive(result);
    // The server has closed the stream; Active turns false once the queue is handed over.
    if (count == 0) return;
    mRecivedHeadLength += count;
    if (mRecivedHeadLength < mHeadLength) {
      ReciveHead(socket, mRecivedHeadLength, mHeadLength - mRecivedHeadLength);
    } else if (mRecivedHeadLength > mHeadLength) {
      Log::Warning("报文头解析数据异常", "address", _localAddress, "port", _localPort,
                   "mRecivedHeadLength", mRecivedHeadLength, "mHead.Length", mHeadLength);
    } else {
      mRecivedHeadLength = 0;
      StartFrame(socket, QuolvanCore::BytesUtils::ReadInt(mHead));
    }
  } catch (const std::exception& error) {
    LogReadFailure(error);
  }
}

void Connect::StartFrame(IProxySocket& socket, int32_t body_length) {
  // Refused before anything of that size is allocated.
  if (body_length <= 0 || static_cast<size_t>(body_length) > Net::MaxFrameBytes()) {
    throw FormatError("a frame of {} bytes lies outside 1 to {}", body_length,
                      Net::MaxFrameBytes());
  }
  mBodyLength = body_length;
  if (bodyBuffer) {
    bodyBuffer->Clear();
    bodyBuffer->SetCapacity(body_length);
  } else {
    bodyBuffer.emplace(body_length);
  }
  ReciveBody(socket, 0, body_length);
}

void Connect::ReciveBody(IProxySocket& socket, int32_t index, int32_t length) {
  if (disposed_) return;
  try {
    socket.BeginReceive(bodyBuffer->GetArray(), index, length, SocketFlags::None,
                        Continue(socket, &Connect::ReciveBodyCallBack), {});
  } catch (const std::exception& error) {
    LogReadFailure(error);
  }
}

void Connect::ReciveBodyCallBack(IProxySocket& socket, AsyncResult& result) {
  try {
    const int32_t count = socket.EndReceive(result);
    if (count == 0) return;
    bodyBuffer->SetTop(bodyBuffer->Top() + count);
    if (bodyBuffer->Top() != mBodyLength) {
      ReciveBody(socket, bodyBuffer->Top(), mBodyLength - bodyBuffer->Top());
      return;
    }
    if (IsCertify()) {
      UnPack();
    } else {
      Certify(std::as_const(*bodyBuffer).GetArray().first(static_cast<size_t>(mBodyLength)));
    }
    mBodyLength = 0;
    ReciveHead(socket, 0, mHeadLength);
  } catch (const std::exception& error) {
    LogReadFailure(error);
  }
}

void Connect::Certify(ByteView /*bytes*/) {
  if (Log::IsInfo()) Log::Info("连接认证成功", "address", _localAddress, "port", _localPort);
  mIsCertify.store(true, std::memory_order_release);
}

void Connect::Send(ByteView bytes, int32_t index, int32_t length) {
  const std::shared_ptr<IProxySocket> current = socket();
  if (!current || !current->Connected() || !Active() || disposed_) return;
  try {
    current->Send(bytes, index, length, SocketFlags::None);
  } catch (const std::exception& error) {
    Log::Error(error, "TcpConnect.Send: ");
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
    if (disposed_ || !socket_) return;
    _portHandler.reset();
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
