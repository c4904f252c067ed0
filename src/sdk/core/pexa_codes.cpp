/*
 * Looks codes up in the tables that the header's macros make, and reduces the host's language tag
 * to one of them. IsValid and Canonical share one linear search, Match.
 */
#include "sdk/core/pexa_codes.h"

#include <algorithm>
#include <span>

#include "base/text.h"
#include "engine/host.h"

namespace Pexa::PexaSpace {
namespace {

std::optional<std::string_view> Match(std::span<const std::string_view> table,
                                      std::string_view text, bool strict) {
  const auto found = std::ranges::find_if(table, [&](std::string_view code) {
    return strict ? code == text : EqualsIgnoreCase(code, text);
  });
  if (found == table.end()) return std::nullopt;
  // The view points into the table, not at the text passed in, so it outlives the caller's text.
  return *found;
}

// Enum is resolved where the macro is expanded, so each function using it declares that alias
// first.
#define PEXA_MAP_ENTRY(name, text, number) {Enum::name, std::string(text)},

}  // namespace

std::map<PexaLangEnum, std::string> PexaLangCode::GetLangCodeMap() {
  using Enum = PexaLangEnum;
  return {PEXA_LANGUAGES(PEXA_MAP_ENTRY)};
}

bool PexaLangCode::IsValid(const std::optional<std::string_view>& language, bool strict) {
  return language && Match(kAll, *language, strict);
}

std::optional<std::string_view> PexaLangCode::Canonical(std::string_view language) {
  return Match(kAll, language, false);
}

std::string PexaLangCode::GetSystemLanguage() {
  // For example, "zh_Hant_TW" becomes "zh-hant-tw", which splits into zh, hant and tw. The subtags
  // are views into tag.
  const std::string tag = ReplaceAll(ToLower(Engine::GetHost().Info().language), "_", "-");
  const std::vector<std::string_view> subtags = Split(tag, '-');
  if (subtags.front() == "zh") {
    // Script or region alone is enough: "zh-tw" has no hant and still counts.
    const bool traditional = std::ranges::any_of(subtags, [](std::string_view subtag) {
      return subtag == "hant" || subtag == "tw" || subtag == "hk" || subtag == "mo";
    });
    return std::string(traditional ? zh_TW : zh_CN);
  }
  for (std::string_view code : {en, fr, de, ja, ko, ru, vi}) {
    if (subtags.front() == code) return std::string(code);
  }
  return std::string(zh_CN);
}

std::map<PexaCurrencyEnum, std::string> PexaCurrencyCode::GetCurrencyCodeMap() {
  using Enum = PexaCurrencyEnum;
  return {PEXA_CURRENCIES(PEXA_MAP_ENTRY)};
}

bool PexaCurrencyCode::IsValid(const std::optional<std::string_view>& currencyCode, bool strict) {
  return currencyCode && Match(kAll, *currencyCode, strict);
}

#undef PEXA_MAP_ENTRY

}  // namespace Pexa::PexaSpace
