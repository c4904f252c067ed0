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

// A letter of `letters`, in either case, and a precision of 0 to 99.
Format ParseFormat(std::string_view text, std::string_view letters = "FNEGPR") {
  if (text.empty()) return {'G', false, std::nullopt};
  const char first = text.front();
  const char letter = static_cast<char>(first >= 'a' && first <= 'z' ? first - 'a' + 'A' : first);
  const std::string_view digits = text.substr(1);
  int precision = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), precision);
  const bool has_digits = !digits.empty();
  if (letters.find(letter) == std::string_view::npos ||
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

// A number as its sign, significant digits d1 d2 ... and the decimal exponent of d1.
struct Digits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// Reads the d.ddde±x text of the scientific formats.
Digits ScientificDigits(std::string_view text) {
  Digits number;
  number.negative = text.front() == '-';
  const size_t e = text.find('e');
  number.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  for (const char c : text.substr(0, e)) {
    if (c >= '0' && c <= '9') number.digits += c;
  }
  return number;
}

// The shortest digits that read back as `value`.
template <class T>
Digits ShortestDigits(T value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return ScientificDigits(std::string_view(buffer, result.ptr));
}

// The first `count` significant digits, an exact half going away from zero, as people round by
// hand: 0.125 to two digits gives 0.13, while 2.675, which a double holds as a little less, gives
// 2.67. A double's exact value has at most 767 significant digits, which fmt writes exactly.
Digits RoundedDigits(double value, int count) {
  Digits number = ScientificDigits(fmt::format("{:.{}e}", value, std::max(count, 767)));
  const auto kept = static_cast<size_t>(count);
  const bool up = number.digits[kept] >= '5';
  number.digits.resize(kept);
  if (!up) return number;
  for (size_t at = kept; at-- > 0;) {
    if (number.digits[at] != '9') {
      ++number.digits[at];
      return number;
    }
    number.digits[at] = '0';
  }
  // 9.99 became 10.0.
  number.digits.insert(0, 1, '1');
  number.digits.pop_back();
  ++number.exponent;
  return number;
}

// d.ddd followed by the exponent with at least `exponent_digits` digits.
std::string ScientificText(const Digits& number, bool lower, size_t exponent_digits) {
  std::string mantissa = number.digits.substr(0, 1);
  if (number.digits.size() > 1) mantissa += "." + number.digits.substr(1);
  return WithExponentDigits(fmt::format("{}{}{}{}", number.negative ? "-" : "", mantissa,
                                        lower ? 'e' : 'E', number.exponent),
                            exponent_digits);
}

// Fixed-point when the exponent lies from -4 up to below `fixed_limit`, otherwise d.dddE+XX.
std::string GeneralText(const Digits& number, int fixed_limit, bool lower) {
  if (number.exponent < -4 || number.exponent >= fixed_limit) {
    return ScientificText(number, lower, 2);
  }
  const std::string sign = number.negative ? "-" : "";
  const std::string& digits = number.digits;
  const int point = number.exponent + 1;
  if (point <= 0) return sign + "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  if (static_cast<size_t>(point) >= digits.size()) {
    return sign + digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  }
  return sign + digits.substr(0, static_cast<size_t>(point)) + "." +
         digits.substr(static_cast<size_t>(point));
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

// Enough digits after the point to write any double exactly: its 53 bits of mantissa stand above
// 2^(exponent - 53), whose exact decimal form has that many digits after the point.
int ExactDecimals(double value) {
  int exponent = 0;
  std::frexp(value, &exponent);
  return std::max(0, 53 - exponent);
}

// `decimals` digits after the point, rounded as RoundedDigits rounds.
std::string Fixed(double value, int decimals) {
  std::string text = fmt::format("{:.{}f}", value, std::max(decimals, ExactDecimals(value)));
  const size_t point = text.find('.');
  const size_t cut = point + 1 + static_cast<size_t>(decimals);
  if (point == std::string::npos || cut >= text.size()) return text;
  const bool up = text[cut] >= '5';
  text.resize(decimals > 0 ? cut : point);
  if (up) AddUnitInLastPlace(text);
  return text;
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
      return ScientificText(RoundedDigits(wide, precision + 1), format.lower, 3);
    case 'G':
      if (format.precision.value_or(0) > 0) {
        Digits number = RoundedDigits(wide, precision);
        const size_t last = number.digits.find_last_not_of('0');
        number.digits.resize(last == std::string::npos ? 1 : last + 1);
        return GeneralText(number, precision, format.lower);
      }
      [[fallthrough]];
    default:
      return GeneralText(ShortestDigits(value), round_trip_limit, format.lower);
  }
}

}  // namespace

std::string FormatNumber(double value, std::string_view format) {
  return Formatted(value, format, 15);
}

std::string FormatNumber(float value, std::string_view format) {
  return Formatted(value, format, 7);
}

std::string FormatNumber(IntegerValue value, std::string_view format) {
  const Format parsed = ParseFormat(format.empty() ? "D" : format, "DXFN");
  const unsigned precision = static_cast<unsigned>(parsed.precision.value_or(0));
  if (parsed.letter == 'X') {
    const std::string digits =
        parsed.lower ? fmt::format("{:x}", value.bits) : fmt::format("{:X}", value.bits);
    return std::string(precision > digits.size() ? precision - digits.size() : 0, '0') + digits;
  }
  const uint64_t sign_bit = uint64_t{1} << (8 * value.bytes - 1);
  const bool negative = value.is_signed && (value.bits & sign_bit) != 0;
  // The magnitude of a negative value from its bits in its own width.
  const uint64_t width_mask = value.bytes >= 8 ? ~uint64_t{0} : (sign_bit << 1) - 1;
  const uint64_t magnitude = negative ? (0 - value.bits) & width_mask : value.bits;
  std::string digits = fmt::format("{}", magnitude);
  if (parsed.letter == 'D') {
    if (precision > digits.size()) digits.insert(0, precision - digits.size(), '0');
  } else {
    const unsigned decimals = static_cast<unsigned>(parsed.precision.value_or(2));
    if (parsed.letter == 'N') digits = Grouped(std::move(digits));
    if (decimals > 0) digits += "." + std::string(decimals, '0');
  }
  return negative ? "-" + digits : digits;
}

}  // namespace Pexa::QuolvanCore
