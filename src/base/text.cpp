/*
 * Converts, cuts and compares UTF-8 text, with utf8proc for decoding, encoding and character
 * properties. Code that has to understand characters takes them one by one off the front of a
 * shrinking view; a malformed byte becomes U+FFFD there, so the conversions and case mappings
 * built on it carry on past bad input. Splitting, replacing and URL decoding work on bytes
 * instead. No state is kept between calls.
 */
#include "base/text.h"

#include <algorithm>
#include <array>

#include <utf8proc.h>

#include "base/bytes.h"

namespace Pexa {
namespace {

using CodePoint = utf8proc_int32_t;

constexpr CodePoint kReplacement = 0xFFFD;
constexpr CodePoint kFirstSupplementary = 0x10000;
constexpr CodePoint kHighSurrogate = 0xD800;
constexpr CodePoint kLowSurrogate = 0xDC00;

// Clearing the low ten bits leaves the start of the block, so this covers 0xD800 to 0xDBFF.
bool IsHighSurrogate(CodePoint unit) { return (unit & ~0x3FF) == kHighSurrogate; }
bool IsLowSurrogate(CodePoint unit) { return (unit & ~0x3FF) == kLowSurrogate; }

// Takes the first character off a text that is not empty.
CodePoint TakeCodePoint(std::string_view& text) {
  CodePoint code = 0;
  const auto length = utf8proc_iterate(AsBytes(text).data(), std::ssize(text), &code);
  // An error gives a negative length. Dropping one byte even then makes the callers' loops end,
  // and decoding resumes at the very next byte.
  text.remove_prefix(length > 0 ? length : 1);
  return length > 0 ? code : kReplacement;
}

void Append(std::string& text, CodePoint code) {
  std::array<uint8_t, 4> bytes{};
  text += AsText(ByteView(bytes).first(utf8proc_encode_char(code, bytes.data())));
}

template <class Mapping>
std::string MapCodePoints(std::string_view text, Mapping mapping) {
  std::string result;
  // Only an estimate: a malformed byte grows into the three bytes of U+FFFD.
  result.reserve(text.size());
  while (!text.empty()) Append(result, mapping(TakeCodePoint(text)));
  return result;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSpace(CodePoint code) {
  if (code < 0x80) return IsAsciiSpace(static_cast<char>(code));
  const utf8proc_category_t category = utf8proc_category(code);
  // U+0085 is a control character by category, so it has to be named here.
  return code == 0x85 || category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL ||
         category == UTF8PROC_CATEGORY_ZP;
}

}  // namespace

std::string UrlDecode(std::string_view text) {
  std::string bytes;
  for (size_t at = 0; at < text.size(); ++at) {
    // Both digits must lie inside the text. With "%4G" the low digit fails, so the "%" is copied
    // alone and "4G" follows as ordinary characters.
    const int high = text[at] == '%' && at + 2 < text.size() ? HexValue(text[at + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[at + 2]) : -1;
    if (low >= 0) {
      bytes += static_cast<char>(high * 16 + low);
      // Skips the digits, so the "+" that "%2B" yields is not turned into a space.
      at += 2;
    } else {
      bytes += text[at] == '+' ? ' ' : text[at];
    }
  }
  return bytes;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string units;
  units.reserve(text.size());
  while (!text.empty()) {
    const CodePoint code = TakeCodePoint(text);
    if (code < kFirstSupplementary) {
      units += static_cast<char16_t>(code);
    } else {
      // U+1F600 less 0x10000 is 0xF600; its upper bits, 0x3D, give 0xD83D, and the low ten bits,
      // 0x200, give 0xDE00. The low half needs no subtraction, as 0x10000 has no bits there.
      units += static_cast<char16_t>(kHighSurrogate + ((code - kFirstSupplementary) >> 10));
      units += static_cast<char16_t>(kLowSurrogate + (code & 0x3FF));
    }
  }
  return units;
}

std::string ToUtf8(std::u16string_view units) {
  std::string text;
  text.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    CodePoint code = units[i];
    if (IsHighSurrogate(code) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      // The increment consumes the low half too; otherwise the next round would take it for a lone
      // surrogate.
      code = kFirstSupplementary + ((code - kHighSurrogate) << 10) + (units[++i] - kLowSurrogate);
    } else if (IsHighSurrogate(code) || IsLowSurrogate(code)) {
      code = kReplacement;
    }
    Append(text, code);
  }
  return text;
}

std::string ToValidUtf8(std::string_view text) {
  return MapCodePoints(text, [](CodePoint code) { return code; });
}

std::string_view WithoutBom(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  return text.starts_with(kBom) ? text.substr(kBom.size()) : text;
}

std::string_view Trim(std::string_view text) {
  // These start values mean that no visible character was seen. The text is walked forwards only,
  // and each visible character moves the end: " a b " gives first 1 and end 4, hence "a b". Blank
  // text leaves first at or past the end.
  size_t first = text.size();
  size_t end = 0;
  for (std::string_view rest = text; !rest.empty();) {
    const size_t at = text.size() - rest.size();
    if (IsSpace(TakeCodePoint(rest))) continue;
    first = std::min(first, at);
    end = text.size() - rest.size();
  }
  return first < end ? text.substr(first, end - first) : text.substr(0, 0);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (size_t at = 0; (at = text.find(separator)) != std::string_view::npos;) {
    pieces.push_back(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  pieces.push_back(text);
  return pieces;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  // The search goes on behind each match and does not look at what was inserted, so `to` may
  // contain `from`, as it does in Pattern::Escape.
  for (size_t at = 0; !from.empty() && (at = text.find(from)) != std::string_view::npos;) {
    result.append(text.substr(0, at)).append(to);
    text.remove_prefix(at + from.size());
  }
  result += text;
  return result;
}

std::string ToLower(std::string_view text) { return MapCodePoints(text, utf8proc_tolower); }

std::string ToUpper(std::string_view text) { return MapCodePoints(text, utf8proc_toupper); }

std::string FoldCase(std::string_view text) {
  return MapCodePoints(text, [](CodePoint code) {
    // The Turkish dotted and dotless i are letters of their own, not cases of the Latin one.
    const bool turkish_i = code == 0x130 || code == 0x131;
    // Going through upper case joins lower-case variants: the final sigma U+03C2 and the ordinary
    // U+03C3 both become U+03A3 and then U+03C3.
    return turkish_i ? code : utf8proc_tolower(utf8proc_toupper(code));
  });
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  const auto ascii = [](std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  // One text beyond ASCII is enough to need folding: the Kelvin sign U+212A folds to "k" and so
  // equals a plain "K".
  if (!ascii(a) || !ascii(b)) return FoldCase(a) == FoldCase(b);
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace Pexa
