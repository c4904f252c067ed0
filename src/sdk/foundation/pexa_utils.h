// The SDK's static helpers: time stamps, digests, paths and the Android log writer. Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

// The directory separator, "/".
std::string GetPathChar();

// The text with every "\" replaced by "/". The two are the same operation.
std::string ToLocalPath(std::string_view url);
inline std::string ToUrl(std::string_view url) { return ToLocalPath(url); }

// `firstPath` without one trailing separator, followed by each element after a separator. The
// elements are taken as they stand.
std::string Join(std::string_view firstPath, std::span<const std::string> pathList);

}  // namespace Pexa::PexaSpace::PexaUtils
