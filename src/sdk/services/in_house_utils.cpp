#include "sdk/services/in_house_utils.h"

#include <utility>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/console.h"
#include "engine/host.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/services/service_call.h"

namespace Pexa::PexaSpace::InHouseUtils {
namespace {

std::string Renumbered(size_t position, const Json& row) {
  return "re-" + NumberText(position) + "-" + TextOf(Required(row, "server_id"));
}

std::optional<Json> ListOf(std::optional<Json> value) {
  if (value && value->is_array()) return value;
  return std::nullopt;
}

}  // namespace

std::string InHouseServerList(std::string_view server_list) {
  ipsDic.clear();
  const std::string path =
      GetCacheDir() + PexaUtils::GetPathChar() + std::string(LOCAL_SERVER_LIST);
  const std::optional<Json> origin = ListOf(TryParseJson(server_list));
  if (!FileExists(path)) {
    Engine::Console::Log("There are no 'local_server_list.json' file exists");
    return ProcessServerList(std::nullopt, origin);
  }
  const std::string text = ReadFile(path);
  if (IsBlank(text)) {
    Engine::Console::Log("This file 'local_server_list.json' content are Null");
    return ProcessServerList(std::nullopt, origin);
  }
  return ProcessServerList(ListOf(TryParseJson(WithoutBom(text))), origin);
}

std::string ProcessServerList(const std::optional<Json>& localList,
                              const std::optional<Json>& originList) {
  Json result;
  std::map<std::string, std::string, std::less<>> addresses;
  if (localList && !localList->empty()) {
    result = *localList;
    const Json noRows = Json::array();
    const Json& rows = originList ? *originList : noRows;
    for (size_t index = 0; index < result.size(); ++index) {
      Json& entry = result[index];
      const std::string gameServerId = TextOf(Required(entry, "game_server_id"));
      bool matched = false;
      for (const Json& row : rows) {
        if (TextOf(Required(row, "game_server_id")) != gameServerId) continue;
        entry["server_id"] = Renumbered(index + 1, row);
        matched = true;
      }
      const std::string id = TextOf(Required(entry, "server_id"));
      if (!addresses.emplace(id, TextOf(Required(entry, "ip"))).second) {
        throw FormatError("two local servers have the id {}", id);
      }
      if (!matched) {
        Engine::Console::Warning(
            "There is a 'server_id' on the server that does not match the local one");
      }
    }
  } else {
    if (!originList) throw FormatError("neither the local nor the service's server list is a list");
    result = *originList;
    for (size_t index = 0; index < result.size(); ++index) {
      Required(result[index], "game_server_id");
      result[index]["server_id"] = Renumbered(index + 1, result[index]);
    }
  }
  ipsDic = std::move(addresses);
  CACHE_SERVER_LIST = ToJsonText(result);
  return CACHE_SERVER_LIST;
}

Json& DealLoginUrl(Json& data) {
  if (const auto found = ipsDic.find(serverId); found != ipsDic.end()) {
    data["game_login_url"] = found->second;
  }
  return data;
}

std::string GetRealServerId(std::string_view renumbered) {
  const std::vector<std::string_view> parts = Split(renumbered, '-');
  if (parts.size() < 3) throw FormatError("\"{}\" is no renumbered server id", renumbered);
  return std::string(parts[2]);
}

std::string GetCacheDir() {
  const std::string separator = PexaUtils::GetPathChar();
  return Engine::GetHost().Info().persistent_data_folder.string() + separator +
         std::string(CACHE_DIR) + separator;
}

}  // namespace Pexa::PexaSpace::InHouseUtils
