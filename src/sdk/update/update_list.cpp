#include "sdk/update/update_list.h"

#include <unordered_map>
#include <utility>

#include "base/numbers.h"
#include "base/text.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/request_sign.h"

namespace Pexa::PexaSpace {

std::vector<ListEntry> ParseList(std::string_view text, const ListLayout& layout,
                                 std::string_view badLineLog) {
  std::vector<ListEntry> entries;
  bool hasLines = false;
  const auto reject = [&](std::string_view line, std::string_view why) {
    if (!badLineLog.empty()) Log::e(badLineLog);
    Log::e("{}: {}", why, line);
  };
  for (std::string_view line : Split(WithoutBom(text), '\n')) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    hasLines = true;
    const std::vector<std::string_view> fields = Split(line, '|');
    if (fields.size() < layout.fields) {
      if (layout.logShortLines) reject(line, "a list line has too few fields");
      continue;
    }
    const std::optional<int64_t> size = TryParseNumber<int64_t>(Trim(fields[layout.size]));
    if (!size) {
      reject(line, "a list line's size is no number");
      continue;
    }
    entries.push_back({std::string(fields[layout.md5]), std::string(fields[layout.name]), *size});
  }
  if (hasLines && entries.empty()) {
    Log::e("no line of the list names a file");
    throw UnreadableList();
  }
  return entries;
}

std::string ListedNameUrl(std::string_view folderUrl, std::string_view name) {
  std::string url(folderUrl);
  const std::string parts = PexaUtils::ToUrl(name);
  for (std::string_view part : Split(parts, '/')) {
    url += '/';
    url += PexaUtils::UrlEncode(part);
  }
  return url;
}

std::vector<ListEntry> LastOfEachName(std::vector<ListEntry> entries) {
  std::vector<ListEntry> unique;
  std::unordered_map<std::string, size_t> places;
  places.reserve(entries.size());
  for (ListEntry& entry : entries) {
    const auto [place, added] = places.try_emplace(entry.name, unique.size());
    if (added) {
      unique.push_back(std::move(entry));
    } else {
      unique[place->second] = std::move(entry);
    }
  }
  return unique;
}

std::optional<DownloadBean> ToBean(const ListEntry& entry, std::string url,
                                   const fs::path& folder) {
  const std::optional<fs::path> local = JoinInside(folder, entry.name);
  if (!local) {
    Log::e("a listed name leaves its folder: {}", entry.name);
    return std::nullopt;
  }
  return DownloadBean(std::move(url), local->string(), entry.md5, entry.name, entry.size);
}

std::vector<DownloadBean> ToBeans(const std::vector<ListEntry>& entries, const NameUrl& urlOf,
                                  const fs::path& folder) {
  std::vector<DownloadBean> beans;
  beans.reserve(entries.size());
  for (const ListEntry& entry : entries) {
    if (std::optional<DownloadBean> bean =
            ToBean(entry, urlOf ? urlOf(entry.name) : std::string(), folder)) {
      beans.push_back(std::move(*bean));
    }
  }
  if (!entries.empty() && beans.empty()) {
    Log::e("no name of the list stays inside its folder");
    throw UnreadableList();
  }
  return beans;
}

}  // namespace Pexa::PexaSpace
