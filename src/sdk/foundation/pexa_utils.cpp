#include "sdk/foundation/pexa_utils.h"

#include <chrono>
#include <exception>

#include "base/digest.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/java.h"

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

std::string GetPathChar() { return "/"; }

std::string ToLocalPath(std::string_view url) { return ReplaceAll(url, "\\", "/"); }

std::string Join(std::string_view firstPath, std::span<const std::string> pathList) {
  const std::string separator = GetPathChar();
  std::string path(firstPath);
  if (path.ends_with(separator)) path.resize(path.size() - separator.size());
  for (const std::string& element : pathList) path.append(separator).append(element);
  return path;
}

}  // namespace Pexa::PexaSpace::PexaUtils
