#include "sdk/foundation/pexa_utils.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "base/bytes.h"
#include "base/delegate.h"
#include "base/digest.h"
#include "base/text.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/host.h"
#include "engine/java.h"
#include "engine/runtime.h"
#include "sdk/foundation/sdk_context.h"

namespace Pexa::PexaSpace::PexaUtils {
namespace {

constexpr std::string_view kAndroidLog = "android.util.Log";

std::string_view AndroidLogMethod(Log::LogType type) {
  switch (type) {
    case Log::LogType::Trace:
      return "d";
    case Log::LogType::Warn:
      return "w";
    case Log::LogType::Error:
    case Log::LogType::Fatal:
      return "e";
    default:
      return "i";
  }
}

template <class Unit>
int64_t SinceEpoch() {
  return std::chrono::duration_cast<Unit>(Engine::WallClock().time_since_epoch()).count();
}

template <class Keep>
Json Filtered(const Json& dic, Keep keep) {
  if (!dic.is_object()) throw ArgumentError("getSDKExtension 无效数据");
  Json result = Json::object();
  for (const auto& [key, value] : dic.items()) {
    if (keep(key)) result[key] = value;
  }
  return result;
}

// The value part of IsInvalid's message, or none for a usable value.
std::optional<std::string> InvalidPart(const Json& value) {
  if (value.is_null()) return "null";
  if (value.is_string()) {
    if (!value.get_ref<const std::string&>().empty()) return std::nullopt;
    return "    。";
  }
  const bool is_texts = value.is_array() && std::ranges::all_of(value, [](const Json& item) {
                          return item.is_string() || item.is_null();
                        });
  if (!is_texts) return std::nullopt;
  std::string part = "values - ";
  bool invalid = false;
  for (const Json& item : value) {
    invalid |= TextOf(item).empty();
    part += TextOf(item) + "，";
  }
  if (!invalid) return std::nullopt;
  return part + "    。";
}

}  // namespace

bool PrintLogOnNative(Log::LogType logType, std::string_view tag, std::string_view content) {
  try {
    Engine::Java().CallStatic(
        kAndroidLog, AndroidLogMethod(logType),
        {Engine::JavaString(std::string(tag)), Engine::JavaString(std::string(content))});
    return true;
  } catch (const std::exception& error) {
    Engine::Console::Log(fmt::format("{}: {}", kAndroidLog, error.what()));
    return false;
  }
}

int64_t GetTimestamp() { return SinceEpoch<std::chrono::milliseconds>(); }

int64_t GetTimestampWithSeconds() { return SinceEpoch<std::chrono::seconds>(); }

std::string MD5(std::string_view content) { return Md5Hex(content); }

std::string GetMD5HashFromFile(const std::string& fileName, bool toUpper) {
  try {
    std::string digits = Digest(Digest::Kind::Md5).AddFile(fileName).FinishHex();
    return toUpper ? ToUpper(digits) : digits;
  } catch (const std::exception& error) {
    throw IoError("GetMD5HashFromFile() fail,error:{}", error.what());
  }
}

std::string GetSHA1(const std::string& s) {
  try {
    return Digest(Digest::Kind::Sha1).AddFile(s).FinishHex();
  } catch (const std::exception& error) {
    Engine::Console::Log(error.what());
    return {};
  }
}

std::string Base64Decode(std::optional<std::string_view> value) {
  if (IsNull(value)) return {};
  // Tokens usually carry the URL-safe alphabet, which differs in two characters.
  std::string padded(*value);
  std::ranges::replace(padded, '-', '+');
  std::ranges::replace(padded, '_', '/');
  padded.resize((padded.size() + 3) / 4 * 4, '=');
  try {
    return ToValidUtf8(AsText(FromBase64(padded)));
  } catch (const std::exception& error) {
    Engine::Console::Error(error.what());
    return {};
  }
}

bool isIn(std::span<const std::string> all, std::string_view dest) {
  return std::ranges::find(all, dest) != all.end();
}

std::string GetValueFromDic(const Json& dic, std::string_view key) {
  if (dic.is_object() && dic.contains(key)) return TextOf(dic[std::string(key)]);
  Log::e("{}不存在！请注意！", key);
  return {};
}

Json SafetyGetDictValue(const Json* dict, std::string_view key) {
  if (key.empty() || !dict) return "";
  const Json& value = Member(*dict, key);
  return value.is_null() ? Json("") : value;
}

Json DeleteEmpty(const Json& param) {
  Json result = Json::object();
  for (const auto& [key, value] : param.items()) {
    if (value.is_null()) throw ArgumentError("the parameter {} has no value", key);
    if (!IsBlank(TextOf(value))) result[key] = value;
  }
  return result;
}

Json GetDataWithPrefix(const Json& dic, std::string_view prefix) {
  return Filtered(dic, [prefix](const std::string& key) { return key.starts_with(prefix); });
}

Json GetDataLoginServer(const Json& dic) { return GetDataWithPrefix(dic, "ls_"); }

Json GetDataToGameServer(const Json& dic) { return GetDataWithPrefix(dic, "tgs_"); }

Json GetDataCreateOrder(const Json& dic) {
  return Filtered(dic, [](const std::string& key) {
    return !key.starts_with("ls_") && !key.starts_with("tgs_");
  });
}

Json ParseUrls(Json& data) {
  Json* urls = data.is_object() && data.contains("urls") ? &data["urls"] : nullptr;
  if (!urls || !urls->is_array()) throw FormatError("the addresses hold no list \"urls\"");
  Json result = Json::object();
  for (Json& group : *urls) {
    if (!group.is_object()) throw FormatError("an entry of \"urls\" is no map");
    if (!group.contains("host")) continue;
    const std::string host = TextOf(group["host"]);
    group.erase("host");
    for (const auto& [key, value] : group.items()) AddNew(result, key, host + TextOf(value));
  }
  data.erase("urls");
  for (const auto& [key, value] : data.items()) AddNew(result, key, value);
  return result;
}

bool IsInvalid(std::string_view methodName, int32_t callbackCode, std::string_view paramName,
               const Json& paramValue) {
  try {
    const std::optional<std::string> part = InvalidPart(paramValue);
    if (!part) return false;
    const std::string message =
        fmt::format("{} 传入了无效的 {} 值，{}={}", methodName, paramName, paramName, *part);
    Engine::Console::Error(message);
    if (callbackCode != 0) CurrentSdkContext()->OnResult(callbackCode, message);
    return true;
  } catch (const std::exception& error) {
    Engine::Console::Error(error.what());
    return false;
  }
}

bool IsWebAddress(std::string_view url) {
  const auto starts = [url](std::string_view scheme) {
    return url.size() > scheme.size() && EqualsIgnoreCase(url.substr(0, scheme.size()), scheme);
  };
  return starts("http://") || starts("https://");
}

bool IsPureMiniGame(const std::function<void()>& yes, const std::function<void()>& no) {
  const bool pure = Engine::IsRunning() && Engine::GetHost().Info().is_pure_mini_game;
  CallIfSet(pure ? yes : no);
  return pure;
}

std::string GetPathChar() { return "/"; }

std::string ToLocalPath(std::string_view url) { return ReplaceAll(url, "\\", "/"); }

std::string WithoutTrailingSlashes(std::string_view text) {
  while (text.ends_with('/')) text.remove_suffix(1);
  return std::string(text);
}

std::string Join(std::string_view firstPath, std::span<const std::string> pathList) {
  const std::string separator = GetPathChar();
  std::string path(firstPath);
  if (path.ends_with(separator)) path.resize(path.size() - separator.size());
  for (const std::string& element : pathList) path.append(separator).append(element);
  return path;
}

}  // namespace Pexa::PexaSpace::PexaUtils
