#include "sdk/foundation/log.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include <fmt/chrono.h>

#include "engine/clock.h"
#include "engine/console.h"
#include "sdk/foundation/pexa_utils.h"

namespace Pexa::PexaSpace::Log {
namespace {

constinit std::atomic<bool> enable = true;
constinit std::mutex lockObj;

Engine::ConsoleLevel ConsoleLevelOf(LogType type) {
  switch (type) {
    case LogType::Warn:
      return Engine::ConsoleLevel::Warning;
    case LogType::Error:
    case LogType::Fatal:
      return Engine::ConsoleLevel::Error;
    default:
      return Engine::ConsoleLevel::Plain;
  }
}

}  // namespace

void EnableLog(bool flag) { enable = flag; }

bool IsEnabled() { return enable; }

std::string CurrentTimeStr() {
  const std::time_t now = std::chrono::system_clock::to_time_t(Engine::WallClock());
  std::tm local{};
  localtime_r(&now, &local);
  return fmt::format("{:%Y-%m-%d %H:%M:%S}", local);
}

void Write(std::string_view text, LogType type) {
  if (!Passes(type)) return;
  const std::scoped_lock lock(lockObj);
  const std::string line = fmt::format("[{}] {}\r\n", CurrentTimeStr(), text);
  if (!PexaUtils::PrintLogOnNative(type, PEXA_SDK_TAG, line)) {
    Engine::Console::Write(ConsoleLevelOf(type), fmt::format("{}{}", PEXA_SDK_TAG, line));
  }
}

void WriteObject(const Json& value, LogType type) {
  if (Passes(type)) Engine::Console::Log(TextOf(value));
}

}  // namespace Pexa::PexaSpace::Log
