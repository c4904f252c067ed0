// Numbers in the standard format strings that game code writes for the math types' text forms:
// "F2" fixed-point, "N2" with thousands separators, "E3" scientific, "G4" general, "P1" percent,
// "R" or "" round-trip. The letter may be lower case; the number after it (0 to 99) is the
// precision. An exact half rounds away from zero in the fixed-point, thousands, percent and
// scientific forms (0.125 with "F2" gives "0.13"). The text is the same in every locale: "." before
// the decimals, "," between thousands, "NaN", "Infinity" and "-Infinity". Any thread.
#pragma once

#include <string>
#include <string_view>

namespace Pexa::QuolvanCore {

// Throws FormatError for a format that is not one of the above.
std::string FormatNumber(double value, std::string_view format);
// As above; the general and round-trip forms give the shortest text of the float itself.
std::string FormatNumber(float value, std::string_view format);

}  // namespace Pexa::QuolvanCore
