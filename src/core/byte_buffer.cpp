/*
 * Appends coded values at Top of a growing byte array and reads them back at Position. Writers end
 * in Append or the header's Put, which make room through Reserve before Top moves. Block and
 * string readers first get a checked count from TakeBlockLength, then the bytes from TakeBytes.
 * Growth replaces the storage and ends views into it, so a buffer written into itself is copied
 * first. Failure messages print the cursor, so a reader that has moved it puts it back before
 * failing.
 */
#include "core/byte_buffer.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <new>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text.h"
#include "core/encoding.h"

namespace Pexa::QuolvanCore {

namespace {

// A four-byte code adds 0x20000000, so lengths below 1 << 29 keep its first byte within 0x20 to
// 0x3F.
constexpr int32_t kLongestLength = 1 << 29;
constexpr int64_t kLargestCapacity = std::numeric_limits<int32_t>::max();

}  // namespace

ByteBuffer::ByteBuffer(Unchecked, Bytes storage, int32_t top, int32_t position)
    : array_(std::move(storage)), top_(top), position_(position) {}

ByteBuffer::ByteBuffer(int32_t capacity) {
  if (capacity <= 0) FailRange(" <init>, invalid capatity:", capacity);
  array_.resize(static_cast<size_t>(capacity));
}

ByteBuffer::ByteBuffer(Bytes data) : ByteBuffer(std::move(data), 0, 0) {
  if (array_.size() > kLargestCapacity) {
    const int64_t size = static_cast<int64_t>(array_.size());
    // The message prints Capacity(), which narrows the size to 32 bits; emptying the storage first
    // keeps that in range.
    array_.clear();
    FailRange(" <init>, invalid length:", size);
  }
  top_ = Capacity();
}

ByteBuffer::ByteBuffer(Bytes data, int32_t index, int32_t length) : array_(std::move(data)) {
  const int64_t size = static_cast<int64_t>(array_.size());
  if (index < 0 || index > size) FailRange(" <init>, invalid index:", index);
  // The sum is taken in 64 bits, since index + length can overflow int32_t.
  if (length < 0 || int64_t{index} + length > size) FailRange(" <init>, invalid length:", length);
  top_ = index + length;
  position_ = index;
}

// Raising Top exposes whatever the storage holds there: zeros in newly grown room, but possibly
// older bytes after a Clear.
void ByteBuffer::SetTop(int32_t value) {
  if (value < position_) FailRange(" SetTop, invalid top:", value);
  Reserve(value);
  top_ = value;
}

void ByteBuffer::SetPosition(int32_t value) {
  if (value < 0 || value > top_) FailOffset(value);
  position_ = value;
}

Bytes ByteBuffer::ToArray() const { return {array_.begin() + position_, array_.begin() + top_}; }

void ByteBuffer::Reserve(int64_t len) {
  if (len <= Capacity()) return;
  if (len > kLargestCapacity) FailRange(" SetCapacity, invalid capacity:", len);
  // Plus one lets an empty storage grow: to fit 32 bytes, 0 goes to 1, 3, 7, 15, 31 and 63. In 64
  // bits the last doubling cannot overflow before it is capped.
  int64_t grown = Capacity();
  while (grown < len) grown = std::min(grown * 2 + 1, kLargestCapacity);
  // The new storage is complete before the old one is dropped, so a failed allocation changes
  // nothing.
  Bytes storage(static_cast<size_t>(grown));
  std::copy_n(array_.begin(), top_, storage.begin());
  array_ = std::move(storage);
}

// `bytes` must not point into this buffer's storage, which ReserveMore may replace before the
// copy.
void ByteBuffer::Append(ByteView bytes) {
  ReserveMore(std::ssize(bytes));
  std::ranges::copy(bytes, array_.begin() + top_);
  top_ += static_cast<int32_t>(bytes.size());
}

void ByteBuffer::WriteLength(int32_t len) {
  if (len < 0 || len >= kLongestLength) FailRange(" writeLength, invalid len:", len);
  // The first byte tells the width. In hex, 5 becomes 85, 300 becomes 41 2C, and 0x4000 becomes 20
  // 00 40 00.
  if (len < 0x80) {
    Put(static_cast<uint8_t>(0x80 + len));
  } else if (len < 0x4000) {
    Put(static_cast<uint16_t>(0x4000 + len));
  } else {
    Put(static_cast<uint32_t>(0x20000000 + len));
  }
}

int32_t ByteBuffer::ReadLength() {
  if (position_ >= top_) FailOffset(int64_t{position_} + 1);
  // Only peeked at, so an invalid first byte is not consumed.
  const uint8_t first = array_[position_];
  if (first >= 0x80) return Take<uint8_t>() - 0x80;
  if (first >= 0x40) return Take<uint16_t>() - 0x4000;
  if (first >= 0x20) return static_cast<int32_t>(Take<uint32_t>() - 0x20000000);
  FailFormat(" readLength, invalid number:", first);
}

void ByteBuffer::WriteData(std::optional<ByteView> data) {
  if (!data) return WriteByte(0x80);
  if (data->size() >= kLongestLength)
    FailRange(" writeLength, invalid len:", std::ssize(*data) + 1);
  WriteData(data, 0, static_cast<int32_t>(data->size()));
}

void ByteBuffer::WriteData(std::optional<ByteView> data, int32_t pos, int32_t len) {
  if (!data) return WriteByte(0x80);
  if (len < 0) FailRange(" writeData, invalid len:", len);
  const uint8_t* first = BytesUtils::Detail::At(*data, pos, static_cast<size_t>(len));
  if (len >= kLongestLength - 1) FailRange(" writeLength, invalid len:", int64_t{len} + 1);
  // If growing for the bytes fails, Top goes back, so that no length code is left without its
  // block.
  const int32_t top = top_;
  WriteLength(len + 1);
  try {
    Append(ByteView(first, static_cast<size_t>(len)));
  } catch (...) {
    top_ = top;
    throw;
  }
}

void ByteBuffer::WriteString(std::optional<std::string_view> str,
                             std::optional<std::string_view> charsetName) {
  if (!str) return WriteByte(0x80);
  // Code 1 is a block of zero bytes. The encoding name is not looked at, so an unknown one passes
  // here.
  if (str->empty()) return WriteByte(0x81);
  if (!charsetName) return WriteData(AsBytes(*str));
  Bytes encoded;
  try {
    encoded = EncodeText(*str, *charsetName);
  } catch (const Error& error) {
    throw FormatError("{} writeString, invalid charsetName:{} {}", ToString(), *charsetName,
                      error.what());
  }
  WriteData(ByteView(encoded));
}

void ByteBuffer::WriteUtf(std::optional<std::string_view> str) {
  if (!str) return WriteByte(0x80);
  WriteData(AsBytes(*str));
}

void ByteBuffer::WriteBytes(ByteView b, int32_t offset, int32_t len) {
  // This comes before the range check, so with such a count any offset is accepted.
  if (len < 1) return;
  Append(ByteView(BytesUtils::Detail::At(b, offset, static_cast<size_t>(len)),
                  static_cast<size_t>(len)));
}

void ByteBuffer::WriteBytes(ByteView b) { Append(b); }

void ByteBuffer::WriteBytes(const ByteBuffer& b, uint32_t offset, uint32_t len) {
  const ByteView unread(b.array_.data() + b.position_, static_cast<size_t>(b.Length()));
  // Checked against the unread part alone, so bytes before Position or beyond Top cannot be
  // copied.
  const uint8_t* first = BytesUtils::Detail::At(unread, offset, len);
  if (&b != this) return Append(ByteView(first, len));
  const Bytes copy(first, first + len);  // growing would move the bytes being copied
  Append(copy);
}

void ByteBuffer::BytesWrite(ByteBuffer& data) const {
  if (&data != this) return data.WriteData(ByteView(array_).subspan(position_, Length()));
  const Bytes copy = ToArray();
  data.WriteData(ByteView(copy));
}

// `count` must not be negative; callers rule that out. They also copy from the view at once,
// before the storage can change.
ByteView ByteBuffer::TakeBytes(int64_t count) {
  if (count > Length()) FailOffset(position_ + count);
  const ByteView bytes(array_.data() + position_, static_cast<size_t>(count));
  position_ += static_cast<int32_t>(count);
  return bytes;
}

int32_t ByteBuffer::TakeBlockLength(std::string_view reader) {
  const int32_t start = position_;
  // Code 0 gives -1. With code 0x85 at position 10 and two bytes after it, the count is 4 and the
  // end 15: the cursor returns to 10 and offset 15 is reported.
  const int32_t count = ReadLength() - 1;
  if (count > maxDataLength) {
    position_ = start;
    FailFormat(fmt::format(" {}, data overflow:", reader), count);
  }
  if (count > Length()) {
    const int64_t end = int64_t{position_} + count;
    position_ = start;
    FailOffset(end);
  }
  return count;
}

std::optional<Bytes> ByteBuffer::ReadData() {
  const int32_t count = TakeBlockLength("readData");
  if (count < 0) return std::nullopt;
  return ToBytes(TakeBytes(count));
}

std::optional<std::string> ByteBuffer::ReadString(std::optional<std::string_view> charsetName) {
  const int32_t count = TakeBlockLength("readString");
  if (count < 0) return std::nullopt;
  const ByteView bytes = TakeBytes(count);
  if (!charsetName) return ToValidUtf8(AsText(bytes));
  if (bytes.empty()) return std::string();
  try {
    return DecodeText(bytes, *charsetName);
  } catch (const Error& error) {
    throw FormatError("{} readString, invalid charsetName:{} {}", ToString(), *charsetName,
                      error.what());
  }
}

std::optional<std::string> ByteBuffer::ReadUtf() {
  const int32_t count = TakeBlockLength("readUTF");
  if (count < 0) return std::nullopt;
  return ToValidUtf8(AsText(TakeBytes(count)));
}

std::optional<std::string> ByteBuffer::ReadUTFBytes(int32_t len) {
  if (len < 0) return std::nullopt;
  if (len > maxDataLength) FailFormat(" readUTF, data overflow:", len);
  return ToValidUtf8(AsText(TakeBytes(len)));
}

void ByteBuffer::ReadBytes(std::span<uint8_t> bytes, int32_t pos, int32_t len) {
  if (len < 0) FailRange(" readBytes, invalid len:", len);
  // The target is checked before TakeBytes moves the cursor, so a bad `pos` consumes nothing.
  uint8_t* target = BytesUtils::Detail::At(bytes, pos, static_cast<size_t>(len));
  std::ranges::copy(TakeBytes(len), target);
}

void ByteBuffer::ReadBytes(ByteBuffer& data, int32_t pos, int32_t len) {
  if (pos < 0) FailRange(" readBytes, invalid pos:", pos);
  if (len < 0) FailRange(" readBytes, invalid len:", len);
  if (len > Length()) FailOffset(int64_t{position_} + len);
  const int64_t end = int64_t{pos} + len;
  if (end + 1 > data.Capacity()) {
    // `pos` may lie far beyond Top of `data`, hence the maximum: with Top 0, `pos` 100 and `len`
    // 4, 36 would be too little and 104 is reserved.
    data.Reserve(std::max(int64_t{len} + data.top_ + 32, end));
  }
  // Taken after the growth, because `data` may be this buffer and its storage may just have been
  // replaced.
  const ByteView source(array_.data() + position_, static_cast<size_t>(len));
  // Within one buffer the two ranges may overlap.
  std::memmove(data.array_.data() + pos, source.data(), source.size());
  // Moved before the window is set, so that when both are one buffer the window's Position wins.
  position_ += len;
  data.top_ = static_cast<int32_t>(end);
  data.position_ = pos;
}

ByteBuffer* ByteBuffer::BytesRead(ByteBuffer& data) {
  const int32_t count = data.TakeBlockLength("bytesRead");
  if (count < 0) return nullptr;
  const ByteView block = data.TakeBytes(count);
  if (&data == this) {
    std::memmove(array_.data(), block.data(), block.size());
  } else {
    // The old content is about to be replaced, so the storage is refilled at exactly `count` bytes
    // instead of growing by Reserve.
    if (count > Capacity()) array_.assign(static_cast<size_t>(count), 0);
    std::ranges::copy(block, array_.begin());
  }
  // When `data` is this buffer, this also overrides the cursor TakeBytes moved, and whatever
  // followed the block is dropped.
  position_ = 0;
  top_ = count;
  return this;
}

std::string ByteBuffer::ToString() const {
  return fmt::format("QuolvanCore.ByteBuffer[{},{},{}]", top_, position_, Capacity());
}

bool ByteBuffer::Equals(const ByteBuffer& other) const {
  if (this == &other) return true;
  if (top_ != other.top_ || position_ != other.position_) return false;
  // Starts at index 0, so bytes already read count as well.
  return std::equal(array_.begin(), array_.begin() + top_, other.array_.begin());
}

int32_t ByteBuffer::GetHashCode() const {
  uint32_t hash = 17;
  // Unsigned arithmetic wraps on overflow. Empty content gives 17, and the single byte 2 gives 17
  // * 65537 + 2 = 1114131.
  for (int32_t i = top_ - 1; i >= 0; --i) hash = hash * 65537 + array_[i];
  return static_cast<int32_t>(hash);
}

ByteBuffer ByteBuffer::Clone() const {
  try {
    // Bytes before Position are copied too, which keeps both cursors valid in the copy.
    ByteBuffer copy(Unchecked{}, Bytes(array_.begin(), array_.begin() + top_), top_, position_);
    copy.bytesAvailable = bytesAvailable;
    return copy;
  } catch (const std::bad_alloc&) {
    std::throw_with_nested(Error("{} clone, capacity={}", ToString(), Capacity()));
  }
}

void ByteBuffer::FailRange(std::string_view what, int64_t value) const {
  throw RangeError("{}{}{}", ToString(), what, value);
}

void ByteBuffer::FailFormat(std::string_view what, int64_t value) const {
  throw FormatError("{}{}{}", ToString(), what, value);
}

void ByteBuffer::FailOffset(int64_t value) const {
  FailRange(" setOffset, invalid offset:", value);
}

}  // namespace Pexa::QuolvanCore
