/*
 * Pins down the exact bytes, cursor moves and error texts of ByteBuffer. Writes append at Top,
 * reads advance Position, and Length() is the gap between them, so one buffer can be written and
 * read in turn. Raw bytes are compared through Content and Written, and values are then read back.
 * Error texts carry [Top, Position, capacity], so they also show whether a failed call moved
 * anything.
 */
#include "core/byte_buffer.h"

#include <random>

#include <gmock/gmock.h>

#include "base/error.h"

namespace Pexa::QuolvanCore {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Optional;
using ::testing::ThrowsMessage;

// Copies from index 0 up to Top, whatever Position is, so bytes already read are included and
// spare capacity is not.
Bytes Content(const ByteBuffer& buffer) {
  return {buffer.GetArray().begin(), buffer.GetArray().begin() + buffer.Top()};
}

template <class Write>
Bytes Written(Write write) {
  ByteBuffer buffer;
  write(buffer);
  return Content(buffer);
}

TEST(ByteBuffer, WritesTheShortestLengthCodeAndReadsAnyForm) {
  // The highest set bit of the first byte chooses the width: 0x80 leaves 7 value bits in one byte,
  // 0x40 leaves 14 in two, 0x20 leaves 29 in four. So 127 becomes 0xFF, 128 becomes 0x4080 and
  // 16384 becomes 0x20004000.
  const std::vector<std::pair<int32_t, Bytes>> cases = {
      {0, {0x80}},
      {127, {0xFF}},
      {128, {0x40, 0x80}},
      {16383, {0x7F, 0xFF}},
      {16384, {0x20, 0x00, 0x40, 0x00}},
      {536870911, {0x3F, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& [length, bytes] : cases) {
    EXPECT_EQ(Written([&](ByteBuffer& b) { b.WriteLength(length); }), bytes) << length;
    ByteBuffer reader(bytes);
    EXPECT_EQ(reader.ReadLength(), length);
    EXPECT_EQ(reader.Length(), 0);
  }
  // 5 would fit in 0x85, yet the reader also takes the longer form 0x4005.
  EXPECT_EQ(ByteBuffer(Bytes{0x40, 0x05}).ReadLength(), 5);

  ByteBuffer buffer;
  EXPECT_THAT(
      [&] { buffer.WriteLength(-1); },
      ThrowsMessage<RangeError>("QuolvanCore.ByteBuffer[0,0,32] writeLength, invalid len:-1"));
  // The largest 29-bit value is 536870911, so this is the first number refused.
  EXPECT_THAT([&] { buffer.WriteLength(536870912); },
              ThrowsMessage<RangeError>(HasSubstr(" writeLength, invalid len:536870912")));
  // 0x1F has none of the three width bits set. The message gives the byte as 31, and the byte is
  // not consumed.
  ByteBuffer bad(Bytes{0x1F, 0x80});
  EXPECT_THAT(
      [&] { bad.ReadLength(); },
      ThrowsMessage<FormatError>("QuolvanCore.ByteBuffer[2,0,2] readLength, invalid number:31"));
  EXPECT_EQ(bad.Position(), 0);
  ByteBuffer empty;
  EXPECT_THAT([&] { empty.ReadLength(); },
              ThrowsMessage<RangeError>(HasSubstr("setOffset, invalid offset:1")));
}

TEST(ByteBuffer, NumbersAreBigEndianWithIeeeFloats) {
  EXPECT_THAT(Written([](ByteBuffer& b) { b.WriteFloat(1.0f); }), ElementsAre(0x3F, 0x80, 0, 0));
  EXPECT_THAT(Written([](ByteBuffer& b) { b.WriteLong(-2); }),
              ElementsAre(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE));
  // Narrow writers keep the low bits: 0x1FF is stored as 0xFF and -2 as 0xFFFE. The character is
  // U+4E2D, one UTF-16 unit with its high byte first.
  EXPECT_THAT(Written([](ByteBuffer& b) {
                b.WriteBoolean(true);
                b.WriteByte(0x1FF);
                b.WriteShort(-2);
                b.WriteChar(u'中');
              }),
              ElementsAre(1, 0xFF, 0xFF, 0xFE, 0x4E, 0x2D));

  ByteBuffer buffer;
  // Stored as 00 00 00 01, which two short reads see as 0 and then 1; the buffer keeps no record
  // of the type written.
  buffer.WriteInt(1);
  EXPECT_EQ(buffer.ReadShort(), 0);
  EXPECT_EQ(buffer.ReadShort(), 1);
  buffer.WriteInt(-5);
  buffer.WriteDouble(-0.125);
  buffer.WriteFloat(3.5f);
  buffer.WriteLong(INT64_MIN);
  buffer.WriteShort(0xFFFE);
  EXPECT_EQ(buffer.ReadInt(), -5);
  EXPECT_EQ(buffer.ReadDouble(), -0.125);
  EXPECT_EQ(buffer.ReadFloat(), 3.5f);
  EXPECT_EQ(buffer.ReadLong(), INT64_MIN);
  EXPECT_EQ(buffer.ReadUnsignedShort(), 0xFFFE);
}

TEST(ByteBuffer, AFixedSizeReadPastTopFailsAndMovesNothing) {
  ByteBuffer buffer(Bytes{1, 2, 3});
  EXPECT_THAT(
      [&] { buffer.ReadInt(); },
      ThrowsMessage<RangeError>("QuolvanCore.ByteBuffer[3,0,3] setOffset, invalid offset:4"));
  EXPECT_EQ(buffer.Position(), 0);
  EXPECT_EQ(buffer.ReadUnsignedByte(), 1);
  ByteBuffer fresh;
  EXPECT_THAT(
      [&] { fresh.SetPosition(-1); },
      ThrowsMessage<RangeError>("QuolvanCore.ByteBuffer[0,0,32] setOffset, invalid offset:-1"));
}

TEST(ByteBuffer, StringsAndBlocksTellAbsentFromEmpty) {
  // Blocks store their byte count plus one, which leaves 0 for absent: nullopt gives 0x80, empty
  // text 0x81, "ab" 0x83. WriteUTFBytes stores no count, so its reader must be told the size.
  EXPECT_THAT(Written([](ByteBuffer& b) {
                b.WriteString(std::nullopt);
                b.WriteString("");
                b.WriteUtf("");
                b.WriteUtf("ab");
                b.WriteData(std::nullopt);
                b.WriteUTFBytes("é");
              }),
              ElementsAre(0x80, 0x81, 0x81, 0x83, 'a', 'b', 0x80, 0xC3, 0xA9));
  // 200 + 1 = 201 exceeds seven bits, so the count takes two bytes, 0x4000 | 201 = 0x40C9, and the
  // total is 202.
  const Bytes block = Written([](ByteBuffer& b) { b.WriteData(Bytes(200)); });
  EXPECT_THAT(Bytes(block.begin(), block.begin() + 2), ElementsAre(0x40, 0xC9));
  EXPECT_EQ(block.size(), 202u);

  ByteBuffer buffer;
  buffer.WriteString(std::nullopt);
  buffer.WriteString("");
  buffer.WriteUtf("");
  buffer.WriteUtf("中文");
  buffer.WriteData(Bytes{});
  buffer.WriteData(std::nullopt);
  buffer.WriteData(Bytes{1, 2, 3, 4}, 1, 2);
  EXPECT_EQ(buffer.ReadString(), std::nullopt);
  EXPECT_THAT(buffer.ReadString(), Optional(std::string()));
  EXPECT_THAT(buffer.ReadUtf(), Optional(std::string()));
  EXPECT_THAT(buffer.ReadUtf(), Optional(std::string("中文")));
  EXPECT_THAT(buffer.ReadData(), Optional(Bytes{}));
  EXPECT_EQ(buffer.ReadData(), std::nullopt);
  EXPECT_THAT(buffer.ReadData(), Optional(Bytes{2, 3}));
  EXPECT_EQ(buffer.Length(), 0);
}

TEST(ByteBuffer, ReadersRefuseBlocksOverOneMebibyteAndKeepTheCursor) {
  // The limit is inclusive and applies to the data bytes, not to the stored count plus one.
  constexpr int32_t kMost = ByteBuffer::maxDataLength;
  ByteBuffer buffer;
  buffer.WriteData(Bytes(kMost, 7));
  EXPECT_EQ(buffer.ReadData()->size(), size_t{kMost});

  const std::vector<std::pair<std::function<void(ByteBuffer&)>, std::string>> readers = {
      {[](ByteBuffer& b) { b.ReadData(); }, " readData, data overflow:1048577"},
      {[](ByteBuffer& b) { b.ReadString(); }, " readString, data overflow:1048577"},
      {[](ByteBuffer& b) { b.ReadUtf(); }, " readUTF, data overflow:1048577"},
      {[](ByteBuffer& b) { ByteBuffer().BytesRead(b); }, " bytesRead, data overflow:1048577"},
  };
  for (const auto& [read, message] : readers) {
    // The writer accepts the oversized block, so the refusal comes on reading. Position 0 shows
    // that the count already decoded is given back too.
    ByteBuffer big;
    big.WriteData(Bytes(kMost + 1));
    EXPECT_THAT([&] { read(big); }, ThrowsMessage<FormatError>(HasSubstr(message)));
    EXPECT_EQ(big.Position(), 0);
  }
  // The buffer is empty, so this message proves that the size limit is checked before the bounds;
  // otherwise setOffset would raise instead.
  EXPECT_THAT([&] { ByteBuffer().ReadUTFBytes(kMost + 1); },
              ThrowsMessage<FormatError>(HasSubstr(" readUTF, data overflow:1048577")));

  ByteBuffer cut(Bytes{0x85, 1, 2});  // a block of four with two bytes there
  // After the one-byte count the block would end at offset 1 + 4 = 5, but Top is 3.
  EXPECT_THAT([&] { cut.ReadData(); },
              ThrowsMessage<RangeError>(HasSubstr(" setOffset, invalid offset:5")));
  EXPECT_EQ(cut.Position(), 0);
}

TEST(ByteBuffer, StringsTravelInNamedEncodings) {
  ByteBuffer buffer;
  // Two GBK bytes give the count 3, hence 0x83. Reading with "gbk" shows that letter case in the
  // name does not matter.
  buffer.WriteString("中", "GBK");
  EXPECT_THAT(Content(buffer), ElementsAre(0x83, 0xD6, 0xD0));
  EXPECT_THAT(buffer.ReadString("gbk"), Optional(std::string("中")));

  // An unknown name, an empty name and a character the encoding lacks all raise FormatError. Top
  // stays 3, so no count is left behind without its text.
  EXPECT_THAT(
      [&] { buffer.WriteString("x", "no-such-code"); },
      ThrowsMessage<FormatError>(HasSubstr(
          "QuolvanCore.ByteBuffer[3,3,32] writeString, invalid charsetName:no-such-code ")));
  EXPECT_THROW(buffer.WriteString("x", ""), FormatError) << "no locale encoding";
  EXPECT_THAT([&] { buffer.WriteString("😀", "GBK"); },
              ThrowsMessage<FormatError>(HasSubstr(" writeString, invalid charsetName:GBK ")));
  EXPECT_EQ(buffer.Top(), 3);

  // A named UTF-8 read is strict and raises on 0xFF, while the read without a name below replaces
  // the bad byte with U+FFFD.
  buffer.WriteData(Bytes{0xFF, 0xFF});
  EXPECT_THAT([&] { buffer.ReadString("UTF-8"); },
              ThrowsMessage<FormatError>(HasSubstr(" readString, invalid charsetName:UTF-8 ")));
  EXPECT_EQ(buffer.Length(), 0);  // a string that fails to decode is consumed
  buffer.WriteData(Bytes{'a', 0xFF});
  EXPECT_THAT(buffer.ReadString(), Optional(std::string("a\uFFFD")));
}

// The names of the wide encodings mean little-endian without a byte-order mark, as a peer
// expects, in both directions.
TEST(ByteBuffer, WideEncodingNamesWriteNoByteOrderMark) {
  struct Case {
    std::string_view name;
    std::vector<uint8_t> bytes;
  };
  // Two letters take four bytes in UTF-16, so the count is 5 (0x85), and eight in UTF-32, so it is
  // 9 (0x89). A byte-order mark would raise these counts.
  const Case cases[] = {
      {"UTF-16", {0x85, 'a', 0, 'b', 0}},   {"unicode", {0x85, 'a', 0, 'b', 0}},
      {"Unicode", {0x85, 'a', 0, 'b', 0}},  {"utf-16le", {0x85, 'a', 0, 'b', 0}},
      {"UTF-16BE", {0x85, 0, 'a', 0, 'b'}}, {"UTF-32", {0x89, 'a', 0, 0, 0, 'b', 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ByteBuffer buffer;
    buffer.WriteString("ab", c.name);
    EXPECT_THAT(Content(buffer), ElementsAreArray(c.bytes)) << c.name;
    EXPECT_THAT(buffer.ReadString(c.name), Optional(std::string("ab"))) << c.name;
  }
}

TEST(ByteBuffer, GrowsByDoublingPlusOneAndKeepsOnlyTheContent) {
  ByteBuffer buffer;
  for (int i = 0; i < 32; ++i) buffer.WriteByte(i);
  EXPECT_EQ(buffer.Capacity(), 32);
  buffer.WriteByte(32);
  EXPECT_EQ(buffer.Capacity(), 65);
  EXPECT_EQ(buffer.Top(), 33);

  ByteBuffer bigger;
  bigger.WriteBytes(Bytes(100, 1));
  EXPECT_EQ(bigger.Capacity(), 131);  // 32, 65, 131

  ByteBuffer top;
  // An indexed write leaves Top alone, so the 9 lies outside the content. SetTop(40) then has to
  // grow the array from 32 to 65, which drops it.
  top.Write(9, 20);
  top.SetTop(40);
  EXPECT_EQ(top.Read(20), 0);  // what lay beyond Top is not carried over
  EXPECT_EQ(top.Capacity(), 65);
  top.SetPosition(10);
  // Top may not fall below Position, or Length() would become negative.
  EXPECT_THAT([&] { top.SetTop(9); },
              ThrowsMessage<RangeError>(HasSubstr(" SetTop, invalid top:9")));
  top.Clear();
  EXPECT_EQ(top.Position(), 0);
  EXPECT_EQ(top.Top(), 0);
  EXPECT_THROW(top.Read(65), RangeError);
  EXPECT_THROW(top.Write(1, -1), RangeError);
}

TEST(ByteBuffer, ASizeThatCannotBeHeldRaises) {
  ByteBuffer buffer(Bytes(16));
  EXPECT_THROW(buffer.WriteBytes(buffer, 0, 17), RangeError);
  // The buffer is its own source, and adding 8 bytes to a full 16 forces growth, so WriteBytes
  // must allow for its source array being replaced during the call.
  buffer.WriteBytes(buffer, 4, 8);
  EXPECT_EQ(buffer.Top(), 24);
  EXPECT_THROW(buffer.WriteData(Bytes(4), 2, 3), RangeError);
  EXPECT_THROW(buffer.WriteData(Bytes(4), 0, INT32_MAX), RangeError);
  // 3 + INT32_MAX does not fit in an int32, so the bounds check cannot rely on that sum.
  EXPECT_THROW(buffer.WriteBytes(Bytes(4), 3, INT32_MAX), RangeError);
  EXPECT_EQ(buffer.Top(), 24);
}

TEST(ByteBuffer, WrapsAnArrayWithAWindow) {
  // An index of 2 and a length of 3 become Position 2 and Top 2 + 3 = 5. ToArray later returns
  // just the unread part.
  ByteBuffer window(Bytes{1, 2, 3, 4, 5}, 2, 3);
  EXPECT_EQ(window.Top(), 5);
  EXPECT_EQ(window.Position(), 2);
  EXPECT_EQ(window.Length(), 3);
  EXPECT_EQ(window.ReadByte(), 3);
  EXPECT_THAT(window.ToArray(), ElementsAre(4, 5));
  EXPECT_EQ(window.Length(), 2);

  EXPECT_THAT([] { ByteBuffer(Bytes(5), 2, 4); },
              ThrowsMessage<RangeError>("QuolvanCore.ByteBuffer[0,0,5] <init>, invalid length:4"));
  EXPECT_THAT([] { ByteBuffer(Bytes(5), 6, 0); },
              ThrowsMessage<RangeError>(HasSubstr(" <init>, invalid index:6")));
  EXPECT_THAT(
      [] { ByteBuffer(0); },
      ThrowsMessage<RangeError>("QuolvanCore.ByteBuffer[0,0,0] <init>, invalid capatity:0"));
}

TEST(ByteBuffer, CopiesBlocksBetweenBuffers) {
  ByteBuffer source(Bytes{9, 1, 2, 3, 4});
  source.ReadByte();
  ByteBuffer target;
  // Sends the unread part as one counted block, 4 + 1 giving 0x85, without moving the source's
  // Position.
  source.BytesWrite(target);
  EXPECT_THAT(Content(target), ElementsAre(0x85, 1, 2, 3, 4));
  EXPECT_EQ(source.Position(), 1);

  ByteBuffer reader(Bytes(40));
  reader.SetPosition(30);
  // Replaces the reader's old content: Position goes from 30 to 0 and Top from 40 to 4. The
  // returned pointer tells a block that was present from an absent one.
  EXPECT_EQ(reader.BytesRead(target), &reader);
  EXPECT_EQ(reader.Position(), 0);
  EXPECT_EQ(reader.Top(), 4);
  EXPECT_THAT(reader.ToArray(), ElementsAre(1, 2, 3, 4));
  EXPECT_EQ(target.Length(), 0);

  ByteBuffer small(2);
  ByteBuffer block;
  block.WriteData(Bytes{5, 6, 7});
  // Capacity grows to exactly the block's size, 3, where doubling plus one would give 5. The
  // absent block below returns nullptr and leaves this content in place.
  small.BytesRead(block);
  EXPECT_EQ(small.Capacity(), 3);
  ByteBuffer absent(Bytes{0x80});
  EXPECT_EQ(small.BytesRead(absent), nullptr);
  EXPECT_EQ(small.Top(), 3);

  ByteBuffer from(Bytes{1, 2, 3, 4});
  from.ReadByte();
  ByteBuffer into;
  // Places the bytes at index 2 and sets Position 2 and Top 5, so the copied block is the unread
  // part of the target.
  from.ReadBytes(into, 2, 3);
  EXPECT_EQ(into.Position(), 2);
  EXPECT_EQ(into.Top(), 5);
  EXPECT_THAT(Content(into), ElementsAre(0, 0, 2, 3, 4));
  ByteBuffer tight(4);
  ByteBuffer more(Bytes{1, 2, 3});
  more.ReadBytes(tight, 2, 3);
  EXPECT_EQ(tight.Capacity(), 39);  // room for the block, its old Top and 32: 4, 9, 19, 39
  Bytes raw(4);
  EXPECT_THROW(from.ReadBytes(raw, 2, 1), RangeError);  // nothing left to read
  ByteBuffer again(Bytes{7, 8});
  again.Read(raw, 2, 2);
  EXPECT_THAT(raw, ElementsAre(0, 0, 7, 8));
  EXPECT_THROW(ByteBuffer(Bytes{1}).ReadBytes(raw, 4, 1), RangeError);
}

TEST(ByteBuffer, ArbitraryBytesOnlyEverRaiseItsErrors) {
  // The fixed seed repeats the same bytes and choice of readers in each run, so a failure can be
  // reproduced.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    Bytes bytes(random() % 24);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    ByteBuffer buffer(bytes);
    // Just Error is caught, so another exception type fails the test. A raise also ends the round,
    // because a refused read may not advance.
    try {
      while (buffer.Length() > 0) {
        const int32_t before = buffer.Position();
        switch (random() % 6) {
          case 0:
            buffer.ReadData();
            break;
          case 1:
            buffer.ReadString(random() % 2 == 0 ? std::optional<std::string_view>() : "GBK");
            break;
          case 2:
            buffer.ReadUtf();
            break;
          case 3:
            ByteBuffer(1).BytesRead(buffer);
            break;
          case 4:
            buffer.ReadLength();
            break;
          default:
            buffer.ReadLong();
        }
        // Even an absent block takes its one count byte, and this steady progress is what ends the
        // loop.
        ASSERT_GT(buffer.Position(), before);
        ASSERT_LE(buffer.Position(), buffer.Top());
      }
    } catch (const Error&) {
      ASSERT_LE(buffer.Position(), buffer.Top());
    }
  }
}

TEST(ByteBuffer, EqualityHashTextAndClone) {
  EXPECT_EQ(ByteBuffer().GetHashCode(), 17);
  // 1114134 is 17 * 65537 + 5, the empty hash carried one step further with the byte 5.
  EXPECT_EQ(ByteBuffer(Bytes{5}).GetHashCode(), 1114134);

  ByteBuffer a(Bytes{1, 2, 3});
  // The same three bytes in a four-byte array: capacity counts in neither equality nor hash, but
  // Position counts in equality, as the read below shows.
  ByteBuffer b(Bytes{1, 2, 3, 4}, 0, 3);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  b.ReadByte();
  EXPECT_NE(a, b);
  EXPECT_NE(a, ByteBuffer(Bytes{1, 2, 4}));

  ByteBuffer source;
  source.WriteBytes(Bytes{1, 2, 3, 4, 5});
  source.ReadShort();
  source.bytesAvailable = 7;
  EXPECT_EQ(source.ToString(), "QuolvanCore.ByteBuffer[5,2,32]");
  // The copy's capacity shrinks from 32 to the 5 bytes of content, while Position and
  // bytesAvailable are kept.
  const ByteBuffer copy = source.Clone();
  EXPECT_EQ(copy.Capacity(), 5);
  EXPECT_EQ(copy, source);
  EXPECT_EQ(copy.bytesAvailable, 7u);
}

}  // namespace
}  // namespace Pexa::QuolvanCore
