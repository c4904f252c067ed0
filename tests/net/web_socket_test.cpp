#include <chrono>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/error.h"
#include "engine/deployment_settings.h"
#include "net/link_fixture.h"
#include "net/proxy_web_socket.h"

namespace Pexa::Testing {
namespace {

using ::testing::ElementsAre;
using WechatGameCore::ProxyWebSocket;

void Text(ProxyWebSocket& socket, std::string_view text) { socket.OnReceive(AsBytes(text), true); }

// Reads exactly count bytes. Receive throws RangeError when fewer are waiting, so callers ask only
// for what must already be there.
Bytes Take(ProxyWebSocket& socket, int32_t count) {
  Bytes bytes(static_cast<size_t>(count));
  socket.Receive(bytes);
  return bytes;
}

// The frame is three big-endian 32-bit numbers. It starts with 8 even when the descriptor's first
// value is 0, so that value is not copied; 5 and 7 come from R and S, with spaces ignored.
TEST(ProxyWebSocketTest, TurnsTheDescriptorIntoTheCertifyFrame) {
  // A value ends at the next "=".
  for (const std::string_view descriptor :
       {"send_pk?=0&R=5&S=7", "send_pk? = 8& R =5 &S= 7 ", "send_pk?=8&R=5=9&S= 7 =x=y"}) {
    ProxyWebSocket socket("127.0.0.1", 1, false);
    Text(socket, descriptor);
    EXPECT_THAT(Take(socket, 12), ElementsAre(0, 0, 0, 8, 0, 0, 0, 5, 0, 0, 0, 7));
    // Later messages, text or binary, add their bytes.
    Text(socket, "ab");
    socket.OnReceive(Bytes{1}, false);
    EXPECT_EQ(socket.Available(), 3);
    // A read that asks for too much must consume nothing: the next one still finds all three
    // bytes.
    EXPECT_THROW(Take(socket, 4), RangeError);
    EXPECT_THAT(Take(socket, 3), ElementsAre('a', 'b', 1));
  }

  // Text that is no descriptor still ends the descriptor phase, but it is swallowed and leaves no
  // bytes to read.
  ProxyWebSocket other("127.0.0.1", 1, true);
  EXPECT_EQ(other.Address(), "wss://127.0.0.1:1");
  Text(other, "hello");
  EXPECT_TRUE(other.ReceiveDescriptorOver);
  EXPECT_EQ(other.Available(), 0);

  for (const std::string_view bad : {"send_pk?=8&R", "send_pk?=8&R=5", "send_pk?=8&R=x&S=1"}) {
    ProxyWebSocket socket("127.0.0.1", 1, false);
    EXPECT_THROW(Text(socket, bad), FormatError) << bad;
    EXPECT_EQ(socket.Available(), 0);
  }
}

TEST(ProxyWebSocketTest, ParksAReadUntilItsBytesAreThere) {
  ProxyWebSocket socket("127.0.0.1", 1, false);
  Text(socket, "send_pk?=8&R=1&S=2");
  // Drains the 12 bytes made from the descriptor; left in place, they would satisfy the read below
  // at once.
  Take(socket, 12);
  socket.OnReceive(Bytes{1, 2, 3}, false);
  std::array<uint8_t, 6> buffer{};
  int completions = 0;
  // Asks for 4 bytes at offset 1 while 3 are waiting. The callback runs from Update once two more
  // arrive: 1 to 4 land in buffer[1] to buffer[4], both ends stay 0, and the fifth byte remains
  // available.
  socket.BeginReceive(buffer, 1, 4, SocketFlags::None,
                      [&](AsyncResult& result) {
                        ++completions;
                        EXPECT_EQ(socket.EndReceive(result), 4);
                      },
                      {});
  socket.Update();
  EXPECT_EQ(completions, 0);
  socket.OnReceive(Bytes{4, 5}, false);
  socket.Update();
  EXPECT_EQ(completions, 1);
  EXPECT_THAT(buffer, ElementsAre(0, 1, 2, 3, 4, 0));
  EXPECT_EQ(socket.Available(), 1);
  // Offset 4 plus 3 bytes would end at 7, past the 6-byte buffer; a count of zero is refused with
  // a different error.
  EXPECT_THROW(socket.BeginReceive(buffer, 4, 3, SocketFlags::None, nullptr, {}), RangeError);
  EXPECT_THROW(socket.BeginReceive(buffer, 0, 0, SocketFlags::None, nullptr, {}), ArgumentError);

  EXPECT_FALSE(socket.CanSendMessage());
  socket.SetReceiveBufferSize(6000);
  EXPECT_EQ(socket.ReceiveBufferSize(), 6000);
  socket.Close();
  EXPECT_THROW(socket.Close(), StateError);
}

// A suite of its own, because it is instantiated for the secure transport only: the certificate
// test needs TLS.
class WebSocketFailureTest : public LinkTest {};

TEST_P(WebSocketFailureTest, FailsTheConnectionOnAMalformedDescriptor) {
  auto options = ServerOptions();
  options.descriptor = "send_pk?=8&R=1";
  // Replaces the fixture's server, so the port is read only afterwards. The descriptor lacks S,
  // which the socket refuses while the link is opening.
  server = std::make_unique<StandIn::GameServer>(options);
  auto link = std::make_shared<ErlConnect>();
  link->open("127.0.0.1", server->Port(), 0);
  StepUntil([&] { return link->IsDispose(); });
  EXPECT_EQ(log->Count("############# connectFail #############"), 1);
}

TEST_P(WebSocketFailureTest, VerifiesTheServersCertificateAndName) {
  auto link = std::make_shared<ErlConnect>();
  // The certificate is for 127.0.0.1, not for this name.
  link->open("localhost", server->Port(), 0);
  StepUntil([&] { return link->IsDispose(); });

  // Nor is the certificate trusted without its file.
  Engine::Settings().caFile.clear();
  link = std::make_shared<ErlConnect>();
  link->open("127.0.0.1", server->Port(), 0);
  StepUntil([&] { return link->IsDispose(); });
  EXPECT_FALSE(link->isActive());
  // The log covers both links of this test, one failure each.
  EXPECT_EQ(log->Count("############# connectFail #############"), 2);
}

class WebSocketLimitTest : public LinkTest {};

// A message may hold one frame of the largest size and its length field; a larger one fails the
// link, and the socket's line names the limit.
TEST_P(WebSocketLimitTest, FailsTheLinkOnAMessageAboveTheFrameLimit) {
  Engine::Settings().maxFrameBytes = 1000;
  ProxyWebSocket::LOG_LEVEL = ProxyWebSocket::LogLevel::Warning;
  const std::shared_ptr<ErlConnect> link = OpenLink();
  server->Push({{.cmd = 5, .payload = Bytes(995, 1)}});
  PumpUntil(*link, recorder->messages.size() + 1);
  EXPECT_EQ(recorder->messages.back().payload, Bytes(995, 1));

  // The limit is 1000 bytes for the frame plus 4 for its length field, so 1005 is one byte too
  // many.
  server->PushBytes(Bytes(1005, 0));
  StepUntil([&] {
    link->Receive();
    return link->IsDispose();
  });
  EXPECT_EQ(log->Count("############# connectFail #############"), 1);
  EXPECT_EQ(host.Logged("above the limit of 1004 bytes"), 1);
}

// While a link reads nothing, what the server sends waits in the network, not in memory; it is
// all there, in order, for a reader that comes later.
TEST_P(WebSocketLimitTest, BuffersLittleWhileNothingIsRead) {
  const std::shared_ptr<ErlConnect> link = OpenLink();
  StopReadingAtABadFrame(*link);

  // Together 64 MiB, far more than the 2 MiB allowed to wait in the socket.
  constexpr size_t kMessage = 64 * 1024;
  constexpr size_t kMessages = 1024;
  for (size_t i = 0; i < kMessages; ++i) server->PushBytes(Bytes(kMessage, uint8_t(i)), false);
  const std::shared_ptr<IProxySocket> socket = link->socket();
  int32_t most = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // Expected to end by the clock: were everything written within two seconds, the check that the
  // server still holds data would fail.
  while (server->Unwritten() > 0 && std::chrono::steady_clock::now() < until) {
    Step();
    most = std::max(most, socket->Available());
  }
  EXPECT_GT(server->Unwritten(), 0U);
  EXPECT_LE(most, 2 << 20);

  Bytes chunk(kMessage);
  for (size_t i = 0; i < kMessages; ++i) {
    // Reading makes room for more to arrive. Each message is filled with its index modulo 256, so
    // a lost or swapped neighbour shows up.
    StepUntil([&] { return socket->Available() >= static_cast<int32_t>(kMessage); });
    socket->Receive(chunk);
    ASSERT_EQ(chunk, Bytes(kMessage, uint8_t(i))) << i;
  }
  EXPECT_EQ(server->Unwritten(), 0U);
}

// A frame larger than what may wait unread still comes through, in however many messages.
TEST_P(WebSocketLimitTest, TakesAFrameSplitOverManyMessages) {
  const std::shared_ptr<ErlConnect> link = OpenLink();
  // 4 MiB, twice what the test above lets wait unread, so the link has to take the frame in pieces
  // as they come.
  const Bytes payload(4 << 20, 9);
  Bytes frame;
  StandIn::GameWire(0, 0, Engine::Settings().keyScheduleAddends)
      .Pack({.cmd = 3, .payload = payload}, frame);
  for (size_t at = 0; at < frame.size(); at += 16 * 1024) {
    server->PushBytes(ByteView(frame).subspan(at, std::min<size_t>(16 * 1024, frame.size() - at)),
                      false);
  }
  PumpUntil(*link, recorder->messages.size() + 1);
  EXPECT_EQ(recorder->messages.back(), (Received{3, 0, payload}));
}

INSTANTIATE_TEST_SUITE_P(Transports, WebSocketLimitTest,
                         ::testing::Values(Transport::WebSocket, Transport::SecureWebSocket),
                         TransportName);

INSTANTIATE_TEST_SUITE_P(Transports, WebSocketFailureTest,
                         ::testing::Values(Transport::SecureWebSocket), TransportName);

}  // namespace
}  // namespace Pexa::Testing
