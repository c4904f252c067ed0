/*
 * Appends at top_ and takes from position_, two offsets that walk forward through one array.
 * Reading alone frees nothing: the space before position_ comes back when ZeroOffset shifts the
 * unread bytes down or Clear resets both offsets. Ranges are checked before anything is copied or
 * an offset moves, so a refused call leaves the content as it was.
 */
#include "net/web_byte_buffer.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"
#include "core/bytes_utils.h"

namespace Pexa::WechatGameCore {

namespace {

void CheckRange(size_t size, int32_t pos, int32_t len) {
  // The signs come first, since the casts would turn a negative value into a huge one. Subtracting
  // cannot wrap: size 10, pos 8 and len 3 leave 2, which is below 3, so this throws.
  if (pos < 0 || len < 0 || static_cast<size_t>(pos) > size ||
      size - static_cast<size_t>(pos) < static_cast<size_t>(len)) {
    throw RangeError("{} bytes from {} lie outside {} bytes", len, pos, size);
  }
}

}  // namespace

ByteBuffer::ByteBuffer(int32_t capacity) {
  if (capacity <= 0) throw RangeError("a byte buffer needs a capacity above 0, not {}", capacity);
  mArray.resize(static_cast<size_t>(capacity));
}

void ByteBuffer::SetCapacity(int32_t len) {
  if (len <= Capacity()) return;
  // From 32, a request for 100 goes through 65 to 131.
  int64_t capacity = Capacity();
  while (capacity < len) capacity = capacity * 2 + 1;
  Bytes grown(static_cast<size_t>(capacity));
  // Bytes already read are copied too, so both offsets stay valid.
  std::copy_n(mArray.begin(), top_, grown.begin());
  mArray = std::move(grown);
}

void ByteBuffer::Write(ByteView data, int32_t pos, int32_t len) {
  if (len < 1) return;
  CheckRange(data.size(), pos, len);
  if (int64_t{top_} + len > INT32_MAX) throw RangeError("a byte buffer holds at most 2 GiB");
  SetCapacity(top_ + len);
  std::copy_n(data.begin() + pos, len, mArray.begin() + top_);
  top_ += len;
}

void ByteBuffer::WriteShort(int32_t value) {
  if (Capacity() - top_ < 2) SetCapacity(top_ + 32);
  QuolvanCore::BytesUtils::WriteShort(value, mArray, top_);
  top_ += 2;
}

void ByteBuffer::WriteInt(int32_t value) {
  if (Capacity() - top_ < 4) SetCapacity(top_ + 32);
  QuolvanCore::BytesUtils::WriteInt(value, mArray, top_);
  top_ += 4;
}

void ByteBuffer::Read(std::span<uint8_t> data, int32_t pos, int32_t len) {
  if (len > Length()) throw RangeError("{} bytes asked for, {} there", len, Length());
  CheckRange(data.size(), pos, len);
  std::copy_n(mArray.begin() + position_, len, data.begin() + pos);
  position_ += len;
}

void ByteBuffer::ZeroOffset() {
  if (position_ < 1) return;
  // The target starts before the source, so a forward copy is right even where they overlap.
  // Offsets 3 and 10 become 0 and 7.
  std::copy(mArray.begin() + position_, mArray.begin() + top_, mArray.begin());
  top_ -= position_;
  position_ = 0;
}

std::string ByteBuffer::ToString() const {
  return fmt::format("WechatGameCore.ByteBuffer[{},{},{}]", top_, position_, Capacity());
}

}  // namespace Pexa::WechatGameCore
