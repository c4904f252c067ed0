/*
 * Compares, hashes, trims, matches and splits text, keeping no state between calls;
 * NameValueCollection is the one type here that holds data. The public hash functions pass through
 * one template that takes the range and the folding as arguments. The byte overloads of TrimBom
 * that take encodings by reference or span meet in one loop, which asks the bool overload whether
 * a mark was found. WildcardMatchTwoWay builds a regular expression only when both texts hold a
 * star. QueryToCollection fills a NameValueCollection segment by segment.
 */
#include "core/string_utils.h"

#include <algorithm>

#include "base/error.h"
#include "base/pattern.h"
#include "base/text.h"

namespace Pexa::QuolvanCore {

void NameValueCollection::Add(Name name, std::string value) {
  // A linear search keeps the entries in order of first arrival. Two absent names compare equal,
  // so all nameless values gather in one entry.
  const auto entry = std::ranges::find(entries_, name, &decltype(entries_)::value_type::first);
  if (entry != entries_.end()) return entry->second.push_back(std::move(value));
  entries_.emplace_back(std::move(name), std::vector{std::move(value)});
}

// The pointer leads into entries_, so a later Add may invalidate it: a new name can move the
// entries, and a new value can move the strings.
const std::vector<std::string>* NameValueCollection::GetValues(const Name& name) const {
  const auto entry = std::ranges::find(entries_, name, &decltype(entries_)::value_type::first);
  return entry == entries_.end() ? nullptr : &entry->second;
}

namespace StringUtils {

namespace {

bool StartsWith(ByteView bytes, ByteView prefix) {
  // The size test must come first, because first() may not ask for more bytes than there are. An
  // empty prefix matches any bytes.
  return bytes.size() >= prefix.size() && std::ranges::equal(bytes.first(prefix.size()), prefix);
}

// The only folding of the prefix, suffix and hash operations.
constexpr char16_t LowerAscii(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
}

bool EqualAscii(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    // Without the cast to uint8_t, a byte above 0x7F could be sign-extended where char is signed.
    // Such bytes are never folded and must be identical.
    return LowerAscii(static_cast<uint8_t>(x)) == LowerAscii(static_cast<uint8_t>(y));
  });
}

template <class Fold>
int32_t Hash(std::string_view str, int32_t startIndex, std::optional<int32_t> length, Fold fold) {
  // This precedes the conversion and the range checks, so a length of 0 or less gives 0 even with
  // a start outside the text.
  if (length && *length <= 0) return 0;
  const std::u16string units = ToUtf16(str);
  // A start equal to the size is allowed: it leaves an empty range, which hashes to 0.
  if (startIndex < 0 || static_cast<size_t>(startIndex) > units.size()) {
    throw RangeError("start index {} lies outside a text of {} units", startIndex, units.size());
  }
  const size_t count =
      length ? static_cast<size_t>(*length) : units.size() - static_cast<size_t>(startIndex);
  // The start is known to lie within the text, so the subtraction cannot wrap, and no sum of start
  // and count is needed that could.
  if (count > units.size() - static_cast<size_t>(startIndex)) {
    throw RangeError("{} units from {} run past a text of {}", count, startIndex, units.size());
  }
  uint32_t hash = 0;
  for (const char16_t unit : std::u16string_view(units).substr(startIndex, count)) {
    // Unsigned arithmetic makes the wrapping well defined. For "ab" the steps are 97, then 97 * 31
    // + 98 = 3105.
    hash = hash * 31 + fold(unit);
  }
  return static_cast<int32_t>(hash);
}

constexpr char16_t Same(char16_t unit) { return unit; }

}  // namespace

bool IEquals(std::string_view str, std::string_view other) { return EqualsIgnoreCase(str, other); }

int32_t IIndexOf(std::string_view str, std::string_view other) {
  // Simple folding maps one character to one that takes as many UTF-16 units, so indexes into
  // the folded text are indexes into the text.
  const std::u16string text = ToUtf16(FoldCase(str));
  // An empty `other` is found at index 0, so IContains is true for it.
  const size_t found = text.find(ToUtf16(FoldCase(other)));
  return found == std::u16string::npos ? -1 : static_cast<int32_t>(found);
}

bool IStartsWith(std::string_view str, std::string_view val) {
  // Folding ASCII letters alone keeps UTF-8 and UTF-16 prefixes alike.
  return val.size() <= str.size() && EqualAscii(str.substr(0, val.size()), val);
}

bool IEndsWith(std::string_view str, std::string_view val) {
  // The length test also keeps the subtraction in substr from wrapping when the suffix is longer
  // than the text.
  return val.size() <= str.size() && EqualAscii(str.substr(str.size() - val.size()), val);
}

int32_t HashCode(std::string_view str) { return Hash(str, 0, std::nullopt, Same); }
int32_t HashCode(std::string_view str, int32_t startIndex) {
  return Hash(str, startIndex, std::nullopt, Same);
}
int32_t HashCode(std::string_view str, int32_t startIndex, int32_t length) {
  return Hash(str, startIndex, length, Same);
}
int32_t IHashCode(std::string_view str) { return Hash(str, 0, std::nullopt, LowerAscii); }
int32_t IHashCode(std::string_view str, int32_t startIndex) {
  return Hash(str, startIndex, std::nullopt, LowerAscii);
}
int32_t IHashCode(std::string_view str, int32_t startIndex, int32_t length) {
  return Hash(str, startIndex, length, LowerAscii);
}

std::string TrimBom(std::string_view str, const Encoding& encoding) {
  if (str.empty()) return std::string(str);
  const Bytes bytes = encoding.GetBytes(str);
  // The text is encoded only to look for the mark. Without one the original text is returned, not
  // a decoded copy; with one the remaining bytes are decoded again.
  if (!StartsWith(bytes, encoding.preamble)) return std::string(str);
  return encoding.GetString(ByteView(bytes).subspan(encoding.preamble.size()));
}

// `results` is filled in both cases; the return value tells whether the preamble matched. An empty
// preamble matches too and leaves the bytes whole.
bool TrimBom(ByteView bytes, const Encoding& ec, Bytes& results) {
  if (!StartsWith(bytes, ec.preamble)) {
    results = ToBytes(bytes);
    return false;
  }
  results = ToBytes(bytes.subspan(ec.preamble.size()));
  return true;
}

Bytes TrimBom(ByteView bytes, const Encoding& encoding) {
  return TrimBom(bytes, std::span(&encoding, 1));
}

Bytes TrimBom(ByteView bytes, std::span<const Encoding> encodings) {
  Bytes results;
  if (bytes.size() < 2) return ToBytes(bytes);
  for (const Encoding& encoding : encodings) {
    // The order of the encodings matters. The UTF-16 little-endian mark FF FE also begins the
    // UTF-32 one, FF FE 00 00, so the longer mark has to be listed first to be recognised. An
    // encoding with an empty preamble ends the search.
    if (TrimBom(bytes, encoding, results)) return results;
  }
  return ToBytes(bytes);
}

bool IsUrl(std::string_view str) {
  return RegexMatch(str, R"(^[a-zA-Z]+://(\w+(-\w+)*)(\.(\w+(-\w+)*))*(\?\S*)?$)");
}

bool RegexMatch(std::string_view str, std::string_view pattern) {
  // Testing equality first makes two empty texts match, and lets a text equal to its pattern pass
  // without the pattern being compiled.
  if (str == pattern) return true;
  if (str.empty() || pattern.empty()) return false;
  return Pattern(pattern).Matches(str);
}

bool WildcardMatch(std::string_view str, std::string_view pattern) {
  if (str == pattern) return true;
  if (str.empty() || pattern.empty()) return false;
  // Greedy with one step back to the last star: each star is retried at most once per position
  // of the text, so the work is bounded by the product of the lengths.
  size_t s = 0;
  size_t p = 0;
  // Only the latest star is remembered. What stood before it has already matched as early as
  // possible, so giving an earlier star more text could not help.
  std::optional<size_t> star;
  size_t star_text = 0;
  while (s < str.size()) {
    // The star is tested before the literal comparison, so a "*" in the text does not use up a
    // star of the pattern as an ordinary character.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_text = s;
    } else if (p < pattern.size() && pattern[p] == str[s]) {
      ++p;
      ++s;
    } else if (star) {
      // The last star takes one more character and matching resumes just behind it. With "aab" and
      // "*ab", the "b" fails against the second "a", so the star takes the first "a" and "ab" then
      // matches.
      p = *star + 1;
      s = ++star_text;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Once the text is used up, trailing stars stand for nothing, but any other character left over
  // means no match.
  return p == pattern.size();
}

namespace {

std::string Escaped(std::u16string_view piece) { return Pattern::Escape(ToUtf8(piece)); }

// A piece of the pattern that the text may hold as it stands or as a "*".
std::string Either(std::u16string_view piece) { return "(\\*|" + Escaped(piece) + ")"; }

}  // namespace

bool WildcardMatchTwoWay(std::string_view str, std::string_view pattern) {
  if (str == pattern) return true;
  if (str.empty() || pattern.empty()) return false;
  if (!Contains(str, "*")) return WildcardMatch(str, pattern);
  const std::u16string text = ToUtf16(str);
  const std::u16string wildcard = ToUtf16(pattern);
  std::vector<std::u16string_view> pieces;
  for (size_t start = 0;;) {
    const size_t star = wildcard.find(u'*', start);
    // For the last piece `star` is npos, and substr cuts the oversized count at the end. "a*b*"
    // gives "a", "b" and an empty piece.
    pieces.push_back(std::u16string_view(wildcard).substr(start, star - start));
    if (star == std::u16string::npos) break;
    start = star + 1;
  }
  // Here only `str` holds a star, so the two swap roles and `str` serves as the pattern.
  if (pieces.size() == 1) return WildcardMatch(pattern, str);

  std::string expression;
  if (const std::u16string_view first = pieces.front(); !first.empty()) {
    // k counts the units of the first piece that stand before the text's first star and must match
    // literally. For the text "a*d" and the pattern "abc*d", k is 1 and the expression starts with
    // ^a(\*|bc).
    const size_t k = std::min(text.find(u'*'), first.size());
    expression += "^";
    expression +=
        k < first.size() ? Escaped(first.substr(0, k)) + Either(first.substr(k)) : Escaped(first);
  }
  expression += ".*?";
  for (size_t i = 1; i + 1 < pieces.size(); ++i) {
    // An empty piece comes from adjacent stars and adds nothing, since the gap before it already
    // matches any run.
    if (!pieces[i].empty()) expression += Either(pieces[i]) + ".*?";
  }
  if (std::u16string_view last = pieces.back(); !last.empty()) {
    const size_t a = text.size() - text.rfind(u'*');
    const size_t b = wildcard.size() - wildcard.rfind(u'*');
    expression += "(\\*|";
    if (a < b) {
      expression += Escaped(last.substr(0, a - 1)) + ")(\\*|";
      last.remove_prefix(a - 1);
    }
    expression += Escaped(last) + ")$";
  }
  return Pattern(expression).Matches(str);
}

NameValueCollection QueryToCollection(std::string_view query) {
  NameValueCollection pairs;
  if (query.empty()) return pairs;
  if (query.starts_with('?')) query.remove_prefix(1);
  const std::vector<std::string_view> segments = Split(query, '&');
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string_view segment = segments[i];
    // Only the last empty segment is dropped. An empty one in the middle, as in "a&&b", is kept as
    // a nameless empty value.
    if (i + 1 == segments.size() && segment.empty()) break;  // a final "&", or nothing
    // The first "=" divides the segment, so "a=b=c" has the value "b=c". "=x" has an empty name,
    // which is distinct from an absent one.
    const size_t equals = segment.find('=');
    if (equals == std::string_view::npos) {
      pairs.Add(std::nullopt, std::string(segment));
    } else {
      pairs.Add(std::string(segment.substr(0, equals)), std::string(segment.substr(equals + 1)));
    }
  }
  return pairs;
}

}  // namespace StringUtils

}  // namespace Pexa::QuolvanCore
