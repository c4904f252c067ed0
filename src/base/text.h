// Text is UTF-8 in a std::string. Nothing here looks at the locale. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Pexa {

// A byte that is not UTF-8, and a lone surrogate, become U+FFFD.
std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u16string_view units);
std::string ToValidUtf8(std::string_view text);

// Percent escapes become their bytes and "+" a space, as in a query or a form; a broken escape
// stays as it stands. The bytes are not checked to be UTF-8.
std::string UrlDecode(std::string_view text);

// The text without a leading byte-order mark.
std::string_view WithoutBom(std::string_view text);

constexpr bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Strips Unicode white space from both ends. The result points into `text`.
std::string_view Trim(std::string_view text);
inline bool IsBlank(std::string_view text) { return Trim(text).empty(); }

inline bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Cuts at every separator and keeps empty pieces, so there is always at least one. The pieces
// point into `text`.
std::vector<std::string_view> Split(std::string_view text, char separator);

// An empty `from` replaces nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// Unicode's simple case mappings: one character for one.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

// A form that is the same for all texts that differ only in case; use it as a map's key.
std::string FoldCase(std::string_view text);
// Whether the texts differ only in case, as their folded forms tell. Texts of ASCII alone, such
// as hexadecimal digests, are compared in place, without folding a copy of each.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Lets an unordered container of strings be searched by std::string_view without a copy:
// std::unordered_map<std::string, T, TextHash, std::equal_to<>>.
struct TextHash : std::hash<std::string_view> {
  using is_transparent = void;
};

}  // namespace Pexa
