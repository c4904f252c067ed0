// Steps through UTF-8 text a character at a time. Private to the desktop layer. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Pexa::Desktop {

inline bool ContinuesCharacter(char byte) { return (static_cast<uint8_t>(byte) & 0xC0) == 0x80; }

// The offset of the character after the one at `offset`; the end stays the end.
inline size_t NextCharacter(std::string_view text, size_t offset) {
  if (offset >= text.size()) return text.size();
  do ++offset;
  while (offset < text.size() && ContinuesCharacter(text[offset]));
  return offset;
}

// The offset of the character before the one at `offset`; the start stays the start.
inline size_t PreviousCharacter(std::string_view text, size_t offset) {
  if (offset == 0) return 0;
  do --offset;
  while (offset > 0 && ContinuesCharacter(text[offset]));
  return offset;
}

}  // namespace Pexa::Desktop
