/*
 * Brings both forms of a server list to one list of objects; data without a header passes through
 * as it stands.
 */
#include "sdk/services/server_list.h"

#include <algorithm>

#include "base/error.h"

namespace Pexa::PexaSpace::PexaUtils {

Json ExpandServerList(const Json& data) {
  const Json& rows = Member(data, "server_list");
  if (!data.is_object() || !data.contains("server_header")) return rows;
  const Json& header = data["server_header"];
  if (!header.is_array() || !rows.is_array()) {
    throw FormatError("a columnar server list needs a list of names and a list of rows");
  }
  Json servers = Json::array();
  for (const Json& row : rows) {
    if (!row.is_array()) throw FormatError("a row of the server list is no list");
    Json server = Json::object();
    // The shorter side decides: with the header [id, name], the row [5, A, 9] gives {id: 5, name:
    // A} and the row [5] gives {id: 5}.
    const size_t fields = std::min(row.size(), header.size());
    for (size_t i = 0; i < fields; ++i) server[TextOf(header[i])] = row[i];
    servers.push_back(std::move(server));
  }
  return servers;
}

}  // namespace Pexa::PexaSpace::PexaUtils
