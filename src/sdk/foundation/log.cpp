#include "sdk/foundation/log.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include <fmt/chrono.h>

#include "base/local_time.h"
#include "base/secret_mask.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/run_state.h"
#include "sdk/foundation/pexa_utils.h"

namespace Pexa::PexaSpace::Log {
namespace {

constinit std::atomic<bool> enable = true;
const Engine::RestoredAtEnd kept{enable};
constinit std::mutex lockObj;

// The keys that are secret only for the lines of this thread's current scope.
thread_local std::vector<std::string_view> scopedSecrets;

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

SecretScope::SecretScope(std::initializer_list<std::string_view> keys) : count_(keys.size()) {
  scopedSecrets.insert(scopedSecrets.end(), keys.begin(), keys.end());
}

SecretScope::~SecretScope() { scopedSecrets.resize(scopedSecrets.size() - count_); }

std::string MaskSecrets(std::string_view text) { return Pexa::MaskSecrets(text, scopedSecrets); }

void EnableLog(bool flag) { enable = flag; }

bool IsEnabled() { return enable; }

std::string CurrentTimeStr() {
  return fmt::format("{:%Y-%m-%d %H:%M:%S}", LocalCalendar(Engine::WallClock()));
}

void Write(std::string_view text, LogType type) {
  if (!Passes(type)) return;
  const std::scoped_lock lock(lockObj);
  const std::string line = fmt::format("[{}] {}\r\n", CurrentTimeStr(), MaskSecrets(text));
  if (!PexaUtils::PrintLogOnNative(type, PEXA_SDK_TAG, line)) {
    Engine::Console::Write(ConsoleLevelOf(type), fmt::format("{}{}", PEXA_SDK_TAG, line));
  }
}

void WriteObject(const Json& value, LogType type) {
  if (Passes(type)) Engine::Console::Log(MaskSecrets(TextOf(value)));
}

}  // namespace Pexa::PexaSpace::Log
