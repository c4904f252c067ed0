// The mini-game layer's own byte buffer, which keeps a WebSocket's received bytes: content in
// [Position, Top) of a storage that grows as 2c + 1 from its capacity. One thread at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/bytes.h"

namespace Pexa::WechatGameCore {

class ByteBuffer {
 public:
  static constexpr int32_t CAPACITY = 32;

  // Throws RangeError for a capacity below 1.
  explicit ByteBuffer(int32_t capacity = CAPACITY);

  int32_t Top() const { return top_; }
  int32_t Position() const { return position_; }
  int32_t Capacity() const { return static_cast<int32_t>(mArray.size()); }
  int32_t Length() const { return top_ - position_; }

  // Grows, keeping [0, Top), until `len` bytes fit.
  void SetCapacity(int32_t len);
  void Write(ByteView data) { Write(data, 0, static_cast<int32_t>(data.size())); }
  // A count below 1 writes nothing. Throws RangeError for a range outside `data`.
  void Write(ByteView data, int32_t pos, int32_t len);
  void WriteShort(int32_t value);
  void WriteInt(int32_t value);
  // The next `len` bytes into `data` from `pos`. Throws RangeError when fewer are there, or when
  // they do not fit.
  void Read(std::span<uint8_t> data, int32_t pos, int32_t len);
  // Moves the unread bytes to the front.
  void ZeroOffset();
  void Clear() { top_ = position_ = 0; }
  // "WechatGameCore.ByteBuffer[Top,Position,Capacity]".
  std::string ToString() const;

 private:
  Bytes mArray;
  int32_t top_ = 0;
  int32_t position_ = 0;
};

}  // namespace Pexa::WechatGameCore
