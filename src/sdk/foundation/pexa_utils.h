// The SDK's static helpers: time stamps, digests, text and map helpers, parameter checks, paths,
// the build switch and the Android log writer. Maps are Json objects, whose null stands for an
// absent value. Any thread unless stated.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/files.h"
#include "base/json.h"
#include "sdk/foundation/log.h"

namespace Pexa::PexaSpace::PexaUtils {

// Writes a line to the Android log under `tag` through android.util.Log, and answers whether that
// call was made. Without a Java side it writes why to the console and answers false. Never throws.
bool PrintLogOnNative(Log::LogType logType, std::string_view tag, std::string_view content);

// Whole milliseconds, and whole seconds, since 1970-01-01 00:00:00 UTC.
int64_t GetTimestamp();
int64_t GetTimestampWithSeconds();

// The MD5 of the text's UTF-8 bytes, as 32 lower-case hexadecimal digits.
std::string MD5(std::string_view content);

// The MD5 of a file's content, read in constant memory, as 32 hexadecimal digits. Throws IoError
// whose message begins "GetMD5HashFromFile() fail,error:".
std::string GetMD5HashFromFile(const std::string& fileName, bool toUpper);

// The SHA-1 of a file's content as 40 lower-case hexadecimal digits; the empty text, after a
// console line, when it cannot be read.
std::string GetSHA1(const std::string& s);

// Base64 in the standard or the URL-safe alphabet ("-" and "_" for "+" and "/"), padded with "="
// to a multiple of 4, read as UTF-8. The empty text for none, for the empty text and, after a
// console error, for text that is not Base64.
std::string Base64Decode(std::optional<std::string_view> value);

// Absent or empty.
inline bool IsNull(std::optional<std::string_view> value) { return !value || value->empty(); }

// Whether an element equals `dest`, unit for unit.
bool isIn(std::span<const std::string> all, std::string_view dest);

// The text form of the value under `key`; the empty text, with the error line
// "KEY不存在！请注意！", when the key is missing.
std::string GetValueFromDic(const Json& dic, std::string_view key);

// The value under `key`; the empty text for an empty key, no map, a missing key or a null value.
Json SafetyGetDictValue(const Json* dict, std::string_view key);

// The entries whose value's text is not blank, in their order. Throws ArgumentError for a null
// value.
Json DeleteEmpty(const Json& param);

// The entries whose key begins with `prefix`, keys kept whole. The three split the game's
// extension map: "ls_" entries, "tgs_" entries, and all others. Each throws ArgumentError
// "getSDKExtension 无效数据" for a map that is null or no object.
Json GetDataWithPrefix(const Json& dic, std::string_view prefix);
Json GetDataLoginServer(const Json& dic);
Json GetDataToGameServer(const Json& dic);
Json GetDataCreateOrder(const Json& dic);

// Flattens the service addresses of the init answer: each group of the list "urls" with a "host"
// gives its other keys as host followed by the value's text, and the other keys of `data` follow
// unchanged. Groups lose their "host" and `data` its "urls". Throws FormatError for a missing or
// malformed "urls" and ArgumentError for a key that comes twice.
Json ParseUrls(Json& data);

// Throws ArgumentError, naming the parameter, when the value is absent.
template <class Value>
void checkNotNullParameter(const Value& value, std::string_view paramName = {}) {
  if (value) return;
  if (paramName.empty()) throw ArgumentError("Value cannot be null.");
  throw ArgumentError("Value cannot be null. (Parameter '{}')", paramName);
}

// Whether a required parameter is unusable: null, the empty text, or an array of texts (nulls
// allowed) with a null or empty element. Any other value is usable. An unusable one is written
// to the console as an error and, unless `callbackCode` is 0, reported under that code.
bool IsInvalid(std::string_view methodName, int32_t callbackCode, std::string_view paramName,
               const Json& paramValue);

// Whether the address is one that the SDK's web requests take: http or https, in any letter case.
// Files are read only by the explicit local reads of the HTTP component, never through an
// address, which may come from a server.
bool IsWebAddress(std::string_view url);

// Whether this is a pure mini-game, without the native side. Runs `yes` in one, `no` otherwise,
// when given. Main thread.
bool IsPureMiniGame(const std::function<void()>& yes, const std::function<void()>& no);

// The directory separator, "/".
std::string GetPathChar();

// The text with every "\" replaced by "/". The two are the same operation.
std::string ToLocalPath(std::string_view url);
inline std::string ToUrl(std::string_view url) { return ToLocalPath(url); }

// The text without the "/" characters at its end.
std::string WithoutTrailingSlashes(std::string_view text);

// `firstPath` without one trailing separator, followed by each element after a separator. The
// elements are taken as they stand.
std::string Join(std::string_view firstPath, std::span<const std::string> pathList);

}  // namespace Pexa::PexaSpace::PexaUtils
