// The framework layer's logger: the WebSocket link, the start-up sequence, the script bridge and
// the developer tools log through it. It is live from the start: every level is on, and the first
// enabled call without a sink installs EngineLogger, which writes coloured lines with the time and
// the frame number to the engine console, or to standard error as frame 0 while no engine runs. A
// call whose level is off converts none of its parts.
//
// The plain forms join the text forms of their parts with "," (a null part gives an empty piece)
// and, while IS_TRACE is on, add a line break and one line per frame of the calling stack. The
// exception forms add the exception's message and then each nested exception in turn. The sink
// is called on the caller's thread; what it throws reaches the caller. Any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <boost/describe/enum.hpp>

#include "core/log.h"
#include "engine/run_state.h"
#include "engine/scene_object.h"

namespace Pexa::Vorth::Log {

// Where the framework logger's finished messages go: the same four operations as the core
// logger's sink.
using ILogger = QuolvanCore::LoggerUtility;

// Writes to the engine console: debug and info lines plain, warnings and errors at their levels.
class EngineLogger final : public ILogger {
 public:
  static constexpr std::string_view LOG_COLOR_KEY = "[{0}] [{3}] <color=#{1}>{2}</color>";
  static constexpr std::string_view LOG_COLOR_KEY_HEAD = "[{0}] [{2}] <color=#{1}>";
  static constexpr std::string_view LOG_COLOR_KEY_TAIL = "</color>";
  static constexpr std::string_view LOG_COLOR_LEVEL[] = {"949494", "5FA1E3", "D8C10B", "E53D3D"};

  void Debug(std::string_view message) override;
  void Info(std::string_view message) override;
  void Warning(std::string_view message) override;
  void Error(std::string_view message) override;

  // "[09:05:07 123] [4711] <color=#5FA1E3>Info:hello</color>" in local time, with the engine's
  // frame number; a message of several lines has only its first line coloured. `level` 0 to 3 is
  // debug to error; another throws RangeError.
  static std::string GetColorLog(std::string_view message, int32_t level);
};

// Counts frames on a scene object named "UpdateDriver" that is kept across scenes, and runs
// `update` after each count. Main thread.
class UpdateDriver final : public Engine::Component {
 public:
  // The driver, made on first use. Throws StateError while no engine runs.
  static UpdateDriver& Instance();
  static UpdateDriver& NewInstance();

  int32_t frameCount = 0;
  std::function<void()> update;

 protected:
  void OnUpdate() override;
};

namespace Utility {
// The thread that made the UpdateDriver, as a number.
inline std::atomic<int32_t> MainThreadId{0};
inline const Engine::RestoredAtEnd kept{MainThreadId};
}  // namespace Utility

namespace Log {

enum class LogLevel : uint32_t {
  Off = 0,
  Error = 8,
  Warning = 12,
  Info = 14,
  Debug = 15,
  All = 0xFFFFFFFF,
};
// Described, so that settings and the debug panel can name a level.
BOOST_DESCRIBE_ENUM(LogLevel, Off, Error, Warning, Info, Debug, All)

inline std::atomic<LogLevel> LEVEL{LogLevel::All};
// Whether plain messages carry their call sites.
inline std::atomic<bool> IS_TRACE{false};
inline const Engine::RestoredAtEnd kept{LEVEL, IS_TRACE};

// The sink, or null.
std::shared_ptr<ILogger> LOGGER();
// Keeps the current sink when `logger` is of the same class; otherwise `logger`, which may be
// null, becomes the sink.
void Init(std::shared_ptr<ILogger> logger);
// Installs an EngineLogger when no sink is set.
void InitConsoleLogger();

namespace Detail {
inline bool Has(uint32_t mask, uint32_t bit) { return (mask & bit) != 0; }
inline uint32_t Mask() { return static_cast<uint32_t>(LEVEL.load()); }
}  // namespace Detail

inline bool IsInfo() { return Detail::Has(Detail::Mask(), 2); }
inline bool IsWarning() { return Detail::Has(Detail::Mask(), 4); }
inline bool IsError() { return Detail::Has(Detail::Mask(), 8); }
// For a class's own level mask: both it and the global mask must have the bit.
inline bool IsDebug(LogLevel lv) {
  return Detail::Has(static_cast<uint32_t>(lv) & Detail::Mask(), 1);
}
inline bool IsInfo(LogLevel lv) {
  return Detail::Has(static_cast<uint32_t>(lv) & Detail::Mask(), 2);
}
inline bool IsWarning(LogLevel lv) {
  return Detail::Has(static_cast<uint32_t>(lv) & Detail::Mask(), 4);
}

template <class... Parts>
  requires QuolvanCore::LogText::PlainMessage<Parts...>
std::string HandleMessage(const Parts&... messages) {
  std::string text;
  bool first = true;
  ((text += first ? "" : ",", first = false, QuolvanCore::LogText::Append(text, messages)), ...);
  if (IS_TRACE) {
    text += '\n';
    QuolvanCore::LogText::AppendCallSites(text);
  }
  return text;
}

namespace Detail {
// The exception's message, then a block for each nested exception.
void AppendExceptions(std::string& text, const std::exception& ex);
}  // namespace Detail

template <QuolvanCore::LogText::Exception Ex, class... Parts>
std::string HandleMessage(const Ex& ex, const Parts&... messages) {
  std::string text;
  bool first = true;
  ((text += first ? "" : ",", first = false, QuolvanCore::LogText::Append(text, messages)), ...);
  text += '\n';
  Detail::AppendExceptions(text, ex);
  return text;
}

namespace Detail {

using QuolvanCore::Log::Detail::Sink;

void Dispatch(Sink sink, std::string_view prefix, std::string body);

template <class... Parts>
void Message(uint32_t bit, Sink sink, std::string_view prefix, const Parts&... messages) {
  if (!Has(Mask(), bit)) return;
  InitConsoleLogger();
  Dispatch(sink, prefix, HandleMessage(messages...));
}

}  // namespace Detail

template <class... Parts>
  requires QuolvanCore::LogText::PlainMessage<Parts...>
void Debug(const Parts&... messages) {
  Detail::Message(1, Detail::Sink::Debug, "Debug:", messages...);
}
template <class... Parts>
  requires QuolvanCore::LogText::PlainMessage<Parts...>
void Info(const Parts&... messages) {
  Detail::Message(2, Detail::Sink::Info, "Info:", messages...);
}
// The prefix is spelled "Waining:".
template <class... Parts>
  requires QuolvanCore::LogText::PlainMessage<Parts...>
void Warning(const Parts&... messages) {
  Detail::Message(4, Detail::Sink::Warning, "Waining:", messages...);
}
template <class... Parts>
  requires QuolvanCore::LogText::PlainMessage<Parts...>
void Error(const Parts&... messages) {
  Detail::Message(8, Detail::Sink::Error, "Error:", messages...);
}
template <QuolvanCore::LogText::Exception Ex, class... Parts>
void Error(const Ex& ex, const Parts&... messages) {
  Detail::Message(8, Detail::Sink::Error, "Error:", ex, messages...);
}
template <class Message, QuolvanCore::LogText::Exception Ex>
void Error(const Message& message, const Ex& ex) {
  Detail::Message(8, Detail::Sink::Error, "Error:", ex, message);
}

}  // namespace Log

}  // namespace Pexa::Vorth::Log
