// Described values to and from text and JSON, for settings that are edited or stored by name.
#pragma once

#include <any>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/type.h"

namespace Pexa {

// A number, "true" or "false" in any case, a string, or an enumeration's member, as a value of
// `type` or of its optional. Throws FormatError or ArgumentError for a text that does not fit, and
// CastError for any other type.
std::any ValueFromText(const Type& type, std::string_view text);

// The way back. An absent optional gives the empty text.
std::string ValueText(const Type& type, const std::any& value);

// Sets each field that `fields` names, nested records, sequences and references included; other
// keys are ignored. Throws FormatError naming the field whose value does not fit.
void AssignFromJson(const Type& type, Described& object, const Json& fields);

}  // namespace Pexa
