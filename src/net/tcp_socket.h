// The socket over plain TCP. Its connects and reads complete on the net library's one I/O thread,
// which runs the callbacks; sends are made on the caller's thread and block until the kernel has
// taken the bytes.
//
// It reads ahead up to 64 KiB at a time and serves the link's reads from that, one after another
// in a loop, so a burst of frames costs a few system calls and never deepens the stack. Bytes
// read ahead count as waiting for Available and CanSendMessage.
#pragma once

#include <memory>
#include <string>

#include "net/proxy_socket.h"

namespace Pexa::WechatGameCore {

class ProxyTcpSocket final : public IProxySocket {
 public:
  // Resolves the host; nothing connects yet. A connect tries the addresses of the answer in its
  // order until one takes the connection, and Address gives the one tried last. Throws IoError
  // when the host does not resolve, StateError while no engine runs. Main thread.
  ProxyTcpSocket(const std::string& host, int32_t port);
  // Closes the socket when Close has not.
  ~ProxyTcpSocket() override;
  ProxyTcpSocket(const ProxyTcpSocket&) = delete;
  ProxyTcpSocket& operator=(const ProxyTcpSocket&) = delete;

  std::string Address() const override;
  int32_t Port() const override;
  int32_t SendBufferSize() const override;
  void SetSendBufferSize(int32_t value) override;
  int32_t ReceiveBufferSize() const override;
  void SetReceiveBufferSize(int32_t value) override;
  bool Connected() const override;
  int32_t Available() const override;
  void BeginConnect(std::function<void()> onSucceed, std::function<void()> onFail) override;
  void BeginConnect(AsyncCallback callback, std::any state) override;
  using IProxySocket::Send;
  void Send(ByteView data) override;
  void Send(ByteView data, int32_t offset, int32_t len, SocketFlags socketFlags) override;
  using IProxySocket::Receive;
  // Takes read-ahead bytes first, and otherwise waits for the next bytes from the server.
  void Receive(std::span<uint8_t> bytes, int32_t offset, int32_t len,
               SocketFlags socketFlags) override;
  void BeginReceive(std::span<uint8_t> buffer, int32_t offset, int32_t size,
                    SocketFlags socketFlags, AsyncCallback callback, std::any state) override;
  int32_t EndReceive(AsyncResult& asyncResult) override;
  // Nothing to do: TCP reads complete on the I/O thread.
  void Update() override {}
  // Polls the connection for 3 ms.
  bool CanSendMessage() override;
  // Nothing to do; Close shuts both directions down.
  void Shutdown(SocketShutdown /*how*/) override {}
  void Close() override;

 private:
  class Core;
  // Shared with the I/O thread's pending operations, which may outlive this object.
  std::shared_ptr<Core> core_;
};

}  // namespace Pexa::WechatGameCore
