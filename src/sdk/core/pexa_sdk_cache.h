// The state that the SDK's parts share without passing it around: the logged-in user, the last
// lists the services answered, the system tag and the SDK's version. It starts from fixed defaults,
// to which the end of the engine restores it; nothing of it is stored, except that clearing the
// user also deletes the stored automatic-login token. Main thread.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "engine/run_state.h"
#include "sdk/core/pexa_records.h"

namespace Pexa::PexaSpace {

namespace PexaSDKCache {

inline std::string channel_id = "-1";
inline std::string pexa_uid;
inline std::string channel_uid;
inline std::string pexa_token;   // never logged
inline std::string login_token;  // never logged
// The preference key of the automatic-login token, and the channel parameter that enables it.
inline const std::string login_token_cache_key = "auto_login_token";
inline const std::string auto_login_switch = "isAutoLogin";
inline int32_t realname_switch = 0;
inline int32_t fangchenmi_flag = 4;
inline std::string crc;
inline std::string gid;
inline std::string first_server_id;
inline std::string server_id;
inline std::shared_ptr<PexaRoleInfo> roleInfo;
inline std::string Product_List;
inline std::string server_list;  // the JSON text of the last server list
inline std::string cps;
inline std::string GameExtraData;  // the JSON text of the init answer's "extra"
inline std::map<std::string, std::any, std::less<>> datas;
inline const Engine::RestoredAtEnd kept_state{
    channel_id,      pexa_uid,    channel_uid, pexa_token,      login_token, realname_switch,
    fangchenmi_flag, crc,         gid,         first_server_id, server_id,   roleInfo,
    Product_List,    server_list, cps,         GameExtraData,   datas};

// Where the user of the cache stands with the real-name and anti-addiction gates that its login
// answer switched on: None before any login answer and after a logout, Pending while the
// real-name panel is open, Refused when a gate or a later step of the login refused it, Passed
// once the game has been told of the login.
enum class LoginGate { None, Pending, Refused, Passed };
inline LoginGate login_gate = LoginGate::None;

// Whether a user is logged in: its login passed the gates, and both user ids have a character that
// is not white space. Every operation that needs a user asks this.
bool IsChannelLogin();

// Forgets the game server of the last game-server login and the goods listed for it, which belong
// to the user who chose them.
void ForgetGameServer();

// Forgets the user: its ids, token, gate, servers, goods and extra data, and the stored
// automatic-login token. The channel id, the server list and the other values stay. Throws IoError
// when the token cannot be deleted.
void ClearUserInfoCache();

// The "game_server_id" of the first server in the cached list whose "server_id" is this text; a
// "server_id" that is a JSON number never matches. The empty text when there is none, or, with two
// error lines, when the list cannot be read.
std::string GetGameServerId(std::string_view serverId);

void CacheData(std::string_view key, std::any value);

// The value stored under the key; none for a stored empty value. Throws ArgumentError for a key
// that holds nothing, and CastError for a value of another type.
template <class T>
std::optional<T> GetData(std::string_view key) {
  const auto found = datas.find(key);
  if (found == datas.end()) throw ArgumentError("nothing is cached under \"{}\"", key);
  if (!found->second.has_value()) return std::nullopt;
  if (const T* value = std::any_cast<T>(&found->second)) return *value;
  throw CastError("the value cached under \"{}\" has another type", key);
}

}  // namespace PexaSDKCache

namespace PexaGlobal {

// "pc" until the SDK's pre-initialisation calls Init, then "android". The tag of every centre
// address.
inline std::string systemTag = "pc";
inline const Engine::RestoredAtEnd kept_tag{systemTag};

void Init();
std::string GetSysTemTag();
std::string GetPexaSDKVersion();

}  // namespace PexaGlobal

struct PexaInitConfig {
  std::string appId;
  std::string appKey;  // never logged
  bool isDebug = false;
};

}  // namespace Pexa::PexaSpace
