// Writes the zip archives that a content server hands out.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Pexa::StandIn {

// A zip archive of (name, content) entries, in that order; there must be at least one. Without
// compression the contents stand in the archive as they are.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries,
                    bool compress = true);

}  // namespace Pexa::StandIn
