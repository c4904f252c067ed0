// Text encodings by name, as the system's iconv knows them ("UTF-8", "GBK", "UTF-16LE", ...;
// names match without regard to case). "UTF-16" and "unicode" stand for UTF-16LE and "UTF-32"
// for UTF-32LE, without a byte-order mark. Any thread.
#pragma once

#include <string>
#include <string_view>

#include "base/bytes.h"

namespace Pexa::QuolvanCore {

// An encoding and the byte-order mark that it writes in front of a text, if any.
struct Encoding {
  std::string name;
  Bytes preamble;

  // Throws FormatError when the name is unknown or the text cannot be encoded.
  Bytes GetBytes(std::string_view text) const;
  // Throws FormatError when the name is unknown or the bytes are not in this encoding.
  std::string GetString(ByteView bytes) const;

  static const Encoding& UTF8();              // with the mark EF BB BF
  static const Encoding& Unicode();           // UTF-16 little-endian, FF FE
  static const Encoding& BigEndianUnicode();  // FE FF
  static const Encoding& UTF32();             // little-endian, FF FE 00 00
};

// UTF-8 text in the named encoding, and back. Throws FormatError as Encoding does.
Bytes EncodeText(std::string_view text, std::string_view encoding);
std::string DecodeText(ByteView bytes, std::string_view encoding);

}  // namespace Pexa::QuolvanCore
