// Numbers in the standard format strings that game code writes for the math types' text forms:
// "F2" fixed-point, "N2" with thousands separators, "E3" scientific, "G4" general, "P1" percent,
// "R" or "" round-trip. The letter may be lower case; the number after it (0 to 99) is the
// precision. Where a precision cuts digits, an exact half rounds away from zero (0.125 with "F2"
// gives "0.13"). The text is the same in every locale: "." before the decimals, "," between
// thousands, "NaN", "Infinity" and "-Infinity". Any thread.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Pexa::QuolvanCore {

// An integer of any width, as FormatNumber takes it.
struct IntegerValue {
  template <std::integral T>
  static constexpr IntegerValue Of(T value) {
    return {static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value)), sizeof(T),
            std::is_signed_v<T>};
  }

  uint64_t bits = 0;  // the value's bits in its own width
  size_t bytes = 8;
  bool is_signed = true;
};

// Throws FormatError for a format that is not one of the above.
std::string FormatNumber(double value, std::string_view format);
// As above; the general and round-trip forms give the shortest text of the float itself.
std::string FormatNumber(float value, std::string_view format);
// Integers in "D" (at least that many digits), "X" (the hexadecimal digits of the value's bits in
// its own width, at least that many; "x" writes them in lower case), "F" and "N" (the exact value
// and that many zero decimals, 2 by default). Throws FormatError for another format.
std::string FormatNumber(IntegerValue value, std::string_view format);

}  // namespace Pexa::QuolvanCore
