// The core library's general helpers: lenient and strict number parsing, the game's property
// notation ("+", "-", "%", "%%"), hex dumps, float comparison, rich-text tags for the engine's
// text renderer and a typed getter for untyped argument lists. Nothing here looks at the locale:
// "." is the decimal point and "," the thousands separator. Any thread.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "base/bytes.h"
#include "base/error.h"
#include "base/type.h"
#include "core/log.h"
#include "core/log_text.h"
#include "core/math/number_format.h"
#include "engine/run_state.h"

namespace Pexa::QuolvanCore::QVUtils {

inline constexpr float Epsilon = 0.0001f;
// When false, the colour helpers leave their text untagged.
inline std::atomic<bool> use_color{true};
inline const Engine::RestoredAtEnd kept{use_color};

// From the first decimal digit on, as far as the digits go, wrapping; negative when a "-" stands
// just before that digit. 0 for a text without a digit: "abc-12x3" gives -12, "lv99" 99.
int32_t ToInt(std::string_view str);
int64_t ToLong(std::string_view str);
// As ToInt, without a sign.
uint32_t ToUInt(std::string_view str);

// A whole number that may have a sign and white space around it, or 0.
uint8_t ToByte(std::string_view str);
int16_t ToShort(std::string_view str);
// A decimal number, with an exponent and thousands separators allowed, or 0.
float ToFloat(std::string_view str);
double ToDouble(std::string_view str);

// The text cut at every `symbol`, empty pieces kept, each read as above; empty for empty text.
std::vector<int32_t> ToIntArray(std::string_view str, char symbol);
std::vector<int64_t> ToLongArray(std::string_view str, char symbol);
std::vector<float> ToFloatArray(std::string_view str, char symbol);
std::vector<double> ToDoubleArray(std::string_view str, char symbol);

// Whether the text is "true" in any case.
bool toBool(std::string_view str);
// Not empty and not `not_equ`.
bool valid(std::string_view str, std::string_view not_equ);
// True when the list or array holds an item.
template <std::ranges::sized_range List>
bool valid(const List& list) {
  return std::ranges::size(list) > 0;
}

// |f1 - f2| < epsilon.
bool FloatEquel(float f1, float f2, float epsilon);
// (x + add) modulo m, in 0 to m - 1 for a positive m and in m + 1 to 0 for a negative one. For
// m = 0 the result is x + add.
int32_t modulo(int32_t x, int32_t m, int32_t add);

// The new value of a property whose value is `nowV` and base value `baseV`, after the change
// `v`: "30" sets, "+30" adds, "-30" subtracts, "7%" is 7 percent of the base and "7%%" of the
// present value, `percentage` being the unit of a percent (0.01). Percentages are rounded to a
// whole number, halves to even. Throws FormatError for a number that does not read.
float PropFormat(std::string_view v, float nowV, float baseV, float percentage);
// The number without its "%" signs. Throws FormatError.
float PropFormat(std::string_view prop);
// The sum of two property texts, a percentage when `a1` ends with "%". Throws FormatError.
std::string PropAdd(std::string_view a1, std::string_view a2);

// "0A FF ": two upper-case digits and a blank for every byte.
std::string ToHexString(ByteView bytes);
// Reads ToHexString's text back; the piece after the last blank is ignored. Throws FormatError
// for a piece that is not a hex number of at most 255.
Bytes FromHexString(std::string_view str);

namespace Detail {

// What a format item needs of an argument: its text form, and the value of a number for the
// format strings. Characters, booleans and everything else are text.
struct FormatArgument {
  std::string text;
  std::variant<std::monostate, IntegerValue, double> number;
};

template <class T>
concept FormatInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                        !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                        !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

template <class T>
FormatArgument ToFormatArgument(const T& value) {
  FormatArgument argument;
  LogText::Append(argument.text, value);
  if constexpr (std::is_enum_v<T>) {
    argument.number = IntegerValue::Of(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (FormatInteger<T>) {
    argument.number = IntegerValue::Of(value);
  } else if constexpr (std::floating_point<T>) {
    argument.number = static_cast<double>(value);
  }
  return argument;
}

std::string FormatComposite(std::string_view str, std::span<const FormatArgument> param);

}  // namespace Detail

// Composite formatting: fills each format item "{index[,alignment][:format]}" with the text of
// that argument, "{{" and "}}" standing for the braces themselves. The alignment pads the text
// with blanks to that many UTF-16 units, on the left, or on the right when it is negative. The
// format of a number is D, F, N or X (see FormatNumber), of any other argument ignored; without
// arguments the text stays as it is. Throws FormatError, naming the item, for a malformed
// template, an index beyond the arguments, another format, or D or X for a fraction.
template <class... Args>
std::string format(std::string_view str, const Args&... param) {
  if constexpr (sizeof...(Args) == 0) {
    return std::string(str);
  } else {
    const Detail::FormatArgument arguments[] = {Detail::ToFormatArgument(param)...};
    return Detail::FormatComposite(str, arguments);
  }
}

namespace Detail {

// A text is formatted with the arguments; any other value gives its text form.
template <class T, class... Args>
std::string Formatted(const T& val, const Args&... args) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return format(std::string_view(val), args...);
  } else {
    std::string text;
    LogText::Append(text, val);
    return text;
  }
}

}  // namespace Detail

template <class T, class... Args>
std::string bold(const T& val, const Args&... args) {
  return fmt::format("<b>{}</b>", Detail::Formatted(val, args...));
}
template <class T, class... Args>
std::string italic(const T& val, const Args&... args) {
  return fmt::format("<i>{}</i>", Detail::Formatted(val, args...));
}
template <class T, class... Args>
std::string size(const T& val, int32_t size, const Args&... args) {
  return fmt::format("<size={}>{}</size>", size, Detail::Formatted(val, args...));
}
template <class T, class... Args>
std::string color(const T& val, std::string_view color, const Args&... args) {
  std::string text = Detail::Formatted(val, args...);
  return use_color ? fmt::format("<color={}>{}</color>", color, text) : text;
}

template <class T, class... Args>
std::string red(const T& val, const Args&... args) {
  return color(val, "red", args...);
}
template <class T, class... Args>
std::string green(const T& val, const Args&... args) {
  return color(val, "green", args...);
}
template <class T, class... Args>
std::string yellow(const T& val, const Args&... args) {
  return color(val, "yellow", args...);
}
template <class T, class... Args>
std::string lightblue(const T& val, const Args&... args) {
  return color(val, "lightblue", args...);
}
template <class T, class... Args>
std::string orange(const T& val, const Args&... args) {
  return color(val, "orange", args...);
}
template <class T, class... Args>
std::string cyan(const T& val, const Args&... args) {
  return color(val, "cyan", args...);
}
template <class T, class... Args>
std::string teal(const T& val, const Args&... args) {
  return color(val, "teal", args...);
}

// The argument at `index` when it holds exactly a T; a default T when the list is too short.
// Another type is logged as an error through the core logger and gives a default T. Throws
// RangeError for a negative index and ArgumentError for an empty argument.
template <class T>
T get(std::span<const std::any> args, int32_t index) {
  if (index < 0) throw RangeError("argument index {} is negative", index);
  if (static_cast<size_t>(index) >= args.size()) return T();
  const std::any& arg = args[static_cast<size_t>(index)];
  if (!arg.has_value()) throw ArgumentError("argument {} is empty", index);
  if (const T* value = std::any_cast<T>(&arg)) return *value;
  Log::Error(fmt::format("参数类型不正确： {} {}", red(Demangled(arg.type().name())),
                         green(Demangled(typeid(T).name()))));
  return T();
}

// The items' text forms with `split` between them.
template <std::ranges::input_range List>
std::string ToString(const List& v, char split) {
  std::string text;
  bool first = true;
  for (const auto& item : v) {
    if (!first) text += split;
    first = false;
    LogText::Append(text, item);
  }
  return text;
}

}  // namespace Pexa::QuolvanCore::QVUtils
