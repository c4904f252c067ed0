// The SDK's helpers for the device and its network, and the per-user cache of two role texts.
// Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Pexa::PexaSpace {

// The result code of a change of network reachability, with the data {"netType":N}.
inline constexpr int32_t kNetTypeChange = 5001;

namespace PexaUtils {

enum class ADDRESSFAM { IPv4 = 0, IPv6 = 1 };

// The device's identifier, as the host reports it.
std::string GetDeviceId();

// The first non-empty hardware address, as upper-case pairs of digits joined by ":"; the empty
// text, after a console line, when none can be read.
std::string GetMacAddress();

// The last address of the family on any interface; the empty text for none, and none at all for
// IPv6 where the system lacks it. Throws IoError when the interfaces cannot be read.
std::optional<std::string> GetIP(ADDRESSFAM Addfam);

// The reachability: 0 none, 1 through the carrier's data network, 2 through a local network.
int32_t GetNetType();
bool IsNetValide();

// Checks the reachability every 3 seconds of game time, for ever, and hands each change to the
// callback as {"netType":N}. Every call starts one more check; all share the last value seen, so
// each change is reported once. The SDK's timer service must have started. Throws ArgumentError
// for an empty callback.
void StartNetDetect(std::function<void(const std::string&)> callback);

// StartNetDetect with a callback that reports kNetTypeChange to the SDK's result hub.
void StartNetMonitor();

// Asks the host to end the app.
void Exit();

// Texts A (recent servers and roles) and B (the user's information) of the SDK user of the
// moment, kept in the SDK's preferences under "roleInfoCacheA" and "roleInfoCacheB" followed by
// the user id. A text that is not there reads as empty. Throw what the preferences throw.
void SetRoleInfoCacheA(const std::string& result);
void SetRoleInfoCacheB(const std::string& result);
std::string GetRoleInfoCacheA();
std::string GetRoleInfoCacheB();
void DeleteRoleInfoCache();

}  // namespace PexaUtils
}  // namespace Pexa::PexaSpace
