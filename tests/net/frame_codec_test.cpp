#include "net/frame_codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/error.h"
#include "engine/deployment_settings.h"
#include "net/erl_connect.h"
#include "services/game_wire.h"
#include "support/engine_test.h"

namespace Pexa::Net {
namespace {

namespace PkCodeUtils = QuolvanCore::PkCodeUtils;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Builds the eight-byte body that Certify takes: one seed at offset 0, the other at offset 4.
Bytes Seeds(int32_t first, int32_t second) {
  Bytes body(8);
  QuolvanCore::BytesUtils::WriteInt(first, body, 0);
  QuolvanCore::BytesUtils::WriteInt(second, body, 4);
  return body;
}

// The engine's end gives back the settings that a test changes.
using CodecTest = Testing::EngineTest;
using PkCodeUtilsTest = CodecTest;
using FrameCodecTest = CodecTest;
using InflaterTest = CodecTest;

// The body of a packed frame, as a reader sees it.
QuolvanCore::ByteBuffer BodyOf(ByteView frame) {
  // Drops the length, so the body starts with the command, where UnPack begins to read. The bytes
  // are copied, so the buffer doesn't depend on the view.
  return QuolvanCore::ByteBuffer(ToBytes(frame.subspan(kHeadLength)));
}

TEST_F(PkCodeUtilsTest, MatchesTheReferenceGenerator) {
  EXPECT_EQ(PkCodeUtils::GetRandom(0), 520932930);
  EXPECT_EQ(PkCodeUtils::GetRandom(1), 520949737);
  EXPECT_EQ(PkCodeUtils::GetRandom(-1), 1626533910);
  EXPECT_THAT(PkCodeUtils::GetPkCode(5), ElementsAre(676277862, 2052032037, 206071605, 1878119225,
                                                     1247517293, 2070960160, 61435791, 1972083244));

  // The generator needs the full list of addends from the settings; with one fewer it throws
  // instead of giving a key that the other end wouldn't share.
  Engine::Settings().keyScheduleAddends.pop_back();
  EXPECT_THROW(PkCodeUtils::GetPkCode(5), StateError);
}

TEST_F(PkCodeUtilsTest, CodesCyclicallyAndChecksRanges) {
  Bytes bytes(40, 0);
  const Bytes key = {1, 2, 3};
  // A zero length, an empty key and empty data each do nothing. The empty data passes even with a
  // length of 5, so this case comes before the range check.
  PkCodeUtils::Code(bytes, 0, 0, key);
  PkCodeUtils::Code(bytes, 0, 5, {});
  PkCodeUtils::Code({}, 0, 5, key);
  EXPECT_EQ(bytes, Bytes(40, 0));

  // Offset 1 and length 4 cover bytes 1 to 4. Over zeros the key itself shows, and it wraps after
  // three bytes: 1, 2, 3, 1. Bytes 0 and 5 stay untouched.
  PkCodeUtils::Code(bytes, 1, 4, key);
  EXPECT_THAT(std::span(bytes).first(6), ElementsAre(0, 1, 2, 3, 1, 0));
  // 38 + 3 = 41 is past the 40 bytes. The range is checked before anything is written, so the last
  // two bytes are still 0.
  EXPECT_THROW(PkCodeUtils::Code(bytes, 38, 3, key), RangeError);
  EXPECT_THAT(std::span(bytes).last(2), ElementsAre(0, 0));

  PkCodeUtils::PkState state = PkCodeUtils::GetPkCode(9);
  std::array<uint8_t, 31> short_key{};
  EXPECT_THROW(PkCodeUtils::NextPk(state, short_key), RangeError);
}

TEST_F(FrameCodecTest, PacksTheKnownFrames) {
  FrameCodec codec;
  const Bytes abc = ToBytes("abc");
  // The length counts what follows it: command 2, number 2, flags 1 and payload 3 make 8. The
  // number -2 is sent as 0xFFFE. Compression is asked for, but the payload is too short, so the
  // flags stay 0.
  EXPECT_THAT(codec.Pack(abc, 0x0102, -2, false, false, true),
              ElementsAre(0, 0, 0, 8, 1, 2, 0xFF, 0xFE, 0, 0x61, 0x62, 0x63));
  // The checksum adds four bytes, 8 + 4 = 0x0C, and sets flag 4. It is the Adler-32 of "abc": the
  // low half is 1 + 97 + 98 + 99 = 295 = 0x0127, the high half 98 + 196 + 295 = 589 = 0x024D.
  EXPECT_THAT(codec.Pack(abc, 0x0102, -2, false, true, false),
              ElementsAre(0, 0, 0, 0x0C, 1, 2, 0xFF, 0xFE, 4, 2, 0x4D, 1, 0x27, 0x61, 0x62, 0x63));
  // Command and number keep their low 16 bits: 0x10102 becomes 0x0102 and 0x1FFFF becomes 0xFFFF.
  // The Adler-32 of no bytes is 1.
  EXPECT_THAT(codec.Pack({}, 0x10102, 0x1FFFF, false, true, true),
              ElementsAre(0, 0, 0, 9, 1, 2, 0xFF, 0xFF, 4, 0, 0, 0, 1));

  EXPECT_THROW(codec.Pack(abc, 1, 1, true, false, false), StateError);
  codec.Certify(Seeds(5, 7));
  // Flags 0x0C join scrambling, 8, with the checksum, 4. Everything up to the flags stays
  // readable, while the checksum and payload are scrambled.
  EXPECT_THAT(
      codec.Pack(abc, 0x0102, -2, true, true, false),
      ElementsAre(0, 0, 0, 0x0C, 1, 2, 0xFF, 0xFE, 0x0C, 0x0B, 0x38, 0x27, 0x13, 0x25, 0x0B, 0x19));
  // The second scrambled frame uses the next key of the stream, so these bytes hold only if it is
  // packed after the one above.
  EXPECT_THAT(codec.Pack(abc, 0x0102, -3, true, false, false),
              ElementsAre(0, 0, 0, 8, 1, 2, 0xFF, 0xFD, 8, 0x4E, 0x09, 0x19));
}

// The stand-in server's own reading of the layout takes and makes the same known bytes.
TEST_F(FrameCodecTest, TheStandInServerReadsAndWritesTheKnownFrames) {
  StandIn::GameWire server(5, 7, Engine::Settings().keyScheduleAddends);
  // The second frame comes without its last byte, so Feed gives one request and holds the rest.
  // The single byte 0x19 fed below completes it.
  const std::vector<StandIn::GameFrame> requests = server.Feed(
      Bytes{0, 0, 0, 0x0C, 1, 2, 0xFF, 0xFE, 0x0C, 0x0B, 0x38, 0x27, 0x13, 0x25, 0x0B, 0x19,  //
            0, 0, 0, 8,    1, 2, 0xFF, 0xFD, 8,    0x4E, 0x09});
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].cmd, 0x0102);
  EXPECT_EQ(requests[0].number, -2);
  EXPECT_EQ(requests[0].payload, ToBytes("abc"));
  EXPECT_TRUE(requests[0].scrambled && requests[0].checksummed);
  EXPECT_EQ(server.Feed(Bytes{0x19}).at(0).payload, ToBytes("abc"));

  Bytes frame;
  server.Pack({.cmd = 0x0102, .number = -2, .payload = ToBytes("abc"), .checksummed = true}, frame);
  EXPECT_THAT(frame,
              ElementsAre(0, 0, 0, 0x0C, 1, 2, 0xFF, 0xFE, 4, 2, 0x4D, 1, 0x27, 0x61, 0x62, 0x63));
  // What the server scrambles with the client's receive seed, the client unscrambles.
  FrameCodec client;
  client.Certify(Seeds(5, 7));
  frame.clear();
  server.Pack({.cmd = 3, .payload = Bytes(100, 'q'), .scrambled = true, .compressed = true}, frame);
  auto body = BodyOf(frame);
  EXPECT_EQ(client.UnPack(body).payload, Bytes(100, 'q'));
  // The checksum of an empty payload is 1, so a 2 has to be refused.
  EXPECT_THROW(server.Feed(Bytes{0, 0, 0, 9, 0, 1, 0, 1, 4, 0, 0, 0, 2}), FormatError);
}

TEST_F(FrameCodecTest, CompressesFromSixtyFourBytes) {
  FrameCodec codec;
  const Bytes short_payload(63, 'x');
  // Index 8 is the flags byte, after the length, command and number: 4 + 2 + 2.
  EXPECT_EQ(codec.Pack(short_payload, 1, 1, false, false, true)[8], 0);
  const Bytes payload(64, 'x');
  const ByteView frame = codec.Pack(payload, 1, 1, false, false, true);
  EXPECT_EQ(frame[8], kCompressed);
  EXPECT_LT(frame.size(), 64U);
  auto body = BodyOf(frame);
  // A new codec without seeds can read this frame, because it isn't scrambled.
  EXPECT_EQ(FrameCodec().UnPack(body).payload, payload);
}

// The server's side of a link: its send seed is the client's receive seed and so on.
struct Ends {
  Ends() {
    client.Certify(Seeds(5, 7));
    server.Certify(Seeds(7, 5));
  }
  FrameCodec client;
  FrameCodec server;
};

TEST_F(FrameCodecTest, RoundTripsEveryFlagCombination) {
  Ends ends;
  Bytes long_payload(3000);
  // The pattern repeats every 256 bytes, so the payload is both varied and compressible, and well
  // over the 64 bytes at which compression starts.
  for (size_t i = 0; i < long_payload.size(); ++i) long_payload[i] = static_cast<uint8_t>(i * 7);
  int32_t number = 0;
  for (const Bytes& payload : {Bytes{}, ToBytes("abc"), long_payload}) {
    // The values 0 to 7 run through all settings of the three bits.
    for (int flags = 0; flags < 8; ++flags) {
      const bool code = (flags & 1) != 0, crc = (flags & 2) != 0, compress = (flags & 4) != 0;
      SCOPED_TRACE(testing::Message() << flags << " " << payload.size());
      // Both directions, so that every key stream advances only on scrambled frames.
      auto to_server = BodyOf(ends.client.Pack(payload, 0xFFFF, --number, code, crc, compress));
      const Message got = ends.server.UnPack(to_server);
      // The command comes back unsigned, as 0xFFFF and not -1, whereas the number keeps its sign.
      EXPECT_EQ(got.cmd, 0xFFFF);
      EXPECT_EQ(got.number, number);
      EXPECT_EQ(got.payload, payload);
      auto to_client = BodyOf(ends.server.Pack(payload, 3, 4, code, crc, compress));
      EXPECT_EQ(ends.client.UnPack(to_client).payload, payload);
    }
  }
}

TEST_F(FrameCodecTest, RefusesBadBodies) {
  Ends ends;
  // The bodies end too early in three places: before the flags, after two of the four checksum
  // bytes, and inside the compressed stream.
  for (const Bytes& body : {Bytes{0, 1, 0, 2}, Bytes{0, 1, 0, 2, kChecksummed, 0, 0},
                            Bytes{0, 1, 0, 2, kCompressed, 0x78, 0x9C, 0x4B}}) {
    QuolvanCore::ByteBuffer buffer(body);
    EXPECT_THROW(ends.client.UnPack(buffer), Error);
  }
  EXPECT_THROW(ends.client.Certify(Bytes(7)), RangeError);
  // This codec was never certified, so it has no key for a scrambled body.
  QuolvanCore::ByteBuffer scrambled(Bytes{0, 1, 0, 2, kScrambled});
  EXPECT_THROW(FrameCodec().UnPack(scrambled), StateError);
}

TEST_F(FrameCodecTest, NumbersRequestsFromMinusTwoDownAndRoundAgain) {
  // The run from -2 to -32767 takes 32766 numbers and then starts over, so -1 and -32768 are not
  // given out. The count has to be at its start when the test begins.
  for (int32_t expected = -2; expected >= -32767; --expected) {
    ASSERT_EQ(ErlConnect::SerialNumber(), expected);
  }
  EXPECT_EQ(ErlConnect::SerialNumber(), -2);
}

TEST_F(InflaterTest, StopsAtTheLimitAndAtTruncation) {
  Deflater deflater;
  Inflater inflater;
  const Bytes payload(100'000, 'z');
  const Bytes stream = deflater.Compress(payload);
  EXPECT_EQ(inflater.Decompress(stream, payload.size()), payload);
  // A limit equal to the payload's size is enough, and one byte less is refused.
  EXPECT_THROW(inflater.Decompress(stream, payload.size() - 1), FormatError);
  // The wide limit of 1 << 20 makes sure that the missing last byte, and not the size, causes the
  // error.
  EXPECT_THROW(inflater.Decompress(ByteView(stream).first(stream.size() - 1), 1 << 20),
               FormatError);
  Bytes corrupt = stream;
  // Flips all the bits of the second byte, which belongs to the stream's header.
  corrupt[1] ^= 0xFF;
  EXPECT_THROW(inflater.Decompress(corrupt, 1 << 20), FormatError);
  // An empty payload fits even a limit of 0.
  EXPECT_EQ(inflater.Decompress(deflater.Compress({}), 0), Bytes{});

  // A stream that would inflate past the limit is refused before it is all inflated.
  Engine::Settings().maxFrameBytes = 1000;
  FrameCodec codec;
  EXPECT_THROW(codec.Decompress(stream), FormatError);
}

}  // namespace
}  // namespace Pexa::Net
