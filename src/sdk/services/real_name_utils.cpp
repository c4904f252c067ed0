#include "sdk/services/real_name_utils.h"

#include <algorithm>
#include <utility>

#include "base/digest.h"
#include "sdk/core/pexa_localization_manager.h"
#include "sdk/services/account/qv_utils.h"

namespace Pexa::PexaSpace::PexaUtils {
namespace {

using Entry = std::pair<std::string, std::string>;

std::optional<std::string> SignEntries(const std::vector<Entry>& entries, std::string_view secret) {
  std::string text;
  for (const auto& [key, value] : entries) {
    if (key == "sign") continue;
    if (!text.empty()) text += '&';
    text += key + "=" + value;
  }
  text += secret;
  return Md5Hex(text);
}

std::vector<Entry> Entries(const Json& params) {
  std::vector<Entry> entries;
  for (const auto& [key, value] : params.items()) entries.emplace_back(key, TextOf(value));
  return entries;
}

bool Signable(const Json& params) { return params.is_object() && !params.empty(); }

}  // namespace

bool checkIdCard(std::string_view card) { return QVSDKSpace::QVUtils::checkIdCard(card); }

std::optional<std::string> GetSign(const Json& params, std::string_view secret) {
  if (!Signable(params)) return std::nullopt;
  std::vector<Entry> entries = Entries(params);
  std::ranges::sort(entries, {}, &Entry::first);
  return SignEntries(entries, secret);
}

std::optional<std::string> GetSignNotOrder(const Json& params, std::string_view secret) {
  if (!Signable(params)) return std::nullopt;
  return SignEntries(Entries(params), secret);
}

std::string GetRequestURL(std::string_view url, const Json& params) {
  return QVSDKSpace::QVUtils::GetRequestURL(url, params);
}

Json DictionaryOrder(const Json& map) {
  Json ordered = Json::object();
  if (!map.is_object()) return ordered;
  std::vector<std::string> keys;
  for (const auto& [key, value] : map.items()) keys.push_back(key);
  std::ranges::sort(keys);
  for (const std::string& key : keys) ordered[key] = map[key];
  return ordered;
}

void SetTextWithLocal(Engine::Text& text, std::string_view key) {
  text.text = PexaLocalizationManager::GetLocalText(key);
}

Engine::InputField* GetFocusInput(const std::vector<Engine::InputField*>& inputs) {
  return QVSDKSpace::QVUtils::GetFocusInput(inputs);
}

void SwitchFocus(const std::vector<Engine::InputField*>& inputs) {
  QVSDKSpace::QVUtils::SwitchFocus(inputs);
}

void ClearInputFeilds(const std::vector<Engine::InputField*>& inputs) {
  QVSDKSpace::QVUtils::ClearInputFeilds(inputs);
}

}  // namespace Pexa::PexaSpace::PexaUtils
