#include "core/math/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>

#include "base/error.h"

namespace Pexa::QuolvanCore {
namespace {

struct Format {
  char letter;  // upper case
  bool lower;
  std::optional<int> precision;
};

Format ParseFormat(std::string_view text) {
  if (text.empty()) return {'G', false, std::nullopt};
  const char first = text.front();
  const char letter = static_cast<char>(first >= 'a' && first <= 'z' ? first - 'a' + 'A' : first);
  const std::string_view digits = text.substr(1);
  int precision = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), precision);
  const bool has_digits = !digits.empty();
  if (std::string_view("FNEGPR").find(letter) == std::string_view::npos ||
      (has_digits && (error != std::errc() || end != digits.data() + digits.size() ||
                      precision > 99 || digits.front() == '-' || digits.front() == '+'))) {
    throw FormatError("\"{}\" is not a number format", text);
  }
  return {letter, first != letter, has_digits ? std::optional(precision) : std::nullopt};
}

// At least two digits in the exponent, or three for the scientific format.
std::string WithExponentDigits(std::string text, size_t least) {
  const size_t e = text.find_first_of("eE");
  if (e == std::string::npos) return text;
  size_t digits = e + 1;
  if (digits < text.size() && (text[digits] == '+' || text[digits] == '-'))
    ++digits;
  else
    text.insert(digits++, 1, '+');
  const size_t count = text.size() - digits;
  if (count < least) text.insert(digits, least - count, '0');
  return text;
}

// The shortest digits that read back as `value`, laid out in fixed-point when the decimal exponent
// lies from -4 up to below `fixed_limit`, otherwise as d.dddE+XX.
template <class T>
std::string RoundTripText(T value, int fixed_limit, bool lower) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view text(buffer, result.ptr);
  const size_t e = text.find('e');
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  std::string digits;
  for (const char c : text.substr(0, e)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const std::string sign = text.front() == '-' ? "-" : "";
  if (exponent >= -4 && exponent < fixed_limit) {
    const int point = exponent + 1;
    if (point <= 0) return sign + "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    if (static_cast<size_t>(point) >= digits.size()) {
      return sign + digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
    }
    return sign + digits.substr(0, static_cast<size_t>(point)) + "." +
           digits.substr(static_cast<size_t>(point));
  }
  std::string mantissa = digits.substr(0, 1);
  if (digits.size() > 1) mantissa += "." + digits.substr(1);
  return WithExponentDigits(fmt::format("{}{}{}{}", sign, mantissa, lower ? 'e' : 'E', exponent),
                            2);
}

std::string Grouped(std::string fixed) {
  const size_t start = fixed.front() == '-' ? 1 : 0;
  size_t end = fixed.find('.');
  if (end == std::string::npos) end = fixed.size();
  for (size_t at = end; at > start + 3; at -= 3) fixed.insert(at - 3, 1, ',');
  return fixed;
}

template <class T>
std::string Formatted(T value, std::string_view text, int round_trip_limit) {
  const Format format = ParseFormat(text);
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  const int precision = format.precision.value_or(format.letter == 'E' ? 6 : 2);
  const double wide = value;
  switch (format.letter) {
    case 'F':
      return fmt::format("{:.{}f}", wide, precision);
    case 'N':
      return Grouped(fmt::format("{:.{}f}", wide, precision));
    case 'P':
      return Grouped(fmt::format("{:.{}f}", wide * 100, precision)) + " %";
    case 'E':
      return WithExponentDigits(format.lower ? fmt::format("{:.{}e}", wide, precision)
                                             : fmt::format("{:.{}E}", wide, precision),
                                3);
    case 'G':
      if (format.precision.value_or(0) > 0) {
        return WithExponentDigits(format.lower ? fmt::format("{:.{}g}", wide, precision)
                                               : fmt::format("{:.{}G}", wide, precision),
                                  2);
      }
      [[fallthrough]];
    default:
      return RoundTripText(value, round_trip_limit, format.lower);
  }
}

}  // namespace

std::string FormatNumber(double value, std::string_view format) {
  return Formatted(value, format, 15);
}

std::string FormatNumber(float value, std::string_view format) {
  return Formatted(value, format, 7);
}

}  // namespace Pexa::QuolvanCore
