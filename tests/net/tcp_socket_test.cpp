#include "net/tcp_socket.h"

#include <chrono>
#include <thread>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/error.h"
#include "net/link_fixture.h"

namespace Pexa::Testing {
namespace {

using ::testing::StartsWith;
using WechatGameCore::ProxyTcpSocket;

// A port on loopback where nothing listens: bound, never listening, so no one else takes it.
class DeadPort {
 public:
  DeadPort() : descriptor_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~DeadPort() { ::close(descriptor_); }
  int32_t Port() const { return port_; }

 private:
  int descriptor_;
  int32_t port_ = 0;
};

// A socket whose connect attempt lasts until the test refuses it.
class PendingSocket final : public IProxySocket {
 public:
  std::string Address() const override { return "127.0.0.1"; }
  int32_t Port() const override { return 0; }
  int32_t SendBufferSize() const override { return 0; }
  void SetSendBufferSize(int32_t /*value*/) override {}
  int32_t ReceiveBufferSize() const override { return 0; }
  void SetReceiveBufferSize(int32_t /*value*/) override {}
  bool Connected() const override { return false; }
  int32_t Available() const override { return 0; }
  void BeginConnect(std::function<void()> /*onSucceed*/, std::function<void()> onFail) override {
    refuse = std::move(onFail);
  }
  void BeginConnect(AsyncCallback /*callback*/, std::any /*state*/) override {}
  void Send(ByteView /*data*/) override {}
  void Send(ByteView /*data*/, int32_t /*offset*/, int32_t /*len*/,
            SocketFlags /*flags*/) override {}
  void Receive(std::span<uint8_t> /*bytes*/, int32_t /*offset*/, int32_t /*len*/,
               SocketFlags /*flags*/) override {}
  void BeginReceive(std::span<uint8_t> /*buffer*/, int32_t /*offset*/, int32_t /*size*/,
                    SocketFlags /*flags*/, AsyncCallback /*callback*/,
                    std::any /*state*/) override {}
  int32_t EndReceive(AsyncResult& /*result*/) override { return 0; }
  void Update() override {}
  bool CanSendMessage() override { return false; }
  void Shutdown(SocketShutdown /*how*/) override {}
  void Close() override {}

  std::function<void()> refuse;
};

// A TCP socket that counts the reads that have completed.
class CountingSocket final : public IProxySocket {
 public:
  CountingSocket(const std::string& host, int32_t port) : inner_(host, port) {}

  std::string Address() const override { return inner_.Address(); }
  int32_t Port() const override { return inner_.Port(); }
  int32_t SendBufferSize() const override { return inner_.SendBufferSize(); }
  void SetSendBufferSize(int32_t value) override { inner_.SetSendBufferSize(value); }
  int32_t ReceiveBufferSize() const override { return inner_.ReceiveBufferSize(); }
  void SetReceiveBufferSize(int32_t value) override { inner_.SetReceiveBufferSize(value); }
  bool Connected() const override { return inner_.Connected(); }
  int32_t Available() const override { return inner_.Available(); }
  void BeginConnect(std::function<void()> onSucceed, std::function<void()> onFail) override {
    inner_.BeginConnect(std::move(onSucceed), std::move(onFail));
  }
  void BeginConnect(AsyncCallback callback, std::any state) override {
    inner_.BeginConnect(std::move(callback), std::move(state));
  }
  void Send(ByteView data) override { inner_.Send(data); }
  void Send(ByteView data, int32_t offset, int32_t len, SocketFlags flags) override {
    inner_.Send(data, offset, len, flags);
  }
  void Receive(std::span<uint8_t> bytes, int32_t offset, int32_t len, SocketFlags flags) override {
    inner_.Receive(bytes, offset, len, flags);
  }
  void BeginReceive(std::span<uint8_t> buffer, int32_t offset, int32_t size, SocketFlags flags,
                    AsyncCallback callback, std::any state) override {
    inner_.BeginReceive(buffer, offset, size, flags, std::move(callback), std::move(state));
  }
  int32_t EndReceive(AsyncResult& result) override {
    const int32_t count = inner_.EndReceive(result);
    ++reads;
    return count;
  }
  void Update() override { inner_.Update(); }
  bool CanSendMessage() override { return inner_.CanSendMessage(); }
  void Shutdown(SocketShutdown how) override { inner_.Shutdown(how); }
  void Close() override { inner_.Close(); }

  std::atomic<int> reads = 0;

 private:
  ProxyTcpSocket inner_;
};

// Waits, without running frames, until the condition holds; false after ten seconds.
bool Within(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class TcpSocketTest : public LinkTest {};

TEST_P(TcpSocketTest, ConnectsOrFails) {
  const DeadPort dead;
  ProxyTcpSocket refused("127.0.0.1", dead.Port());
  std::atomic<int> succeeded = 0, failed = 0;
  refused.BeginConnect([&] { ++succeeded; }, [&] { ++failed; });
  WaitUntil([&] { return failed == 1; });
  EXPECT_EQ(succeeded, 0);
  EXPECT_FALSE(refused.Connected());

  EXPECT_THROW(ProxyTcpSocket("no-such-host.invalid", 1), IoError);

  ProxyTcpSocket unused("localhost", dead.Port());
  unused.Update();
  unused.Shutdown(SocketShutdown::Both);
  unused.Close();
  EXPECT_THROW(unused.Close(), StateError);
  EXPECT_THROW(unused.Available(), StateError);
}

TEST_P(TcpSocketTest, CanSendOnlyWhileNothingWaits) {
  ProxyTcpSocket socket("127.0.0.1", server->Port());
  std::atomic<bool> connected = false;
  socket.BeginConnect([&] { connected = true; }, nullptr);
  WaitUntil([&] { return connected.load(); });
  EXPECT_EQ(socket.Address(), "127.0.0.1");
  // The certify frame waits to be read.
  WaitUntil([&] { return socket.Available() == 12; });
  EXPECT_FALSE(socket.CanSendMessage());
  Bytes certify(12);
  socket.Receive(certify);
  EXPECT_EQ(certify[3], 8);
  EXPECT_TRUE(socket.CanSendMessage());
  socket.SetReceiveBufferSize(65536);
  EXPECT_GE(socket.ReceiveBufferSize(), 65536);

  // A peer that has gone makes sends fail with an error, never with SIGPIPE.
  server->CloseConnections();
  WaitUntil([&] { return !socket.CanSendMessage(); });
  const Bytes payload(4096, 1);
  EXPECT_THROW(
      {
        for (int i = 0; i < 1000; ++i) socket.Send(payload);
      },
      IoError);
  EXPECT_FALSE(socket.Connected());
}

TEST_P(TcpSocketTest, LinkOpensOnlyWhenItCan) {
  auto link = std::make_shared<ErlConnect>();
  link->open("", server->Port(), 0);
  EXPECT_EQ(link->socket(), nullptr);

  const ProxySocketCreator maker = Connect::CreatorConnect;
  Connect::CreatorConnect = nullptr;
  link->open("127.0.0.1", server->Port(), 0);
  EXPECT_EQ(log->Count("连接失败"), 1);
  // The error comes first, then the line's own parts, then where it was logged.
  EXPECT_THAT(log->First("连接失败"),
              StartsWith(fmt::format("Error:Pexa::StateError: no socket maker is installed"
                                     "连接失败address127.0.0.1port{}\n",
                                     server->Port())));
  EXPECT_EQ(log->Count("############# connectFail #############"), 1);
  EXPECT_FALSE(link->IsDispose());

  // A second open while connecting drops the first attempt, whose refusal then leaves the new
  // connection alone. The first attempt is held open, since a refusal before the second open
  // would finish the link.
  const auto pending = std::make_shared<PendingSocket>();
  Connect::CreatorConnect = [&](const std::string&, int32_t) { return pending; };
  link->open("127.0.0.1", server->Port(), 0);
  Connect::CreatorConnect = maker;
  link->open("127.0.0.1", server->Port(), 0);
  pending->refuse();
  link->SetPortHandler(recorder);
  PumpUntil(*link, 1);
  EXPECT_TRUE(link->isActive());
  EXPECT_EQ(log->Count("############# connectFail #############"), 1);
  try {
    link->open("127.0.0.1", server->Port(), 0);
    ADD_FAILURE() << "an active link opened again";
  } catch (const StateError& error) {
    EXPECT_STREQ(error.what(), "ErlConnect, open, connect is active");
  }

  // A link that nobody holds goes with its socket, with its read outstanding. The I/O thread holds
  // both only until the callback that handed the message over has returned.
  const std::weak_ptr<IProxySocket> socket = link->socket();
  link.reset();
  WaitUntil([&] { return socket.expired(); });
}

// A link finished by a close or by a failed connect makes no new socket, and says why.
TEST_P(TcpSocketTest, FinishedLinkRefusesToOpen) {
  const ProxySocketCreator maker = Connect::CreatorConnect;
  int made = 0;
  Connect::CreatorConnect = [&](const std::string& host, int32_t port) {
    ++made;
    return maker(host, port);
  };

  const std::shared_ptr<ErlConnect> closed = OpenLink();
  closed->CloseConnect();
  const DeadPort dead;
  auto refused = std::make_shared<ErlConnect>();
  refused->open("127.0.0.1", dead.Port(), 0);
  StepUntil([&] { return refused->IsDispose(); });
  ASSERT_EQ(made, 2);

  for (const std::shared_ptr<ErlConnect>& link : {closed, refused}) {
    link->open("127.0.0.1", server->Port(), 0);
    link->OpenConnet(0);
    EXPECT_EQ(link->socket(), nullptr);
    EXPECT_FALSE(link->Active());
  }
  EXPECT_EQ(made, 2);
  EXPECT_EQ(log->Count("ErlConnect, open, connect is disposed"), 4);
}

// Every TCP socket reads on the one I/O thread, which never waits for a link's handler: while a
// handler holds its link, that link's frames are still decoded and another link still reads.
TEST_P(TcpSocketTest, AHandlerThatBlocksHoldsUpNoReading) {
  std::vector<std::shared_ptr<CountingSocket>> sockets;
  Connect::CreatorConnect = [&](const std::string& host, int32_t port) {
    return sockets.emplace_back(std::make_shared<CountingSocket>(host, port));
  };
  StandIn::GameServer other_server(ServerOptions());
  const std::shared_ptr<ErlConnect> blocking = OpenLink();
  const auto other_recorder = std::make_shared<Recorder>();
  auto other = std::make_shared<ErlConnect>();
  other->SetPortHandler(other_recorder);
  other->open("127.0.0.1", other_server.Port(), 0);
  StepUntil([&] {
    other->Receive();
    return !other_recorder->messages.empty();
  });
  ASSERT_EQ(sockets.size(), 2U);

  bool others_read = false;
  recorder->then = [&](Connect&) {
    if (recorder->messages.back().cmd != 1) return;
    // This link gets a frame, and then the other one; the handler holds on meanwhile.
    const int blocking_reads = sockets[0]->reads;
    server->Push({{.cmd = 2}});
    EXPECT_TRUE(Within([&] { return sockets[0]->reads > blocking_reads; }));
    const int other_reads = sockets[1]->reads;
    other_server.Push({{.cmd = 3}});
    others_read = Within([&] { return sockets[1]->reads > other_reads; });
  };
  server->Push({{.cmd = 1}});
  PumpUntil(*blocking, 3);
  EXPECT_TRUE(others_read);
  EXPECT_EQ(recorder->messages[2].cmd, 2);
  StepUntil([&] {
    other->Receive();
    return other_recorder->messages.size() == 2;
  });
  EXPECT_EQ(other_recorder->messages[1].cmd, 3);
}

INSTANTIATE_TEST_SUITE_P(Transports, TcpSocketTest, ::testing::Values(Transport::Tcp),
                         TransportName);

}  // namespace
}  // namespace Pexa::Testing
