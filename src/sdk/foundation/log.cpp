#include "sdk/foundation/log.h"

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

#include <fmt/chrono.h>

#include "base/local_time.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/run_state.h"
#include "sdk/foundation/pexa_utils.h"

namespace Pexa::PexaSpace::Log {
namespace {

constinit std::atomic<bool> enable = true;
const Engine::RestoredAtEnd kept{enable};
constinit std::mutex lockObj;

constexpr std::array<std::string_view, 8> kSecretKeys = {
    "pexa_token", "login_token", "direct_login_token", "token", "pwd", "card_id", "name", "sign"};
constexpr std::string_view kMask = "***";

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

size_t SkipSpaces(std::string_view text, size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

size_t CountBackslashes(std::string_view text, size_t at) {
  size_t count = 0;
  while (at + count < text.size() && text[at + count] == '\\') ++count;
  return count;
}

struct Span {
  size_t begin;
  size_t end;
};

// The end of a JSON string whose quotes are written after `depth` backslashes.
size_t QuotedEnd(std::string_view text, size_t begin, size_t depth) {
  for (size_t at = begin; at < text.size(); ++at) {
    if (text[at] != '"') continue;
    size_t escapes = 0;
    while (escapes < at - begin && text[at - escapes - 1] == '\\') ++escapes;
    // At the top level an even number of backslashes escape each other; deeper down, the quotes
    // of the value's own content carry more backslashes than its closing one.
    if (depth == 0 ? escapes % 2 == 0 : escapes == depth) return at - depth;
  }
  return text.size();
}

// The value that follows a key ending at `at`, as `key=value` or as a JSON member.
std::optional<Span> ValueAfter(std::string_view text, size_t at) {
  if (at < text.size() && text[at] == '=') {
    const size_t end = text.find_first_of("&\"\\ \t\r\n#", at + 1);
    return Span{at + 1, end == text.npos ? text.size() : end};
  }
  const size_t depth = CountBackslashes(text, at);
  at += depth;
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  at = SkipSpaces(text, at + 1);
  if (at >= text.size() || text[at] != ':') return std::nullopt;
  at = SkipSpaces(text, at + 1);
  const size_t value_depth = CountBackslashes(text, at);
  if (at + value_depth < text.size() && text[at + value_depth] == '"') {
    const size_t begin = at + value_depth + 1;
    return Span{begin, QuotedEnd(text, begin, value_depth)};
  }
  const size_t end = text.find_first_of(",}] \t\r\n\\", at);
  return Span{at, end == text.npos ? text.size() : end};
}

std::optional<Span> SecretAt(std::string_view text, size_t at) {
  if (at > 0 && IsNameChar(text[at - 1])) return std::nullopt;
  for (const std::string_view key : kSecretKeys) {
    if (text.substr(at).starts_with(key)) {
      if (const std::optional<Span> value = ValueAfter(text, at + key.size())) return value;
    }
  }
  return std::nullopt;
}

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

std::string MaskSecrets(std::string_view text) {
  std::string masked;
  size_t copied = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (const std::optional<Span> value = SecretAt(text, at)) {
      masked.append(text.substr(copied, value->begin - copied)).append(kMask);
      copied = value->end;
      at = std::max(at, value->end);
    }
  }
  return masked.append(text.substr(std::min(copied, text.size())));
}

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
