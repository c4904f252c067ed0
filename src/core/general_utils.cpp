#include "core/general_utils.h"

#include <cmath>

#include <utf8proc.h>

#include "base/numbers.h"
#include "base/text.h"

namespace Pexa::QuolvanCore::QVUtils {

namespace {

// A UTF-16 unit that Unicode calls a decimal digit.
bool IsDigit(char16_t unit) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(unit)) == UTF8PROC_CATEGORY_ND;
}

template <class Unsigned>
Unsigned LenientDigits(std::string_view str, bool& negative) {
  negative = false;
  const std::u16string units = ToUtf16(str);
  const auto first = std::ranges::find_if(units, IsDigit);
  if (first == units.end()) return 0;
  negative = first != units.begin() && first[-1] == u'-';
  Unsigned value = 0;
  for (auto unit = first; unit != units.end() && IsDigit(*unit); ++unit) {
    value = static_cast<Unsigned>(value * 10 + static_cast<Unsigned>(*unit - 48));
  }
  return value;
}

template <class Signed>
Signed Lenient(std::string_view str) {
  bool negative = false;
  using Unsigned = std::make_unsigned_t<Signed>;
  const Unsigned value = LenientDigits<Unsigned>(str, negative);
  return static_cast<Signed>(negative ? static_cast<Unsigned>(0 - value) : value);
}

// Thousands separators may stand anywhere before the fraction and the exponent.
template <class Float>
std::optional<Float> TryParseFloat(std::string_view str) {
  std::string text(Trim(str));
  const size_t integer_end = text.find_first_of(".eE");
  const auto separators = std::remove(text.begin(),
                                      integer_end == std::string::npos
                                          ? text.end()
                                          : text.begin() + static_cast<ptrdiff_t>(integer_end),
                                      ',');
  text.erase(separators, integer_end == std::string::npos
                             ? text.end()
                             : text.begin() + static_cast<ptrdiff_t>(integer_end));
  if (text.empty()) return std::nullopt;
  return TryParseNumber<Float>(text);
}

template <class Float>
Float ParseFloat(std::string_view str) {
  if (const std::optional<Float> value = TryParseFloat<Float>(str)) return *value;
  throw FormatError("\"{}\" is not a number", str);
}

template <class T, class Read>
std::vector<T> ReadArray(std::string_view str, char symbol, Read read) {
  std::vector<T> values;
  if (str.empty()) return values;
  for (const std::string_view piece : Split(str, symbol)) values.push_back(read(piece));
  return values;
}

std::string Without(std::string_view text, char removed) {
  std::string result(text);
  std::erase(result, removed);
  return result;
}

}  // namespace

int32_t ToInt(std::string_view str) { return Lenient<int32_t>(str); }
int64_t ToLong(std::string_view str) { return Lenient<int64_t>(str); }
uint32_t ToUInt(std::string_view str) {
  bool negative = false;
  return LenientDigits<uint32_t>(str, negative);
}

uint8_t ToByte(std::string_view str) { return TryParseNumber<uint8_t>(str).value_or(0); }
int16_t ToShort(std::string_view str) { return TryParseNumber<int16_t>(str).value_or(0); }
float ToFloat(std::string_view str) { return TryParseFloat<float>(str).value_or(0); }
double ToDouble(std::string_view str) { return TryParseFloat<double>(str).value_or(0); }

std::vector<int32_t> ToIntArray(std::string_view str, char symbol) {
  return ReadArray<int32_t>(str, symbol, ToInt);
}
std::vector<int64_t> ToLongArray(std::string_view str, char symbol) {
  return ReadArray<int64_t>(str, symbol, ToLong);
}
std::vector<float> ToFloatArray(std::string_view str, char symbol) {
  return ReadArray<float>(str, symbol, ToFloat);
}
std::vector<double> ToDoubleArray(std::string_view str, char symbol) {
  return ReadArray<double>(str, symbol, ToDouble);
}

bool toBool(std::string_view str) { return !str.empty() && ToLower(str) == "true"; }

bool valid(std::string_view str, std::string_view not_equ) {
  return !str.empty() && str != not_equ;
}

bool FloatEquel(float f1, float f2, float epsilon) { return std::fabs(f1 - f2) < epsilon; }

int32_t modulo(int32_t x, int32_t m, int32_t add) {
  const auto sum = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(add));
  if (m == 0) return sum;
  if (m == -1) return 0;  // the only divisor whose remainder could overflow
  const int32_t r = sum % m;
  return static_cast<int32_t>(static_cast<uint32_t>(r) + static_cast<uint32_t>(m)) % m;
}

float PropFormat(std::string_view v, float nowV, float baseV, float percentage) {
  const bool minus = Contains(v, "-");
  const bool plus = Contains(v, "+");
  std::string text(v);
  if (minus) {
    std::erase(text, '-');
  } else if (plus) {
    std::erase(text, '+');
  }
  float c = 0;
  if (!Contains(text, "%")) {
    c = ParseFloat<float>(text);
  } else {
    const float n = ParseFloat<float>(Without(text, '%'));
    const float scale = Contains(text, "%%") ? nowV : baseV;
    const float p = n * percentage * scale;
    c = std::nearbyint(p);  // halves to even
  }
  if (minus) c = nowV - c;
  return plus ? c + nowV : c;
}

float PropFormat(std::string_view prop) { return ParseFloat<float>(Without(prop, '%')); }

std::string PropAdd(std::string_view a1, std::string_view a2) {
  if (a1.ends_with('%')) {
    const float sum = ParseFloat<float>(Without(a1, '%')) + ParseFloat<float>(Without(a2, '%'));
    return NumberText(sum) + "%";
  }
  return NumberText(ParseFloat<float>(a1) + ParseFloat<float>(a2));
}

std::string ToHexString(ByteView bytes) {
  std::string text;
  text.reserve(bytes.size() * 3);
  for (const uint8_t byte : bytes) fmt::format_to(std::back_inserter(text), "{:02X} ", byte);
  return text;
}

Bytes FromHexString(std::string_view str) {
  const std::vector<std::string_view> pieces = Split(str, ' ');
  Bytes bytes;
  for (size_t i = 0; i + 1 < pieces.size(); ++i) {
    const std::string_view piece = Trim(pieces[i]);
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value, 16);
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size() ||
        value > 255) {
      throw FormatError("\"{}\" is not a hex byte", pieces[i]);
    }
    bytes.push_back(static_cast<uint8_t>(value));
  }
  return bytes;
}

}  // namespace Pexa::QuolvanCore::QVUtils
