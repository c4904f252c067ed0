// What the update engines share about the update information: the cache folder, the rotation
// over the content servers, version texts, the reading of the update-information answer with its
// force check, and the hot version that a finished hot update installs. Main thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace Pexa::PexaSpace {

// The folder of the hot update's and the resource packages' files: the persistent data folder's
// "PexaGamePatch", with "/" at its end, created when missing. Throws IoError.
std::string PatchCacheDir();

// A folder of the persistent data folder, with "/" at its end, created when missing.
std::string DataSubfolder(std::string_view name);

// The content servers of the latest accepted selection and the version chosen with them. Each
// accepted selection moves on to the next server, so a new request after a failure tries another
// one; the first selection of a process uses the first.
class CdnRotation {
 public:
  // Takes the non-empty texts of `cdns`, each without one trailing "/", and the version. A
  // `cdns` that is no array or is empty changes nothing but the server list, which it empties,
  // and logs an error. Returns whether the selection was accepted.
  bool Init(const Json& cdns, std::string version);

  // A server and a version are held.
  bool IsInit() const;
  // The server in use; the empty text when there is none.
  std::string GetBaseCdn() const;
  int64_t GetCDNCount() const { return static_cast<int64_t>(baseCdns.size()); }
  // The index of the server in use; 0 when there is none.
  int64_t GetCurrCDN() const;
  const std::optional<std::string>& GetHotVer() const { return hotVer; }
  int32_t RequestCount() const { return requestCount; }

 private:
  std::vector<std::string> baseCdns;
  std::optional<std::string> hotVer;
  int32_t requestCount = -1;
};

// A version text of two to four decimal components. A missing component counts as lower than
// 0, so 1.2 is lower than 1.2.0. Throws FormatError for any other text.
using Version = std::array<int64_t, 4>;
Version ParseVersion(std::string_view text);

// The force-update fields of the latest update-information answer that a hot update read; each
// none until the first.
struct ForceUpdateFields {
  std::optional<std::string> force_update_version;
  std::optional<std::string> force_update_url;
  std::optional<std::string> force_update_type;
};
ForceUpdateFields& LatestForceUpdate();

// One entry of "hot_update_list", read only where an engine's walk reaches it: an entry after the
// one that the walk selects may be anything.
struct HotVersionEntry {
  Json entry;

  // The texts of "main" and "sub". Throw FormatError when the member is missing or null, or the
  // entry is no object.
  std::string Main() const;
  std::string Sub() const;
};

// An update-information answer of the hot updates once read.
struct HotUpdateAnswer {
  enum class Outcome {
    Failed,       // report `message` as the information failure
    ForceUpdate,  // reported already; the update stops
    Proceed,
  };

  Outcome outcome = Outcome::Failed;
  std::string message;
  Json cdns;  // "hot_update_url" when it is an array, null otherwise
  std::vector<HotVersionEntry> versions;
};

inline constexpr std::string_view kUpdateInfoFailed = "GET_GAME_UPDATE_INFO_FAILED";
// What both hot updates answer to a start that no computed list precedes.
inline constexpr std::string_view kInformHotUpdateFirst =
    "开始热更新之前，请先调用获取热更新信息接口";

// Reads the envelope, runs the force check and reads the hot versions. A status other than 1
// fails with the envelope's message; a required key that is missing or of the wrong kind, and a
// version text that does not parse, fail with "GET_GAME_UPDATE_INFO_FAILED" after an error log.
// When the application version is lower than the force version, reports 1111 with the answer's
// data less its two lists. Never throws.
HotUpdateAnswer ReadHotUpdateAnswer(std::string_view text);

// The preference of the hot version of the last successful download of either hot update.
inline constexpr std::string_view kLocalHotVersionKey = "pexa-local-hot-version";

// Keeps the hot version of a finished download as the installed one. Without it the update is
// not complete, so a failure to store it is logged and answered as the download's failure text;
// none when it was stored.
std::optional<std::string> InstallHotVersion(const std::optional<std::string>& hotVer);

}  // namespace Pexa::PexaSpace
