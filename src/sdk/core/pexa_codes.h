// The small code tables of the SDK's interface: languages, currencies and permission names. Any
// thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Pexa::PexaSpace {

// X(name, code text, enumeration value), in declaration order.
#define PEXA_LANGUAGES(X) \
  X(zh_CN, "zh-CN", 101)  \
  X(zh_TW, "zh-TW", 102)  \
  X(zh_MO, "zh-MO", 103)  \
  X(zh_SG, "zh-SG", 105)  \
  X(zh_HK, "zh-HK", 104)  \
  X(en, "en", 106)        \
  X(fr, "fr", 107)        \
  X(ja, "ja", 108)        \
  X(ko, "ko", 109)        \
  X(ru, "ru", 110)        \
  X(vi, "vi", 111)        \
  X(de, "de", 112)        \
  X(pt, "pt", 113)        \
  X(th, "th", 114)        \
  X(es, "es", 115)        \
  X(id, "id", 116)

#define PEXA_CURRENCIES(X) \
  X(CNY, "CNY", 101)       \
  X(TWD, "TWD", 102)       \
  X(USD, "USD", 103)       \
  X(EUR, "EUR", 104)       \
  X(JPY, "JPY", 105)       \
  X(KRW, "KRW", 106)       \
  X(RUB, "RUB", 107)       \
  X(VND, "VND", 108)       \
  X(THB, "THB", 109)       \
  X(IDR, "IDR", 110)

#define PEXA_CODE_TEXT(name, text, number) inline constexpr std::string_view name = text;
#define PEXA_CODE_NUMBER(name, text, number) name = number,
#define PEXA_CODE_TEXT_ONLY(name, text, number) text,

enum class PexaLangEnum : int32_t { PEXA_LANGUAGES(PEXA_CODE_NUMBER) };
enum class PexaCurrencyEnum : int32_t { PEXA_CURRENCIES(PEXA_CODE_NUMBER) };

namespace PexaLangCode {

PEXA_LANGUAGES(PEXA_CODE_TEXT)

inline constexpr std::string_view kAll[] = {PEXA_LANGUAGES(PEXA_CODE_TEXT_ONLY)};

// Each enumeration value with the code of the same name (16 entries).
std::map<PexaLangEnum, std::string> GetLangCodeMap();

// Whether the text is one of the codes: exactly when strict, ignoring letter case otherwise.
bool IsValid(const std::optional<std::string_view>& language, bool strict);

// The code as the table spells it, found ignoring letter case; none for another text.
std::optional<std::string_view> Canonical(std::string_view language);

// The code of the device's language: "en", "fr", "de", "ja", "ko", "ru", "vi", "zh-TW" for
// traditional Chinese, and "zh-CN" for every other language. Main thread.
std::string GetSystemLanguage();

}  // namespace PexaLangCode

namespace PexaCurrencyCode {

PEXA_CURRENCIES(PEXA_CODE_TEXT)

inline constexpr std::string_view kAll[] = {PEXA_CURRENCIES(PEXA_CODE_TEXT_ONLY)};

std::map<PexaCurrencyEnum, std::string> GetCurrencyCodeMap();

bool IsValid(const std::optional<std::string_view>& currencyCode, bool strict);

}  // namespace PexaCurrencyCode

#undef PEXA_CODE_TEXT
#undef PEXA_CODE_NUMBER
#undef PEXA_CODE_TEXT_ONLY

// The permissions that the game asks the device tools about; each value is its own name.
namespace PexaPermissionCode {

inline constexpr std::string_view CAMERA = "CAMERA";
inline constexpr std::string_view READ_CONTACTS = "READ_CONTACTS";
inline constexpr std::string_view WRITE_CONTACTS = "WRITE_CONTACTS";
inline constexpr std::string_view ACCESS_FINE_LOCATION = "ACCESS_FINE_LOCATION";
inline constexpr std::string_view RECORD_AUDIO = "RECORD_AUDIO";
inline constexpr std::string_view POST_NOTIFICATIONS = "POST_NOTIFICATIONS";
inline constexpr std::string_view BLUETOOTH = "BLUETOOTH";
inline constexpr std::string_view ANDROID_ACCESS_COARSE_LOCATION = "ANDROID_ACCESS_COARSE_LOCATION";
inline constexpr std::string_view ANDROID_ACCESS_BACKGROUND_LOCATION =
    "ANDROID_ACCESS_BACKGROUND_LOCATION";
inline constexpr std::string_view ANDROID_READ_MEDIA_IMAGES = "ANDROID_READ_MEDIA_IMAGES";
inline constexpr std::string_view ANDROID_READ_MEDIA_VIDEO = "ANDROID_READ_MEDIA_VIDEO";
inline constexpr std::string_view ANDROID_READ_MEDIA_AUDIO = "ANDROID_READ_MEDIA_AUDIO";
inline constexpr std::string_view IOS_READ_MEDIA_IMAGES = "IOS_READ_MEDIA_IMAGES";
inline constexpr std::string_view IOS_WRITE_MEDIA_IMAGES = "IOS_WRITE_MEDIA_IMAGES";

}  // namespace PexaPermissionCode

}  // namespace Pexa::PexaSpace
