#include "sdk/update/update_info.h"

#include <exception>
#include <utility>

#include "base/error.h"
#include "base/files.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/host.h"
#include "engine/run_state.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network_bean.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/record_store.h"

namespace Pexa::PexaSpace {
namespace {

// The text of a member that must be there and not be null.
std::string RequiredText(const Json& object, std::string_view key) {
  const Json& value = Member(object, key);
  if (value.is_null()) throw FormatError("the update information lacks \"{}\"", key);
  return TextOf(value);
}

// Whether the application must be replaced before it may run; when so, reports 1111 with what
// the answer says of it. Keeps the force-update fields for ForceUpdate.
bool ForceUpdateFound(Json& data) {
  Log::i("check version force update");
  ForceUpdateFields& force = LatestForceUpdate();
  force.force_update_version = RequiredText(data, "force_update_version");
  if (force.force_update_version->empty()) {
    Log::i("force version is empty, not need force update");
    return false;
  }
  force.force_update_url = RequiredText(data, "force_update_url");
  force.force_update_type = RequiredText(data, "force_update_type");
  const std::string& appVersion = Engine::GetHost().Info().app_version;
  const Version current = ParseVersion(appVersion);
  const Version lowest = ParseVersion(*force.force_update_version);
  Log::i("cur version:" + appVersion);
  Log::i("force update version:" + *force.force_update_version);
  if (current < lowest) {
    Log::i("app need force update");
    data.erase("hot_update_list");
    data.erase("hot_update_url");
    Report(1111, ToJsonText(data));
    return true;
  }
  Log::i("app not need force update");
  return false;
}

}  // namespace

std::string DataSubfolder(std::string_view name) {
  const std::string folder = PexaUtils::ToLocalPath(
      fmt::format("{}/{}/", Engine::GetHost().Info().persistent_data_folder.string(), name));
  CreateFolder(folder);
  return folder;
}

std::string PatchCacheDir() { return DataSubfolder("PexaGamePatch"); }

bool CdnRotation::Init(const Json& cdns, std::string version) {
  baseCdns.clear();
  if (!cdns.is_array() || cdns.empty()) {
    Log::e("cdn地址无效！");
    return false;
  }
  ++requestCount;
  for (const Json& cdn : cdns) {
    std::string text = TextOf(cdn);
    if (text.empty()) continue;
    if (text.ends_with('/')) text.pop_back();
    baseCdns.push_back(std::move(text));
  }
  hotVer = std::move(version);
  return true;
}

bool CdnRotation::IsInit() const { return !baseCdns.empty() && hotVer && !hotVer->empty(); }

std::string CdnRotation::GetBaseCdn() const {
  return baseCdns.empty() ? std::string() : baseCdns[GetCurrCDN()];
}

int64_t CdnRotation::GetCurrCDN() const {
  if (baseCdns.empty()) return 0;
  return static_cast<int64_t>(static_cast<uint32_t>(requestCount) % baseCdns.size());
}

Version ParseVersion(std::string_view text) {
  const std::vector<std::string_view> parts = Split(text, '.');
  if (parts.size() < 2 || parts.size() > 4) throw FormatError("{} is no version", text);
  Version version{-1, -1, -1, -1};
  for (size_t index = 0; index < parts.size(); ++index) {
    const bool digits = !parts[index].empty() && std::ranges::all_of(parts[index], IsAsciiDigit);
    const std::optional<int64_t> number =
        digits ? TryParseNumber<int64_t>(parts[index]) : std::nullopt;
    if (!number) throw FormatError("{} is no version", text);
    version[index] = *number;
  }
  return version;
}

ForceUpdateFields& LatestForceUpdate() {
  static ForceUpdateFields fields;
  static const Engine::RestoredAtEnd kept{fields};
  return fields;
}

std::string HotVersionEntry::Main() const { return RequiredText(entry, "main"); }

std::string HotVersionEntry::Sub() const { return RequiredText(entry, "sub"); }

HotUpdateAnswer ReadHotUpdateAnswer(std::string_view text) {
  using enum HotUpdateAnswer::Outcome;
  const PexaNetworkBean bean = PexaNetworkBean::Parse(text);
  if (!bean.IsSuccess()) return {.outcome = Failed, .message = bean.GetMsg()};
  try {
    Json data = bean.GetData().value_or(Json());
    if (ForceUpdateFound(data)) return {.outcome = ForceUpdate};
    HotUpdateAnswer answer{.outcome = Proceed};
    const Json& cdns = Member(data, "hot_update_url");
    if (cdns.is_null()) throw FormatError("the update information lacks \"hot_update_url\"");
    if (cdns.is_array()) answer.cdns = cdns;
    const Json& versions = Member(data, "hot_update_list");
    if (!versions.is_array()) throw FormatError("\"hot_update_list\" is no array");
    for (const Json& entry : versions) answer.versions.push_back({entry});
    return answer;
  } catch (const std::exception& error) {
    Log::e(error.what());
    return {.outcome = Failed, .message = std::string(kUpdateInfoFailed)};
  }
}

std::optional<std::string> InstallHotVersion(const std::optional<std::string>& hotVer) {
  try {
    PexaPrefs::Instance().SetString(kLocalHotVersionKey, hotVer);
    return std::nullopt;
  } catch (const std::exception& error) {
    Log::e("download patch failed: {}", error.what());
    return error.what();
  }
}

}  // namespace Pexa::PexaSpace
