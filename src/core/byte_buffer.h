// The growable byte buffer that carries the game-server frames, the binary config tables and the
// scripts' own data, in one byte format: big-endian integers, IEEE-754 floats, a variable-width
// length code, and length-coded strings and blocks in which one code value stands for absent.
//
// Everything in [0, Top) is content; writers append at Top, readers consume at Position, and
// 0 <= Position <= Top <= Capacity() always holds. A call that would break that throws
// RangeError, and one that meets bytes or text which are not in the format throws FormatError;
// the message is the buffer's text form followed by what went wrong, e.g.
// "QuolvanCore.ByteBuffer[0,0,32] setOffset, invalid offset:-1".
// After a failure the cursor is where it was before the call, except that a string whose bytes
// are not in the encoding asked for has been consumed.
//
// One thread at a time; whoever hands a buffer to another thread hands over its use with it.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "core/bytes_utils.h"

namespace Pexa::QuolvanCore {

class ByteBuffer {
 public:
  static constexpr int32_t capacity = 32;            // of a buffer made without one
  static constexpr int32_t maxDataLength = 1 << 20;  // the largest block or string read back
  static constexpr std::string_view emptyString = "";

  ByteBuffer() : ByteBuffer(capacity) {}
  // Zeroed storage of exactly `capacity` bytes; throws RangeError when it is not positive.
  explicit ByteBuffer(int32_t capacity);
  // Takes the array over as the storage, without a copy: Top is its length, Position 0.
  explicit ByteBuffer(Bytes data);
  // The same with content [0, index + length) and Position at `index`. Throws RangeError.
  ByteBuffer(Bytes data, int32_t index, int32_t length);

  int32_t Top() const { return top_; }
  // Grows the storage when `value` lies beyond it. Throws RangeError below Position.
  void SetTop(int32_t value);
  int32_t Position() const { return position_; }
  // Throws RangeError outside [0, Top].
  void SetPosition(int32_t value);

  int32_t Capacity() const { return static_cast<int32_t>(array_.size()); }
  // Grows, never shrinks: doubling plus one until `len` fits. Only [0, Top) is kept.
  void SetCapacity(int32_t len) { Reserve(len); }
  // The unread byte count.
  int32_t Length() const { return top_ - position_; }
  // The storage itself, as long as the capacity; valid until the buffer grows.
  std::span<uint8_t> GetArray() { return array_; }
  ByteView GetArray() const { return array_; }
  // A copy of the unread bytes; the cursor stays.
  Bytes ToArray() const;

  // A byte of the storage by absolute index; Top and Position stay. Throws RangeError.
  uint8_t Read(int32_t pos) const { return BytesUtils::ReadByte(array_, pos); }
  void Write(int32_t b, int32_t pos) {
    BytesUtils::WriteByte(static_cast<uint8_t>(b), array_, pos);
  }
  // Position and Top back to 0; the storage stays.
  void Clear() {
    position_ = 0;
    top_ = 0;
  }

  void WriteBoolean(bool b) { Put(static_cast<uint8_t>(b ? 1 : 0)); }
  void WriteByte(int32_t b) { Put(static_cast<uint8_t>(b)); }
  void WriteShort(int32_t s) { Put(static_cast<uint16_t>(s)); }
  void WriteChar(int32_t c) { Put(static_cast<uint16_t>(c)); }
  void WriteInt(int32_t i) { Put(static_cast<uint32_t>(i)); }
  void WriteFloat(float f) { Put(std::bit_cast<uint32_t>(f)); }
  void WriteLong(int64_t l) { Put(static_cast<uint64_t>(l)); }
  void WriteDouble(double d) { Put(std::bit_cast<uint64_t>(d)); }
  // The shortest length code of `len`; throws RangeError outside [0, 2^29).
  void WriteLength(int32_t len);
  // A block: the length code of (length + 1) and the bytes; absent writes the single byte 0x80.
  void WriteData(std::optional<ByteView> data);
  void WriteData(std::optional<ByteView> data, int32_t pos, int32_t len);
  // A string block in the named encoding, UTF-8 when none is named; absent writes 0x80 and the
  // empty text 0x81. Throws FormatError for an unknown encoding or a text it cannot hold.
  void WriteString(std::optional<std::string_view> str,
                   std::optional<std::string_view> charsetName = std::nullopt);
  // A UTF-8 string block; absent writes 0x80.
  void WriteUtf(std::optional<std::string_view> str);
  // The UTF-8 bytes alone, with no length code.
  void WriteUTFBytes(std::string_view str) { WriteBytes(AsBytes(str)); }
  // Raw bytes with no length code; a count below 1 writes nothing.
  void Write(ByteView data, int32_t pos, int32_t len) { WriteBytes(data, pos, len); }
  void WriteBytes(ByteView b, int32_t offset, int32_t len);
  void WriteBytes(ByteView b);
  // `len` raw bytes of `b`'s unread part from `offset` bytes after its Position; `b` stays.
  void WriteBytes(const ByteBuffer& b, uint32_t offset, uint32_t len);
  // This buffer's unread part as one block into `data`; this buffer stays.
  void BytesWrite(ByteBuffer& data) const;

  bool ReadBoolean() { return Take<uint8_t>() != 0; }
  uint8_t ReadByte() { return Take<uint8_t>(); }
  uint8_t ReadUnsignedByte() { return Take<uint8_t>(); }
  int16_t ReadShort() { return static_cast<int16_t>(Take<uint16_t>()); }
  uint16_t ReadUnsignedShort() { return Take<uint16_t>(); }
  char16_t ReadChar() { return static_cast<char16_t>(Take<uint16_t>()); }
  int32_t ReadInt() { return static_cast<int32_t>(Take<uint32_t>()); }
  float ReadFloat() { return std::bit_cast<float>(Take<uint32_t>()); }
  int64_t ReadLong() { return static_cast<int64_t>(Take<uint64_t>()); }
  double ReadDouble() { return std::bit_cast<double>(Take<uint64_t>()); }
  // One length code; a longer form than needed is accepted. Throws FormatError for a first byte
  // below 0x20.
  int32_t ReadLength();
  // A block: absent for code 0, empty for 1. Throws FormatError beyond maxDataLength bytes.
  std::optional<Bytes> ReadData();
  // A string block in the named encoding, UTF-8 when none is named.
  std::optional<std::string> ReadString(std::optional<std::string_view> charsetName = std::nullopt);
  // A UTF-8 string block; bytes that are not UTF-8 become U+FFFD.
  std::optional<std::string> ReadUtf();
  // `len` UTF-8 bytes with no length code: absent when `len` is negative.
  std::optional<std::string> ReadUTFBytes(int32_t len);
  // The next `len` bytes into `data` from `pos`. Throws RangeError when they are not there.
  void Read(std::span<uint8_t> data, int32_t pos, int32_t len) { ReadBytes(data, pos, len); }
  void ReadBytes(std::span<uint8_t> bytes, int32_t pos, int32_t len);
  // The next `len` bytes into `data`'s storage from `pos`, which become its content window:
  // Position `pos`, Top `pos` + `len`. `data` grows as needed.
  void ReadBytes(ByteBuffer& data, int32_t pos, int32_t len);
  // Replaces this buffer's content by the next block of `data`: Position 0, Top its length. Null,
  // and nothing changed, when `data` holds an absent block.
  ByteBuffer* BytesRead(ByteBuffer& data);

  // "QuolvanCore.ByteBuffer[Top,Position,Capacity]".
  std::string ToString() const;
  // Same Top, same Position and same content; capacity and bytesAvailable do not count.
  bool Equals(const ByteBuffer& other) const;
  bool operator==(const ByteBuffer& other) const { return Equals(other); }
  // Of the content alone: 17, then h * 65537 + byte from the last byte to the first.
  int32_t GetHashCode() const;
  // A copy whose storage holds exactly the content, so its capacity is Top.
  ByteBuffer Clone() const;

  // The script side's own value; the buffer never reads it.
  uint32_t bytesAvailable = 0;

 private:
  struct Unchecked {};
  ByteBuffer(Unchecked, Bytes storage, int32_t top, int32_t position);

  // The fixed-size writers leave 32 bytes of room when they must grow.
  template <std::unsigned_integral U>
  void Put(U value) {
    if (Capacity() - top_ < static_cast<int32_t>(sizeof(U))) Reserve(int64_t{top_} + 32);
    BytesUtils::Detail::Store(value, array_.data() + top_);
    top_ += static_cast<int32_t>(sizeof(U));
  }
  template <std::unsigned_integral U>
  U Take() {
    if (Length() < static_cast<int32_t>(sizeof(U))) FailOffset(int64_t{position_} + sizeof(U));
    const U value = BytesUtils::Detail::Load<U>(array_.data() + position_);
    position_ += static_cast<int32_t>(sizeof(U));
    return value;
  }

  void Reserve(int64_t len);
  // Makes room for `len` more bytes at Top, by the growth rule.
  void ReserveMore(int64_t len) {
    if (len > Capacity() - top_) Reserve(int64_t{top_} + len);
  }
  void Append(ByteView bytes);
  // The next `count` unread bytes; the cursor moves past them.
  ByteView TakeBytes(int64_t count);
  // The count of the next block, or -1 for absent. Throws FormatError naming `reader` beyond
  // maxDataLength, and RangeError when the block's bytes are not all there.
  int32_t TakeBlockLength(std::string_view reader);

  // The messages are built only once a check has failed.
  [[noreturn]] void FailRange(std::string_view what, int64_t value) const;
  [[noreturn]] void FailFormat(std::string_view what, int64_t value) const;
  [[noreturn]] void FailOffset(int64_t value) const;

  Bytes array_;
  int32_t top_ = 0;
  int32_t position_ = 0;
};

}  // namespace Pexa::QuolvanCore
