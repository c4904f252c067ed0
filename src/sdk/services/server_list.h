// The server lists that the SDK's server-list service answers, in either of its two forms. Any
// thread.
#pragma once

#include "base/json.h"

namespace Pexa::PexaSpace::PexaUtils {

// The list of server objects in a server-list answer's data. Without "server_header" it is the
// data's "server_list" as it stands. With one, "server_header" is a list of field names and
// "server_list" a list of rows, and each row becomes an object with its i-th value under the i-th
// name, as text; values past the last name are dropped. Throws FormatError when the header or
// the rows are no lists, or a row is no list.
Json ExpandServerList(const Json& data);

}  // namespace Pexa::PexaSpace::PexaUtils
