// Text helpers for the game and for code loaded at run time: comparison and hashing ignoring
// case, byte-order marks, wildcard and regular-expression matching, query strings and unique
// names. Text is UTF-8; where a result counts positions (IIndexOf, HashCode's ranges, the
// two-way wildcard's pieces) it counts UTF-16 units, as the scripts do. Any thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/bytes.h"
#include "base/error.h"
#include "core/encoding.h"
#include "core/log_text.h"

namespace Pexa::QuolvanCore {

// Name-value pairs in which one name may collect several values; a name may be absent.
class NameValueCollection {
 public:
  using Name = std::optional<std::string>;

  void Add(Name name, std::string value);
  // The values of a name in the order they came; none when the name never came.
  const std::vector<std::string>* GetValues(const Name& name) const;
  // Each name once, in the order of its first value.
  const std::vector<std::pair<Name, std::vector<std::string>>>& Entries() const { return entries_; }
  size_t Count() const { return entries_.size(); }

 private:
  std::vector<std::pair<Name, std::vector<std::string>>> entries_;
};

namespace StringUtils {

inline bool IsNullOrEmpty(std::string_view str) { return str.empty(); }

// Ordinal equality and search under Unicode's simple case folding. IIndexOf gives a UTF-16
// index, or -1.
bool IEquals(std::string_view str, std::string_view other);
int32_t IIndexOf(std::string_view str, std::string_view other);
inline bool IContains(std::string_view str, std::string_view other) {
  return IIndexOf(str, other) >= 0;
}

// These fold only 'A' to 'Z', so "É" does not start with "é".
bool IStartsWith(std::string_view str, std::string_view val);
bool IEndsWith(std::string_view str, std::string_view val);

// h = h * 31 + unit over the UTF-16 units, wrapping; the ranges count units. A length of 0 or
// less gives 0 wherever it starts; any other range that runs past the text throws RangeError.
// IHashCode first folds 'A' to 'Z'.
int32_t HashCode(std::string_view str);
int32_t HashCode(std::string_view str, int32_t startIndex);
int32_t HashCode(std::string_view str, int32_t startIndex, int32_t length);
int32_t IHashCode(std::string_view str);
int32_t IHashCode(std::string_view str, int32_t startIndex);
int32_t IHashCode(std::string_view str, int32_t startIndex, int32_t length);

// Without the encoding's byte-order mark, when the text or bytes begin with it. Throws
// FormatError when the text cannot be encoded in `encoding`.
std::string TrimBom(std::string_view str, const Encoding& encoding);
bool TrimBom(ByteView bytes, const Encoding& ec, Bytes& results);
Bytes TrimBom(ByteView bytes, const Encoding& encoding);
// The first encoding whose mark the bytes begin with decides.
Bytes TrimBom(ByteView bytes, std::span<const Encoding> encodings);

// `str`, or else "str 1", "str 2", ...: the first that is not empty and no item is named.
template <class T, class Collection>
std::string Unique(std::string_view str, const Collection& strs,
                   const std::function<std::string(const T&)>& strGetter) {
  const auto name_of = [&](const T& item) {
    if (strGetter) return strGetter(item);
    std::string text;
    if constexpr (fmt::is_formattable<T>::value ||
                  std::is_convertible_v<const T&, std::string_view>) {
      LogText::Append(text, item);
    } else {
      throw ArgumentError("items without a text form need a name getter");
    }
    return text;
  };
  const auto taken = [&](const std::string& candidate) {
    return std::ranges::any_of(strs, [&](const T& item) { return name_of(item) == candidate; });
  };
  std::string candidate(str);
  for (int64_t number = 1; candidate.empty() || taken(candidate); ++number) {
    candidate = fmt::format("{} {}", str, number);
  }
  return candidate;
}
template <class Collection>
std::string Unique(std::string_view str, const Collection& strs) {
  return Unique<typename Collection::value_type>(str, strs, nullptr);
}

// "scheme://host.name" with an optional "?query".
bool IsUrl(std::string_view str);
// Whether the regular expression matches somewhere; true for equal texts, false when either is
// empty. Throws FormatError for a pattern that does not compile. Its work is bounded, so no text
// makes it run for ever.
bool RegexMatch(std::string_view str, std::string_view pattern);
// Whether the whole text matches, "*" standing for any run and every other character for itself.
// Runs in time proportional to the product of the lengths at most.
bool WildcardMatch(std::string_view str, std::string_view pattern);
// As WildcardMatch, but a "*" in `str` may also stand for a literal piece of `pattern`.
bool WildcardMatchTwoWay(std::string_view str, std::string_view pattern);

// The pairs of "?a=1&b&c=" as they stand: no percent-decoding. A segment without "=" has no name.
NameValueCollection QueryToCollection(std::string_view query);

}  // namespace StringUtils

}  // namespace Pexa::QuolvanCore
