// The SDK's logger. Every SDK class logs through its five one-letter operations; a line goes to the
// Android log under the tag "PexaSDKLog:", or to the engine console where there is none. Any
// thread.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "base/json.h"

namespace Pexa::PexaSpace::Log {

enum class LogType : int32_t { Info = 0, Trace = 1, Warn = 2, Error = 3, Fatal = 4 };

inline constexpr std::string_view PEXA_SDK_TAG = "PexaSDKLog:";

// The switch starts on. While it is off only Error lines pass. Read without a lock.
void EnableLog(bool flag);
bool IsEnabled();

// The local time, as "2024-03-03 09:05:07".
std::string CurrentTimeStr();

// Whether a line of this level would be written.
inline bool Passes(LogType type) { return type == LogType::Error || IsEnabled(); }

// Writes "[time] text\r\n" under one lock, so that lines from different threads never mix.
void Write(std::string_view text, LogType type);

// A value that is not text goes to the console's plain output as its text form, with no time
// stamp and no tag, whatever the level.
void WriteObject(const Json& value, LogType type);

// The text with the value of every secret hidden, as the one masker of all loggers does it
// (base/secret_mask.h), and with the keys of this thread's SecretScopes counted as secret too.
// Both writers above pass what they write through it.
std::string MaskSecrets(std::string_view text);

// Counts more keys as secret in the lines that this thread writes while it lives, for a request
// whose parameters are secret under names that are harmless elsewhere. Scopes nest.
class SecretScope {
 public:
  explicit SecretScope(std::initializer_list<std::string_view> keys);
  ~SecretScope();
  SecretScope(const SecretScope&) = delete;
  SecretScope& operator=(const SecretScope&) = delete;

 private:
  size_t count_;
};

template <class T>
concept Text = std::convertible_to<const T&, std::string_view>;

// One level's operation: Log::i("ready"), Log::w("{} failed", name), Log::i(Json{...}). The
// formatted form formats only when the line passes.
template <LogType level>
struct Writer {
  template <class T>
  void operator()(const T& log) const {
    if constexpr (Text<T>) {
      Write(std::string_view(log), level);
    } else {
      WriteObject(Json(log), level);
    }
  }

  template <class First, class... Rest>
  void operator()(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) const {
    if (Passes(level)) {
      Write(fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...), level);
    }
  }
};

inline constexpr Writer<LogType::Info> i;
inline constexpr Writer<LogType::Trace> t;
inline constexpr Writer<LogType::Warn> w;
inline constexpr Writer<LogType::Error> e;
inline constexpr Writer<LogType::Fatal> f;

}  // namespace Pexa::PexaSpace::Log
