// Owned and borrowed bytes, and their text forms. Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Pexa {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// The same memory, seen as the other type.
inline ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline std::string_view AsText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes ToBytes(ByteView bytes) { return {bytes.begin(), bytes.end()}; }
inline Bytes ToBytes(std::string_view text) { return ToBytes(AsBytes(text)); }

// Two lower-case digits a byte.
std::string ToHex(ByteView bytes);

// Standard alphabet, with padding.
std::string ToBase64(ByteView bytes);

// Skips white space; throws FormatError for anything else that ToBase64 would not write.
Bytes FromBase64(std::string_view text);

}  // namespace Pexa
