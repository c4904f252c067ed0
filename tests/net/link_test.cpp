#include <atomic>
#include <thread>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/error.h"
#include "engine/deployment_settings.h"
#include "net/frame_codec.h"
#include "net/link_fixture.h"
#include "net/tcp_socket.h"

namespace Pexa::Testing {
namespace {

using StandIn::GameFrame;

Bytes Pattern(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + i / 7);
  return bytes;
}

// Unscrambled frames, as the server would send them, in one stream.
Bytes Stream(const std::vector<GameFrame>& frames) {
  StandIn::GameWire wire(0, 0, Engine::Settings().keyScheduleAddends);
  Bytes stream;
  for (GameFrame frame : frames) {
    frame.scrambled = false;
    wire.Pack(frame, stream);
  }
  return stream;
}

using LinkRoundTripTest = LinkTest;

TEST_P(LinkRoundTripTest, RoundTripsEveryFlagCombination) {
  const std::shared_ptr<ErlConnect> link = OpenLink();
  size_t expected = recorder->messages.size();
  int32_t number = 0;
  for (const Bytes& payload : {Bytes{}, ToBytes("abc"), Pattern(5000)}) {
    for (int flags = 0; flags < 8; ++flags) {
      const bool code = (flags & 1) != 0, crc = (flags & 2) != 0, compress = (flags & 4) != 0;
      SCOPED_TRACE(::testing::Message() << "flags " << flags << ", " << payload.size() << " bytes");
      link->Send(payload, 0xFFFF, --number, code, crc, compress);
      PumpUntil(*link, ++expected);
      EXPECT_EQ(recorder->messages.back(), (Received{0xFFFF, number, payload}));
      const GameFrame request = server->Requests().back();
      EXPECT_EQ(request.scrambled, code);
      EXPECT_EQ(request.checksummed, crc);
      EXPECT_EQ(request.compressed, compress && payload.size() >= Net::kCompressThreshold);
    }
  }
}

TEST_P(LinkRoundTripTest, PutsTogetherAStreamCutAtAnyByte) {
  const std::shared_ptr<ErlConnect> link = OpenLink();
  const std::vector<GameFrame> frames = {
      {.cmd = 1, .number = -2, .payload = ToBytes("first")},
      {.cmd = 2, .number = 7, .payload = Pattern(100), .checksummed = true, .compressed = true},
      {.cmd = 3, .number = -32768}};
  const Bytes stream = Stream(frames);
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    const size_t before = recorder->messages.size();
    server->PushBytes(ByteView(stream).first(cut));
    // Over TCP the link reads the first part before the rest is sent.
    StepUntil([&] { return link->socket()->Available() == 0 || cut < Net::kHeadLength; });
    server->PushBytes(ByteView(stream).subspan(cut));
    PumpUntil(*link, before + frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(recorder->messages[before + i],
                (Received{frames[i].cmd, frames[i].number, frames[i].payload}));
    }
  }
}

TEST_P(LinkRoundTripTest, HandsABurstOverTenAFrameAndThenTurnsInactive) {
  const std::shared_ptr<ErlConnect> link = OpenLink();
  std::vector<GameFrame> burst;
  for (int32_t i = 0; i < 25; ++i)
    burst.push_back({.cmd = 9, .number = i, .scrambled = i % 2 == 0});
  server->Push(burst);
  server->CloseConnections();
  // Once the server's close has been read, every frame before it is queued. The socket's own
  // update completes the reads of a WebSocket without handing anything over.
  StepUntil([&] {
    link->socket()->Update();
    return !link->socket()->Connected();
  });
  const size_t before = recorder->messages.size();
  for (const size_t expected : {10, 20, 25}) {
    EXPECT_TRUE(link->Active());
    link->Receive();
    EXPECT_EQ(recorder->messages.size(), before + expected);
  }
  EXPECT_FALSE(link->Active());
  for (int32_t i = 0; i < 25; ++i) EXPECT_EQ(recorder->messages[before + i].number, i);

  // Sends are dropped now; the link does not raise.
  link->Send(ToBytes("late"), 1, 1);
}

// Each connection after a server's close is certified by its own first frame and has key streams
// and zlib streams of its own; what the old one brought is handed over first.
TEST_P(LinkRoundTripTest, ReopensAfterTheServerClosedAsANewConnection) {
  const std::shared_ptr<ErlConnect> link = OpenLink();
  for (int32_t round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const size_t before = recorder->messages.size();
    link->Send(Pattern(300), 6, -2 - round, true, true, true);
    PumpUntil(*link, before + 1);
    EXPECT_EQ(recorder->messages.back(), (Received{6, -2 - round, Pattern(300)}));
    EXPECT_TRUE(server->Requests().back().scrambled);

    server->Push({{.cmd = 8, .payload = Pattern(100), .scrambled = true, .compressed = true},
                  {.cmd = 9, .scrambled = true}});
    server->SetSeeds(11 + round, -13 - round);
    server->CloseConnections();
    StepUntil([&] {
      link->Receive();
      return !link->Active();
    });
    EXPECT_FALSE(link->isActive());
    EXPECT_EQ(recorder->messages[before + 1], (Received{8, 0, Pattern(100)}));
    EXPECT_EQ(recorder->messages[before + 2], (Received{9, 0, Bytes{}}));

    link->OpenConnet(0);
    PumpUntil(*link, before + 4);
    EXPECT_EQ(recorder->messages[before + 3], (Received{0, 0, std::nullopt}));
    EXPECT_TRUE(link->isActive());
  }
  EXPECT_EQ(server->Connections(), 4);
}

TEST_P(LinkRoundTripTest, DecodesManyBufferedFramesWithoutDeepeningTheStack) {
  const std::shared_ptr<ErlConnect> link = OpenLink();
  const std::vector<GameFrame> frames(100'000, GameFrame{.cmd = 4, .payload = ToBytes("x")});
  server->PushBytes(Stream(frames));
  server->CloseConnections();
  StepUntil([&] {
    link->Receive();
    return !link->socket() || !link->socket()->Connected();
  });
  link->ReceiveAll();
  EXPECT_EQ(recorder->messages.size(), 1 + frames.size());
  EXPECT_FALSE(link->Active());
}

// Over every transport a frame may be as large as the setting allows, far beyond what one
// WebSocket message may hold by default.
TEST_P(LinkRoundTripTest, TakesAFrameOfTwentyMebibytes) {
  const std::shared_ptr<ErlConnect> link = OpenLink();
  const Bytes payload = Pattern(20 << 20);
  server->Push({{.cmd = 5, .payload = payload}});
  PumpUntil(*link, recorder->messages.size() + 1);
  EXPECT_EQ(recorder->messages.back().payload, payload);
  EXPECT_TRUE(link->isActive());
}

TEST_P(LinkRoundTripTest, StopsReadingAtAnOversizedFrameOrABadStream) {
  Engine::Settings().maxFrameBytes = 1000;
  for (const Bytes& bad : {Bytes{0, 0, 0x03, 0xE9}, Bytes{0xFF, 0xFF, 0xFF, 0xFF},
                           Bytes{0, 0, 0, 8, 0, 1, 0, 1, Net::kCompressed, 0x78, 0x9C, 0x4B}}) {
    const std::shared_ptr<ErlConnect> link = OpenLink();
    const int warnings = log->Count("接收报文头回调报错");
    // A good frame in the same burst comes before the bad one, and still arrives.
    Bytes burst = Stream({{.cmd = 3, .payload = ToBytes("kept")}});
    burst.insert(burst.end(), bad.begin(), bad.end());
    server->PushBytes(burst);
    StepUntil([&] {
      link->socket()->Update();
      return log->Count("接收报文头回调报错") > warnings;
    });
    link->Receive();
    EXPECT_EQ(recorder->messages.back(), (Received{3, 0, ToBytes("kept")}));
    server->Push({{.cmd = 5}});
    // Reading has stopped: the link stays Active, but nothing more arrives.
    EXPECT_TRUE(link->Active());
    const size_t before = recorder->messages.size();
    Step(10);
    link->Receive();
    EXPECT_EQ(recorder->messages.size(), before);
    link->CloseConnect();
  }
  // The error comes first, then the line's own parts, then where it was logged.
  EXPECT_THAT(log->First("接收报文头回调报错"),
              ::testing::StartsWith(fmt::format(
                  "Waining:Pexa::FormatError: a frame of 1001 bytes lies outside 1 to 1000"
                  "接收报文头回调报错address127.0.0.1port{}mRecivedHeadLength4mHead.Length4\n",
                  server->Port())));
}

// However the server ends the connection, what it sent before is handed over, and then the link
// turns inactive; it stays a link that may open again.
TEST_P(LinkRoundTripTest, HandsOverWhatCameBeforeAnyServerClose) {
  using Ending = StandIn::GameServer::Ending;
  for (const Ending ending : {Ending::Graceful, Ending::WithoutWaiting, Ending::StreamEnd}) {
    SCOPED_TRACE(static_cast<int>(ending));
    const std::shared_ptr<ErlConnect> link = OpenLink();
    const size_t before = recorder->messages.size();
    server->Push({{.cmd = 4, .payload = Pattern(100)}});
    server->CloseConnections(ending);
    StepUntil([&] {
      link->Receive();
      return !link->Active();
    });
    ASSERT_EQ(recorder->messages.size(), before + 1);
    EXPECT_EQ(recorder->messages.back(), (Received{4, 0, Pattern(100)}));
    EXPECT_FALSE(link->IsDispose());
  }
  EXPECT_EQ(log->Count("############# connectFail #############"), 0);
}

// A link that has stopped reading at a bad frame still learns of the server's close over
// WebSocket; over TCP only a read or a send would tell.
TEST_P(LinkRoundTripTest, NoticesACloseAfterReadingStopped) {
  const std::shared_ptr<ErlConnect> link = OpenLink();
  StopReadingAtABadFrame(*link);
  server->CloseConnections();
  if (GetParam() == Transport::Tcp) {
    Step(10);
    EXPECT_TRUE(link->Active());
  } else {
    StepUntil([&] {
      link->Receive();
      return !link->Active();
    });
  }
  link->Send(ToBytes("dropped"), 1, 1);
}

TEST_P(LinkRoundTripTest, ClosesCleanlyDuringTraffic) {
  std::jthread pusher;
  for (int round = 0; round < 5; ++round) {
    std::shared_ptr<ErlConnect> link = OpenLink();
    if (!pusher.joinable()) {
      pusher = std::jthread([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
          server->Push({{.cmd = 6, .payload = Pattern(200), .compressed = true}});
        }
      });
    }
    for (int i = 0; i < 20; ++i) {
      link->Send(Pattern(300), 7, i, false, true, true);
      link->Receive();
      Step();
    }
    // Either way the reading thread may be in the middle of a frame.
    if (round % 2 == 0) {
      link->CloseConnect();
      EXPECT_EQ(link->ConnetSign, 0);
      EXPECT_FALSE(link->Active());
      link->CloseConnect();
    }
    link.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, LinkRoundTripTest,
                         ::testing::Values(Transport::Tcp, Transport::WebSocket,
                                           Transport::SecureWebSocket),
                         TransportName);

}  // namespace
}  // namespace Pexa::Testing
