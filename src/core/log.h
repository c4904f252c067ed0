// The core library's logger. It owns no output: it filters by a level mask, builds the message
// and hands it to one sink that the game installs. Until the game sets a level and installs a
// sink every call is dropped, and a dropped call converts none of its parts to text.
//
// The plain forms concatenate the text forms of their parts (a null pointer or empty optional
// adds nothing), then a line break and one line per frame of the calling stack. The exception
// forms add the exception's message in place of the frames. The sink is called on the caller's
// thread and must take calls from several threads at once; what it throws reaches the caller.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include <boost/describe/enum.hpp>

#include "core/log_text.h"
#include "engine/run_state.h"

namespace Pexa::QuolvanCore {

// Where the core logger's finished messages go.
class LoggerUtility {
 public:
  virtual ~LoggerUtility() = default;
  virtual void Debug(std::string_view message) = 0;
  virtual void Info(std::string_view message) = 0;
  virtual void Warning(std::string_view message) = 0;
  virtual void Error(std::string_view message) = 0;
};

// Writes every message as one line to standard output.
class ConsoleLogger final : public LoggerUtility {
 public:
  void Debug(std::string_view message) override { WriteLine(message); }
  void Info(std::string_view message) override { WriteLine(message); }
  void Warning(std::string_view message) override { WriteLine(message); }
  void Error(std::string_view message) override { WriteLine(message); }

 private:
  static void WriteLine(std::string_view message);
};

namespace Log {

// Each named level enables its own bit and every more severe one.
enum class LogLevel : uint32_t {
  Off = 0,
  Error = 8,
  Warning = 12,
  Info = 14,
  Debug = 15,
  All = 65535,
};
// Described, so that settings and the debug panel can name a level.
BOOST_DESCRIBE_ENUM(LogLevel, Off, Error, Warning, Info, Debug, All)

inline constexpr uint32_t LEVEL_MASK_DEBUG = 1;
inline constexpr uint32_t LEVEL_MASK_INFO = 2;
inline constexpr uint32_t LEVEL_MASK_WARNING = 4;
inline constexpr uint32_t LEVEL_MASK_ERROR = 8;

// The level mask, which the game sets directly. Any thread.
inline std::atomic<LogLevel> Level{LogLevel::Off};
inline const Engine::RestoredAtEnd kept{Level};

// Installs the sink in place of any earlier one; the level stays. Any thread.
void Init(std::shared_ptr<LoggerUtility> logger);

inline bool IsDebug() { return (static_cast<uint32_t>(Level.load()) & LEVEL_MASK_DEBUG) != 0; }
inline bool IsInfo() { return (static_cast<uint32_t>(Level.load()) & LEVEL_MASK_INFO) != 0; }

// Does nothing.
template <class Object = std::nullptr_t>
void Assert(bool /*b*/, const Object& /*info*/ = nullptr) {}

template <class... Parts>
  requires LogText::PlainMessage<Parts...>
std::string HandleMessage(const Parts&... message) {
  std::string text;
  (LogText::Append(text, message), ...);
  text += '\n';
  LogText::AppendCallSites(text);
  return text;
}

template <LogText::Exception Ex, class... Parts>
std::string HandleMessage(const Ex& ex, const Parts&... message) {
  std::string text;
  (LogText::Append(text, message), ...);
  text += '\n';
  LogText::AppendException(text, ex);
  return text;
}

namespace Detail {

enum class Sink { Debug, Info, Warning, Error };

inline bool Gate(uint32_t bit) { return (static_cast<uint32_t>(Level.load()) & bit) != 0; }

// The installed sink, or null.
std::shared_ptr<LoggerUtility> Logger();

// Hands the line to the sink with its secrets hidden (base/secret_mask.h).
void Dispatch(LoggerUtility& logger, Sink sink, std::string_view prefix, std::string body);

template <class... Parts>
void Message(uint32_t bit, Sink sink, std::string_view prefix, const Parts&... message) {
  if (!Gate(bit)) return;
  const std::shared_ptr<LoggerUtility> logger = Logger();
  if (logger) Dispatch(*logger, sink, prefix, HandleMessage(message...));
}

}  // namespace Detail

template <class... Parts>
  requires LogText::PlainMessage<Parts...>
void Debug(const Parts&... message) {
  Detail::Message(LEVEL_MASK_DEBUG, Detail::Sink::Debug, "Debug:", message...);
}
template <class... Parts>
  requires LogText::PlainMessage<Parts...>
void Info(const Parts&... message) {
  Detail::Message(LEVEL_MASK_INFO, Detail::Sink::Info, "Info:", message...);
}
// The prefix is spelled "Waining:".
template <class... Parts>
  requires LogText::PlainMessage<Parts...>
void Warning(const Parts&... message) {
  Detail::Message(LEVEL_MASK_WARNING, Detail::Sink::Warning, "Waining:", message...);
}
template <LogText::Exception Ex, class... Parts>
void Warning(const Ex& ex, const Parts&... message) {
  Detail::Message(LEVEL_MASK_WARNING, Detail::Sink::Warning, "Waining:", ex, message...);
}
template <class... Parts>
  requires LogText::PlainMessage<Parts...>
void Error(const Parts&... message) {
  Detail::Message(LEVEL_MASK_ERROR, Detail::Sink::Error, "Error:", message...);
}
template <LogText::Exception Ex, class... Parts>
void Error(const Ex& ex, const Parts&... message) {
  Detail::Message(LEVEL_MASK_ERROR, Detail::Sink::Error, "Error:", ex, message...);
}

}  // namespace Log

}  // namespace Pexa::QuolvanCore
