// The escaping and the signature of the SDK's web requests. The signature `f_sign` is the MD5 of
// the request's non-empty parameter values, sorted by their names and joined by "&", with the
// application key put in at the place that the time stamp's last digit gives. Names sort by their
// UTF-16 code units, and the server sorts them the same way. Any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/json.h"

namespace Pexa::PexaSpace::PexaUtils {

// Escapes, as "%" and two lower-case hex digits, every UTF-8 byte outside printable ASCII and each
// of the characters space @&;:<>=?'/\!#%+$,{}|^[]`" ; a space so becomes "%20".
std::string UrlEncode(std::string_view content);

// The address with each parameter appended, in order, whose key its query lacks (no "?key=" or
// "&key=" in it) and whose value is not blank: after "&" once the address holds a "?", else after
// "?", with the value escaped.
std::string AppendMissingParams(std::string url,
                                std::span<const std::pair<std::string, std::string>> params);

// The address with "&f_sign=" and the signature of its query appended. Only "name=value" pieces
// are signed; the others stay in the address with a console warning. An address without a query
// is returned unsigned, with a console line. Throws FormatError for a time stamp that does not end
// in a digit and RangeError when that digit lies beyond the signed text.
std::string AddSignToGet(std::string_view url, std::string_view timstamp, std::string_view appKey);

// Sets paramsDic["f_sign"] to the signature of the map's values, where a value's text is signed.
// An "f_sign" that is there already is signed too and then replaced, with a console error. Throws
// as AddSignToGet does, and ArgumentError for a null value or a map that is not an object.
Json& AddSignToPost(Json& paramsDic, std::string_view timstamp, std::string_view appKey);

}  // namespace Pexa::PexaSpace::PexaUtils
