/*
 * Escapes and completes request addresses, and signs both addresses and parameter maps. The two
 * signing functions reduce their input to name and value entries and hand them to Sign, which does
 * the sorting and hashing. For an address the decoded values are signed while its text is kept as
 * it was; for a map the signature is stored in the map. The functions share no changing state.
 */
#include "sdk/foundation/request_sign.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "engine/console.h"
#include "sdk/foundation/pexa_utils.h"

namespace Pexa::PexaSpace::PexaUtils {
namespace {

using Entry = std::pair<std::string, std::string>;

constexpr std::string_view kEscaped = "@&;:<>=?'/\\!#%+$,{}|^[]`\" ";

bool NeedsEscape(uint8_t byte) {
  return byte < 0x20 || byte > 0x7E || kEscaped.find(static_cast<char>(byte)) != kEscaped.npos;
}

// Sorts by name in UTF-16 code units, drops the empty values, and hashes the rest with the key.
std::string Sign(std::vector<Entry> entries, std::string_view timstamp, std::string_view appKey) {
  // UTF-16 order differs from byte order for some names: U+1F600 begins with the unit D83D and
  // sorts before U+FF01, though its UTF-8 bytes sort after.
  std::vector<std::pair<std::u16string, std::string>> sorted;
  for (auto& [name, value] : entries) {
    if (!value.empty()) sorted.emplace_back(ToUtf16(name), std::move(value));
  }
  std::ranges::stable_sort(sorted, {}, &std::pair<std::u16string, std::string>::first);
  std::string text;
  // Empty values are gone by now, so an empty text can only mean the first entry.
  for (const auto& [name, value] : sorted) text.append(text.empty() ? "" : "&").append(value);
  if (timstamp.empty() || !IsAsciiDigit(timstamp.back())) {
    throw FormatError("the time stamp \"{}\" does not end in a digit", timstamp);
  }
  // The place counts UTF-16 units, and one equal to the length appends. The values "1" and "22"
  // with a time stamp ending in 3 and the key "K" give "1&2K2".
  const auto position = static_cast<size_t>(timstamp.back() - '0');
  std::u16string units = ToUtf16(text);
  if (position > units.size()) {
    throw RangeError("the key's place {} lies beyond the signed text", position);
  }
  units.insert(position, ToUtf16(appKey));
  return MD5(ToUtf8(units));
}

}  // namespace

std::string UrlEncode(std::string_view content) {
  std::string escaped;
  for (const char c : content) {
    // A plain char may be signed; as uint8_t the two bytes of "é" compare above 0x7E and become
    // "%c3%a9".
    const auto byte = static_cast<uint8_t>(c);
    if (NeedsEscape(byte)) {
      escaped += fmt::format("%{:02x}", byte);
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string AppendMissingParams(std::string url,
                                std::span<const std::pair<std::string, std::string>> params) {
  for (const auto& [key, value] : params) {
    // Looks at the address as grown so far, so a key listed twice is added once, with its first
    // value that is not blank.
    if (Contains(url, "?" + key + "=") || Contains(url, "&" + key + "=") || IsBlank(value)) {
      continue;
    }
    url += Contains(url, "?") ? '&' : '?';
    url += key + "=" + UrlEncode(value);
  }
  return url;
}

std::string AddSignToGet(std::string_view url, std::string_view timstamp, std::string_view appKey) {
  const size_t query = url.find('?');
  if (query == url.npos) {
    Engine::Console::Log("No query string found in URL.");
    return std::string(url);
  }
  std::vector<Entry> entries;
  for (const std::string_view piece : Split(url.substr(query + 1), '&')) {
    const std::vector<std::string_view> parts = Split(piece, '=');
    if (parts.size() != 2) {
      Engine::Console::Warning(fmt::format("Invalid URL parameter pair: {}", piece));
      continue;
    }
    std::string name = ToValidUtf8(UrlDecode(parts[0]));
    std::string value = ToValidUtf8(UrlDecode(parts[1]));
    // A repeated name is signed once, with its last value: "a=1&a=2" signs "2".
    const auto same = std::ranges::find(entries, name, &Entry::first);
    if (same != entries.end()) {
      same->second = std::move(value);
    } else {
      entries.emplace_back(std::move(name), std::move(value));
    }
  }
  return fmt::format("{}&f_sign={}", url, Sign(std::move(entries), timstamp, appKey));
}

Json& AddSignToPost(Json& paramsDic, std::string_view timstamp, std::string_view appKey) {
  if (!paramsDic.is_object()) throw ArgumentError("the parameters of a signed request are no map");
  std::vector<Entry> entries;
  for (const auto& [name, value] : paramsDic.items()) {
    if (value.is_null()) throw ArgumentError("the parameter {} has no value", name);
    entries.emplace_back(name, TextOf(value));
  }
  // Computed before the map is touched, so an error leaves the map unchanged.
  const std::string sign = Sign(std::move(entries), timstamp, appKey);
  if (paramsDic.contains("f_sign")) {
    Engine::Console::Error(
        "The 'f_sign' field already exists in the parameters; the old value will be discarded.");
  }
  paramsDic["f_sign"] = sign;
  return paramsDic;
}

}  // namespace Pexa::PexaSpace::PexaUtils
