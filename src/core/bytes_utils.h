// Numbers, booleans and UTF-8 text at a given index of a byte array. Multi-byte numbers are
// big-endian unless the caller asks for little-endian. Every index is checked: one outside the
// array throws RangeError and stores nothing. Nothing here allocates except the operations that
// return a new array or text. Any thread.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/bytes.h"

namespace Pexa::QuolvanCore {

namespace BytesUtils {

namespace Detail {

// Throws RangeError naming the index and the count that do not fit into `size` bytes.
[[noreturn]] void FailIndex(size_t size, int64_t index, size_t count);

// The `count` bytes from `index`, after checking that they lie inside the array.
template <class Byte>
Byte* At(std::span<Byte> bytes, int64_t index, size_t count) {
  if (index < 0 || static_cast<uint64_t>(index) > bytes.size() ||
      bytes.size() - static_cast<size_t>(index) < count) {
    FailIndex(bytes.size(), index, count);
  }
  return bytes.data() + index;
}

template <std::unsigned_integral U>
U ByteSwap(U bits) {
  if constexpr (sizeof(U) == 1) {
    return bits;
  } else if constexpr (sizeof(U) == 2) {
    return __builtin_bswap16(bits);
  } else if constexpr (sizeof(U) == 4) {
    return __builtin_bswap32(bits);
  } else {
    static_assert(sizeof(U) == 8);
    return __builtin_bswap64(bits);
  }
}

// Whether bytes in this order must be swapped on this machine.
inline bool Swaps(bool little_endian) {
  return little_endian != (std::endian::native == std::endian::little);
}

template <std::integral T>
void Store(T value, uint8_t* out, bool little_endian = false) {
  auto bits = static_cast<std::make_unsigned_t<T>>(value);
  if (Swaps(little_endian)) bits = ByteSwap(bits);
  std::memcpy(out, &bits, sizeof(bits));
}

template <std::integral T>
T Load(const uint8_t* in, bool little_endian = false) {
  std::make_unsigned_t<T> bits;
  std::memcpy(&bits, in, sizeof(bits));
  if (Swaps(little_endian)) bits = ByteSwap(bits);
  return static_cast<T>(bits);
}

// Rounds to the nearest 32-bit integer, halves to the even one. Throws RangeError for NaN and for
// a value outside the 32-bit range.
int32_t RoundToInt32(double value);

}  // namespace Detail

inline void WriteByte(uint8_t b, std::span<uint8_t> bytes, int32_t pos) {
  *Detail::At(bytes, pos, 1) = b;
}
inline uint8_t ReadByte(ByteView bytes, int32_t pos) { return *Detail::At(bytes, pos, 1); }
inline int32_t ReadUnsignedByte(ByteView bytes, int32_t pos) { return ReadByte(bytes, pos); }

inline void WriteBoolean(bool b, std::span<uint8_t> bytes, int32_t pos) {
  WriteByte(b ? 1 : 0, bytes, pos);
}
inline bool ReadBoolean(ByteView bytes, int32_t pos) { return ReadByte(bytes, pos) != 0; }

inline void WriteShort(int32_t i, std::span<uint8_t> bytes, int32_t pos,
                       bool isLittleEndian = false) {
  Detail::Store(static_cast<uint16_t>(i), Detail::At(bytes, pos, 2), isLittleEndian);
}
inline uint16_t ReadUnsignedShort(ByteView bytes, int32_t startIndex = 0,
                                  bool isLittleEndian = false) {
  return Detail::Load<uint16_t>(Detail::At(bytes, startIndex, 2), isLittleEndian);
}
inline int16_t ReadShort(ByteView bytes, int32_t startIndex, bool isLittleEndian = false) {
  return Detail::Load<int16_t>(Detail::At(bytes, startIndex, 2), isLittleEndian);
}

inline void WriteInt(int32_t i, std::span<uint8_t> bytes, int32_t pos,
                     bool isLittleEndian = false) {
  Detail::Store(i, Detail::At(bytes, pos, 4), isLittleEndian);
}
inline int32_t ReadInt(ByteView bytes, int32_t startIndex = 0, bool isLittleEndian = false) {
  return Detail::Load<int32_t>(Detail::At(bytes, startIndex, 4), isLittleEndian);
}
inline uint32_t ReadUint(ByteView bytes, int32_t startIndex = 0, bool isLittleEndian = false) {
  return Detail::Load<uint32_t>(Detail::At(bytes, startIndex, 4), isLittleEndian);
}

inline void WriteLong(int64_t l, std::span<uint8_t> bytes, int32_t pos) {
  Detail::Store(l, Detail::At(bytes, pos, 8));
}
inline int64_t ReadLong(ByteView bytes, int32_t pos) {
  return Detail::Load<int64_t>(Detail::At(bytes, pos, 8));
}

// These two store a whole number, not the IEEE-754 bits: the value is rounded (halves to even) to
// a 32-bit integer, which WriteDouble widens to 64 bits. Throws RangeError for NaN and for a value
// that does not fit.
inline void WriteFloat(float f, std::span<uint8_t> bytes, int32_t pos) {
  WriteInt(Detail::RoundToInt32(f), bytes, pos);
}
inline float ReadFloat(ByteView bytes, int32_t pos) {
  return static_cast<float>(ReadInt(bytes, pos));
}
inline void WriteDouble(double d, std::span<uint8_t> bytes, int32_t pos) {
  WriteLong(Detail::RoundToInt32(d), bytes, pos);
}
inline double ReadDouble(ByteView bytes, int32_t pos) {
  return static_cast<double>(ReadLong(bytes, pos));
}

// The number of UTF-8 bytes of a text; for 16-bit units, of `len` units from `index`. A lone
// surrogate counts as the three bytes of U+FFFD.
inline int32_t GetUtfLength(std::string_view str) { return static_cast<int32_t>(str.size()); }
int32_t GetUtfLength(std::u16string_view chars, int32_t index, int32_t len);

// A new array of exactly the text's UTF-8 bytes, or those bytes stored from `pos`.
inline Bytes WriteUtf(std::string_view str) { return ToBytes(str); }
void WriteUtf(std::string_view str, std::span<uint8_t> data, int32_t pos);
void WriteUtf(std::u16string_view chars, int32_t index, int32_t len, std::span<uint8_t> data,
              int32_t pos);

// Bytes that are not UTF-8 become U+FFFD.
std::string ReadUtf(ByteView data);
std::string ReadUtf(ByteView data, int32_t pos, int32_t length);

}  // namespace BytesUtils

}  // namespace Pexa::QuolvanCore
