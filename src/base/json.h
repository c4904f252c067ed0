// JSON values, which also serve as maps from text to value. Objects keep their keys in insertion
// order. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/numbers.h"

namespace Pexa {

// Initialise a copy with "=" or parentheses: Json a{b} makes an array that holds b.
using Json = nlohmann::ordered_json;

inline constexpr int kMaxJsonDepth = 128;

// Throws FormatError for text that is not JSON or nests deeper than kMaxJsonDepth. The message
// never quotes the text, which may hold a secret.
Json ParseJson(std::string_view text);

// As ParseJson, but gives none instead of throwing.
std::optional<Json> TryParseJson(std::string_view text);

// Compact JSON. Bytes that are not UTF-8 become U+FFFD.
std::string ToJsonText(const Json& value);

// A value's text form: a string as it stands, a number in decimal, "True" or "False", an object or
// an array as JSON, and null as the empty text.
std::string TextOf(const Json& value);

// The member under `key`. Null when it is missing or `object` is no object, so lookups in outside
// data can be chained without checks. The result points into `object`.
const Json& Member(const Json& object, std::string_view key);

// Adds `key` to the object `map`, which must not hold it yet. Throws ArgumentError when it does,
// and leaves the map as it was.
void AddNew(Json& map, std::string_view key, Json value);

// A value's text form read as a number, so that 7 and "7" both give 7.
template <Number T>
std::optional<T> NumberOf(const Json& value) {
  return TryParseNumber<T>(TextOf(value));
}

}  // namespace Pexa
