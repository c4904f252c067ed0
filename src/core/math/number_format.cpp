#include "core/math/number_format.h"

#include <algorithm>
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

// Adds one unit in the last digit of a number's text, carrying through nines and past the point.
void AddUnitInLastPlace(std::string& text) {
  const size_t start = text.front() == '-' ? 1 : 0;
  for (size_t at = text.size(); at-- > start;) {
    if (text[at] == '.') continue;
    if (text[at] != '9') {
      ++text[at];
      return;
    }
    text[at] = '0';
  }
  text.insert(start, 1, '1');
}

// Cuts an exact decimal text to `decimals` digits after its point, an exact half going away from
// zero, as people round by hand: 0.125 gives 0.13, while 2.675, which a double holds as a little
// less, gives 2.67.
std::string RoundedAwayFromZero(std::string exact, int decimals) {
  const size_t point = exact.find('.');
  const size_t cut = point + 1 + static_cast<size_t>(decimals);
  if (point == std::string::npos || cut >= exact.size()) return exact;
  const bool up = exact[cut] >= '5';
  exact.resize(decimals > 0 ? cut : point);
  if (up) AddUnitInLastPlace(exact);
  return exact;
}

// Enough digits after the point to write any double exactly: its 53 bits of mantissa stand above
// 2^(exponent - 53), whose exact decimal form has that many digits after the point.
int ExactDecimals(double value) {
  int exponent = 0;
  std::frexp(value, &exponent);
  return std::max(0, 53 - exponent);
}

std::string Fixed(double value, int decimals) {
  return RoundedAwayFromZero(
      fmt::format("{:.{}f}", value, std::max(decimals, ExactDecimals(value))), decimals);
}

// The scientific form d.ddd with `decimals` digits, rounded as Fixed rounds; a carry past the first
// digit moves the exponent.
std::string Scientific(double value, int decimals, bool lower) {
  // A double's exact value has at most 767 significant digits.
  const std::string exact = fmt::format("{:.{}e}", value, std::max(decimals, 767));
  const size_t e = exact.find('e');
  int exponent = std::atoi(exact.c_str() + e + 1);
  std::string mantissa = RoundedAwayFromZero(exact.substr(0, e), decimals);
  const size_t start = mantissa.front() == '-' ? 1 : 0;
  if (std::min(mantissa.find('.'), mantissa.size()) - start > 1) {
    // A carry made 9.99 into 10.00.
    mantissa.resize(start);
    mantissa += decimals > 0 ? "1." + std::string(static_cast<size_t>(decimals), '0') : "1";
    ++exponent;
  }
  return WithExponentDigits(fmt::format("{}{}{}", mantissa, lower ? 'e' : 'E', exponent), 3);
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
      return Fixed(wide, precision);
    case 'N':
      return Grouped(Fixed(wide, precision));
    case 'P':
      return Grouped(Fixed(wide * 100, precision)) + " %";
    case 'E':
      return Scientific(wide, precision, format.lower);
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
