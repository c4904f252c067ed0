#include "core/general_utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include <utf8proc.h>

#include "base/numbers.h"
#include "base/text.h"

namespace Pexa::QuolvanCore::QVUtils {

namespace {

// A UTF-16 unit that Unicode calls a decimal digit.
bool IsDigit(char16_t unit) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(unit)) == UTF8PROC_CATEGORY_ND;
}

// Works in an unsigned type so that a run too long for it wraps instead of overflowing:
// "4294967297" gives 1 in 32 bits. The sign is reported apart from the value, which lets ToUInt
// drop it and Lenient apply it.
template <class Unsigned>
Unsigned LenientDigits(std::string_view str, bool& negative) {
  negative = false;
  const std::u16string units = ToUtf16(str);
  const auto first = std::ranges::find_if(units, IsDigit);
  if (first == units.end()) return 0;
  // The test against begin() must come first, since a text that opens with a digit has no unit
  // before it.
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
  // Negating while still unsigned lets the smallest value through: "-2147483648" reads as
  // 2147483648, which has no positive int32_t, yet 0 minus it converts to exactly that minimum.
  return static_cast<Signed>(negative ? static_cast<Unsigned>(0 - value) : value);
}

// Thousands separators may stand anywhere before the fraction and the exponent.
template <class Float>
std::optional<Float> TryParseFloat(std::string_view str) {
  std::string text(Trim(str));
  const size_t integer_end = text.find_first_of(".eE");
  // std::remove moves the kept characters forward without changing the length, so integer_end
  // still marks the same place for the erase below. For "1,234.5" it is 5, the digits close up to
  // "1234", and erasing from 4 to 5 leaves "1234.5". A comma after the point stays in the text.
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
  // Quotes the text as the caller passed it, before trimming and the removal of separators.
  throw FormatError("\"{}\" is not a number", str);
}

template <class T, class Read>
std::vector<T> ReadArray(std::string_view str, char symbol, Read read) {
  std::vector<T> values;
  // Empty text must give no elements, whereas an empty piece inside a longer text is still read
  // and takes its place in the result.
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

// Here and in the three readers below, a text that does not read and a text of zero both give 0,
// so a caller cannot tell them apart by the result.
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
  // Added as unsigned because signed overflow is undefined; the sum wraps instead.
  const auto sum = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(add));
  if (m == 0) return sum;
  if (m == -1) return 0;  // the only divisor whose remainder could overflow
  const int32_t r = sum % m;
  // A C++ remainder takes the sign of the dividend, so one more m is added before reducing again.
  // With m = 5, a sum of -7 leaves -2, then 3; a sum of 7 leaves 2, then 7, then 2 again.
  return static_cast<int32_t>(static_cast<uint32_t>(r) + static_cast<uint32_t>(m)) % m;
}

// Signs and percent marks are taken out of the text first, so the number itself parses unsigned,
// and the sign is applied last to the finished amount. "+7%" with nowV 150, baseV 200 and
// percentage 0.01 gives 7 * 0.01 * 200 = 14, then 164.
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
    // Without returned a copy, so `text` still has its percent marks to tell "%%" from "%".
    const float scale = Contains(text, "%%") ? nowV : baseV;
    const float p = n * percentage * scale;
    c = std::nearbyint(p);  // halves to even
  }
  if (minus) c = nowV - c;
  return plus ? c + nowV : c;
}

float PropFormat(std::string_view prop) { return ParseFloat<float>(Without(prop, '%')); }

std::string PropAdd(std::string_view a1, std::string_view a2) {
  // The first text alone decides the notation: "5%" and "3" are added as 8 and get a "%" back.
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
  // ToHexString ends each byte with a blank, so the piece after the last one carries no byte and
  // is skipped: "0A FF " yields two bytes. Writing i + 1 < size also keeps the bound from wrapping
  // when there are no pieces.
  for (size_t i = 0; i + 1 < pieces.size(); ++i) {
    const std::string_view piece = Trim(pieces[i]);
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value, 16);
    // from_chars stops at the first character that is no hex digit, so the end must be compared as
    // well: "0x1F" would otherwise read as 0. The 32-bit value leaves room to see that "1FF" is
    // 511 and refuse it.
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size() ||
        value > 255) {
      throw FormatError("\"{}\" is not a hex byte", pieces[i]);
    }
    bytes.push_back(static_cast<uint8_t>(value));
  }
  return bytes;
}

namespace Detail {
namespace {

// Items and alignments below a million, as the platform allows.
constexpr uint32_t kItemLimit = 1'000'000;

struct FormatItem {
  uint32_t index = 0;
  int32_t alignment = 0;
  std::string_view format;
};

// Digits at the front of `text`, taken off it; none when there are none or too many.
std::optional<uint32_t> TakeNumber(std::string_view& text) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // On failure `text` is left untouched. The limit also keeps widths small enough for ParseItem to
  // negate them as int32_t.
  if (error != std::errc() || end == text.data() || value >= kItemLimit) return std::nullopt;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  return value;
}

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

// "index[ ][,[ ][-]width[ ]][:format]", the inside of an item's braces.
std::optional<FormatItem> ParseItem(std::string_view inside) {
  // For "0,-8:N2" the index is 0, the alignment -8 and the format "N2". Blanks are skipped after
  // the index and around the width, but not before the index or between "-" and its digits. The
  // format is a view into the template, which must outlive the item.
  FormatItem item;
  const std::optional<uint32_t> index = TakeNumber(inside);
  if (!index) return std::nullopt;
  item.index = *index;
  SkipBlanks(inside);
  if (inside.starts_with(',')) {
    inside.remove_prefix(1);
    SkipBlanks(inside);
    const bool left = inside.starts_with('-');
    if (left) inside.remove_prefix(1);
    const std::optional<uint32_t> width = TakeNumber(inside);
    if (!width) return std::nullopt;
    item.alignment = left ? -static_cast<int32_t>(*width) : static_cast<int32_t>(*width);
    SkipBlanks(inside);
  }
  if (inside.starts_with(':')) {
    item.format = inside.substr(1);
    // The item ends at the first "}", so a "{" here means a nested item such as "{0:{1}}", which
    // is refused.
    if (Contains(item.format, "{")) return std::nullopt;
  } else if (!inside.empty()) {
    return std::nullopt;
  }
  return item;
}

// The UTF-16 units of a UTF-8 text: one per character, two for one beyond the first plane.
size_t Utf16Length(std::string_view text) {
  return static_cast<size_t>(std::ranges::count_if(
             text, [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; })) +
         static_cast<size_t>(std::ranges::count_if(
             text, [](char c) { return (static_cast<uint8_t>(c) & 0xF8) == 0xF0; }));
}

std::string Filled(const FormatItem& item, const FormatArgument& argument) {
  if (item.format.empty()) return argument.text;
  // Checked before the argument's kind is looked at, so an unlisted letter throws even for a text
  // argument.
  if (std::string_view("DdFfNnXx").find(item.format.front()) == std::string_view::npos) {
    throw FormatError("\"{}\" is not one of the formats D, F, N and X", item.format);
  }
  return std::visit(
      [&]<class Number>(const Number& number) -> std::string {
        if constexpr (std::same_as<Number, std::monostate>) {
          return argument.text;  // a format says nothing to a text
        } else {
          return FormatNumber(number, item.format);
        }
      },
      argument.number);
}

}  // namespace

std::string FormatComposite(std::string_view str, std::span<const FormatArgument> param) {
  std::string text;
  text.reserve(str.size());
  for (size_t at = 0; at < str.size();) {
    const char c = str[at];
    const bool doubled = at + 1 < str.size() && str[at + 1] == c;
    // Doubled braces are tested before items, so "{{{0}}}" gives a literal brace, the item and a
    // literal brace. Going byte by byte is fine for UTF-8, where a brace byte never occurs inside
    // a longer character.
    if ((c == '{' || c == '}') && doubled) {
      text += c;
      at += 2;
      continue;
    }
    if (c == '}') throw FormatError("cannot format \"{}\": a \"}}\" stands alone", str);
    if (c != '{') {
      text += c;
      ++at;
      continue;
    }
    const size_t close = str.find('}', at);
    if (close == std::string_view::npos) {
      throw FormatError("cannot format \"{}\": the item at {} is not closed", str, at);
    }
    const std::string_view whole = str.substr(at, close - at + 1);
    const std::optional<FormatItem> item = ParseItem(whole.substr(1, whole.size() - 2));
    if (!item) throw FormatError("cannot format \"{}\": the item {} is malformed", str, whole);
    if (item->index >= param.size()) {
      throw FormatError("cannot format \"{}\": the item {} names argument {} of {}", str, whole,
                        item->index, param.size());
    }
    std::string filled;
    // Filled knows neither the template nor the item, so its error is thrown again with both
    // named.
    try {
      filled = Filled(*item, param[item->index]);
    } catch (const FormatError& error) {
      throw FormatError("cannot format \"{}\": the item {}: {}", str, whole, error.what());
    }
    const size_t width = static_cast<size_t>(std::abs(item->alignment));
    const size_t length = Utf16Length(filled);
    // The comparison keeps the unsigned difference from wrapping; text longer than the width is
    // kept whole.
    const std::string padding(width > length ? width - length : 0, ' ');
    text += item->alignment < 0 ? filled + padding : padding + filled;
    at = close + 1;
  }
  return text;
}

}  // namespace Detail

}  // namespace Pexa::QuolvanCore::QVUtils
