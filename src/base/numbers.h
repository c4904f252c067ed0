// Numbers to and from text, the same in every locale. Any thread.
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text.h"

namespace Pexa {

template <class T>
concept Number = (std::integral<T> && !std::same_as<T, bool>) || std::floating_point<T>;

// Reads a decimal number that may have a sign and white space around it. None for any other text,
// and for a number that T cannot hold.
template <Number T>
std::optional<T> TryParseNumber(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  T value{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// As TryParseNumber, but throws FormatError.
template <Number T>
T ParseNumber(std::string_view text) {
  if (const std::optional<T> value = TryParseNumber<T>(text)) return *value;
  throw FormatError("\"{}\" is not a valid number", text);
}

// The shortest text that reads back as the same number.
template <Number T>
std::string NumberText(T value) {
  if constexpr (std::floating_point<T>) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  }
  return fmt::format("{}", value);
}

// Drops the fraction. Where a plain cast would be undefined, this gives the nearest limit, or 0
// for NaN, as ARM64 does.
template <std::integral To, std::floating_point From>
constexpr To Truncate(From value) {
  using Limits = std::numeric_limits<To>;
  if (value != value) return 0;
  if (value <= static_cast<From>(Limits::min())) return Limits::min();
  if (value >= static_cast<From>(Limits::max())) return Limits::max();
  return static_cast<To>(value);
}

}  // namespace Pexa
