#include "sdk/foundation/device_helpers.h"

#include <atomic>
#include <exception>
#include <memory>

#include "base/error.h"
#include "base/json.h"
#include "base/text.h"
#include "engine/console.h"
#include "engine/host.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_timmer.h"
#include "sdk/foundation/record_store.h"
#include "sdk/foundation/sdk_context.h"

namespace Pexa::PexaSpace::PexaUtils {
namespace {

constexpr int32_t kCheckInterval = 3;
constexpr std::string_view kCacheA = "roleInfoCacheA";
constexpr std::string_view kCacheB = "roleInfoCacheB";

// What the checks saw last; a local network until the first check starts.
constinit std::atomic<int32_t> lastNetType = 2;

std::string UserKey(std::string_view prefix) {
  return std::string(prefix) + CurrentSdkContext()->Identity().pexa_uid;
}

std::string Stored(std::string_view prefix) {
  return PexaPrefs::Instance().GetString(UserKey(prefix), "").value_or("");
}

}  // namespace

std::string GetDeviceId() { return Engine::GetHost().Info().device_id; }

std::string GetMacAddress() {
  try {
    for (const Engine::NetworkInterface& network : Engine::GetHost().NetworkInterfaces()) {
      std::string digits = ToUpper(ToHex(network.hardware_address));
      if (digits.empty()) continue;
      for (const size_t at : {2, 5, 8, 11, 14}) {
        if (at < digits.size()) digits.insert(at, ":");
      }
      return digits;
    }
  } catch (const std::exception& error) {
    Engine::Console::Log(error.what());
  }
  return {};
}

std::optional<std::string> GetIP(ADDRESSFAM Addfam) {
  Engine::Host& host = Engine::GetHost();
  if (Addfam == ADDRESSFAM::IPv6 && !host.SupportsIpv6()) return std::nullopt;
  std::string result;
  for (const Engine::NetworkInterface& network : host.NetworkInterfaces()) {
    const auto& addresses =
        Addfam == ADDRESSFAM::IPv4 ? network.ipv4_addresses : network.ipv6_addresses;
    if (!addresses.empty()) result = addresses.back();
  }
  return result;
}

int32_t GetNetType() { return static_cast<int32_t>(Engine::GetHost().NetworkReachability()); }

bool IsNetValide() { return GetNetType() != 0; }

void StartNetDetect(std::function<void(const std::string&)> callback) {
  if (!callback) throw ArgumentError("the network check needs a callback");
  lastNetType = GetNetType();
  auto check = [callback = std::move(callback)] {
    const int32_t netType = GetNetType();
    if (lastNetType.exchange(netType) != netType) callback(ToJsonText({{"netType", netType}}));
  };
  PexaTimmer::Instance().AddTimmer(
      std::make_shared<TimmerEntity>(std::move(check), true, -1, 0, kCheckInterval, false));
}

void StartNetMonitor() {
  Log::i("Set NetworkReachability Monitor");
  StartNetDetect(
      [](const std::string& json) { CurrentSdkContext()->OnResult(kNetTypeChange, json); });
}

void Exit() { Engine::GetHost().Quit(0); }

void SetRoleInfoCacheA(const std::string& result) {
  Log::i("setRoleInfoCacheA-->{}", result);
  PexaPrefs::Instance().SetString(UserKey(kCacheA), result);
}

void SetRoleInfoCacheB(const std::string& result) {
  Log::i("setRoleInfoCacheB-->{}", result);
  PexaPrefs::Instance().SetString(UserKey(kCacheB), result);
}

std::string GetRoleInfoCacheA() {
  Log::i("getRoleInfoCacheA-->");
  return Stored(kCacheA);
}

std::string GetRoleInfoCacheB() {
  Log::i("getRoleInfoCacheB-->");
  return Stored(kCacheB);
}

void DeleteRoleInfoCache() {
  Log::i("deleteRoleInfoCache-->");
  PexaPrefs::Instance().DeleteKey(UserKey(kCacheA));
  PexaPrefs::Instance().DeleteKey(UserKey(kCacheB));
}

}  // namespace Pexa::PexaSpace::PexaUtils
