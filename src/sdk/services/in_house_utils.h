// For in-house setups: a JSON file on the device may replace the server list that the server
// service sends. The ids are renumbered so that one server can stand under several entries, the
// file's login address per server id is kept, and that address can replace the one of a
// game-login answer. Nothing of the SDK calls these; the code that picks a server does, and sets
// serverId to the renumbered id before DealLoginUrl.
//
// Main thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "engine/run_state.h"

namespace Pexa::PexaSpace::InHouseUtils {

inline constexpr std::string_view CACHE_DIR = "PexaGamePatch";
inline constexpr std::string_view LOCAL_SERVER_LIST = "local_server_list.json";

// The JSON text of the last list that was made.
inline std::string CACHE_SERVER_LIST;
// The server whose login address DealLoginUrl puts in.
inline std::string serverId;
// The login address of each server id of the file.
inline std::map<std::string, std::string, std::less<>> ipsDic;
inline const Engine::RestoredAtEnd kept{CACHE_SERVER_LIST, serverId, ipsDic};

// The list to use in place of the service's list (a JSON list text of servers): the file's
// entries when it has some, else the service's rows, renumbered; kept in CACHE_SERVER_LIST.
// Throws as ProcessServerList does, and IoError for a file that cannot be read.
std::string InHouseServerList(std::string_view server_list);

// The merge. Each local entry, numbered from 1, takes the id "re-N-ID" of the last service row
// with its "game_server_id", and its "ip" is kept for the resulting id; an entry without such a
// row keeps its id, with a console warning. Without local entries each service row is renumbered
// so. Throws FormatError for an entry or row that lacks a key, for two entries of one resulting
// id, and when neither list can be used; ipsDic and CACHE_SERVER_LIST stay as they were then.
std::string ProcessServerList(const std::optional<Json>& localList,
                              const std::optional<Json>& originList);

// Sets the answer's "game_login_url" to the stored address of serverId, when there is one.
Json& DealLoginUrl(Json& data);

// The service's id in a renumbered one: the third part of the id split at "-". Throws FormatError
// for an id of fewer parts.
std::string GetRealServerId(std::string_view renumbered);

// The persistent data folder, "/", "PexaGamePatch" and "/".
std::string GetCacheDir();

}  // namespace Pexa::PexaSpace::InHouseUtils
