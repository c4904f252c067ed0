#include "core/framework_log.h"

#include <functional>
#include <thread>
#include <typeinfo>

#include <fmt/format.h>

#include "base/error.h"
#include "core/time_kit.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/object.h"
#include "engine/run_state.h"
#include "engine/runtime.h"

namespace Pexa::Vorth::Log {

namespace {

std::atomic<std::shared_ptr<ILogger>>& Installed() {
  static std::atomic<std::shared_ptr<ILogger>> logger;
  static const Engine::RestoredAtEnd kept{logger};
  return logger;
}

// "HH:mm:ss fff" of the local wall clock.
std::string LocalTime() {
  const QuolvanCore::DateTime now{QuolvanCore::TimeKit::CurrentTimeTicks()};
  return fmt::format("{:02}:{:02}:{:02} {:03}", now.Hour(), now.Minute(), now.Second(),
                     now.Millisecond());
}

}  // namespace

void EngineLogger::Debug(std::string_view message) {
  Engine::Console::Log(GetColorLog(message, 0));
}
void EngineLogger::Info(std::string_view message) { Engine::Console::Log(GetColorLog(message, 1)); }
void EngineLogger::Warning(std::string_view message) {
  Engine::Console::Warning(GetColorLog(message, 2));
}
void EngineLogger::Error(std::string_view message) {
  Engine::Console::Error(GetColorLog(message, 3));
}

std::string EngineLogger::GetColorLog(std::string_view message, int32_t level) {
  if (level < 0 || level >= std::ssize(LOG_COLOR_LEVEL)) {
    throw RangeError("no log colour for level {}", level);
  }
  const std::string time = LocalTime();
  const std::string_view colour = LOG_COLOR_LEVEL[level];
  // The engine's own count, which any thread may read, so that logging never has to create the
  // driver's scene object off the main thread. Without an engine, at start-up or shutdown and in
  // workers that outlive it, the line is frame 0's and goes to standard error.
  const int64_t frame = Engine::IsRunning() ? Engine::FrameCount() : 0;
  if (const size_t line_end = message.find('\n'); line_end != std::string_view::npos) {
    return fmt::format(fmt::runtime(LOG_COLOR_KEY_HEAD), time, colour, frame) +
           std::string(message.substr(0, line_end)) + std::string(LOG_COLOR_KEY_TAIL) +
           std::string(message.substr(line_end));
  }
  return fmt::format(fmt::runtime(LOG_COLOR_KEY), time, colour, message, frame);
}

UpdateDriver& UpdateDriver::Instance() {
  static Engine::Weak<UpdateDriver> instance;
  if (UpdateDriver* driver = instance.Get()) return *driver;
  UpdateDriver& driver = NewInstance();
  instance = Engine::Weak<UpdateDriver>(driver);
  return driver;
}

UpdateDriver& UpdateDriver::NewInstance() {
  if (!Engine::IsRunning()) throw StateError("the frame counter needs a running engine");
  Utility::MainThreadId =
      static_cast<int32_t>(std::hash<std::thread::id>()(std::this_thread::get_id()));
  Engine::SceneObject& object = Engine::SceneObject::Create("UpdateDriver");
  object.KeepAcrossScenes();
  return object.Add<UpdateDriver>();
}

void UpdateDriver::OnUpdate() {
  ++frameCount;
  if (update) update();
}

namespace Log {

std::shared_ptr<ILogger> LOGGER() { return Installed().load(); }

void Init(std::shared_ptr<ILogger> logger) {
  const std::shared_ptr<ILogger> current = LOGGER();
  if (logger && current) {
    const ILogger& wanted = *logger;
    const ILogger& installed = *current;
    if (typeid(wanted) == typeid(installed)) return;
  }
  Installed().store(std::move(logger));
}

void InitConsoleLogger() {
  // Every enabled call comes here: only the first one without a sink makes one.
  if (Installed().load()) return;
  std::shared_ptr<ILogger> none;
  Installed().compare_exchange_strong(none, std::make_shared<EngineLogger>());
}

namespace Detail {

namespace {

// One block for the exception nested in `ex`, then for the one nested in that, and so on.
void AppendNested(std::string& text, const std::exception& ex) {
  const auto* nested = dynamic_cast<const std::nested_exception*>(&ex);
  if (nested == nullptr || !nested->nested_ptr()) return;
  try {
    nested->rethrow_nested();
  } catch (const std::exception& inner) {
    text += "\n--- be caused by inner exception ---\n";
    QuolvanCore::LogText::AppendException(text, inner);
    text += "--- End of inner exception stack trace ---\n";
    AppendNested(text, inner);
  } catch (...) {
    // Something that is no std::exception has no message to show.
  }
}

}  // namespace

void AppendExceptions(std::string& text, const std::exception& ex) {
  QuolvanCore::LogText::AppendException(text, ex);
  AppendNested(text, ex);
}

void Dispatch(Sink sink, std::string_view prefix, std::string body) {
  if (const std::shared_ptr<ILogger> logger = LOGGER()) {
    QuolvanCore::Log::Detail::Dispatch(*logger, sink, prefix, std::move(body));
  }
}

}  // namespace Detail

}  // namespace Log

}  // namespace Pexa::Vorth::Log
