/*
 * Keeps the one installed sink and passes finished messages to it. Init may replace the sink while
 * other threads are logging, because the pointer is swapped atomically and a caller's own
 * shared_ptr keeps the earlier sink alive until its call returns.
 */
#include "core/log.h"

#include <cstdio>

#include <fmt/format.h>

#include "base/secret_mask.h"
#include "engine/run_state.h"

namespace Pexa::QuolvanCore {

namespace {

std::atomic<std::shared_ptr<LoggerUtility>>& Installed() {
  static std::atomic<std::shared_ptr<LoggerUtility>> logger;
  static const Engine::RestoredAtEnd kept{logger};
  return logger;
}

}  // namespace

void ConsoleLogger::WriteLine(std::string_view message) {
  fmt::print(stdout, "{}\n", message);
  std::fflush(stdout);
}

namespace Log {

void Init(std::shared_ptr<LoggerUtility> logger) { Installed().store(std::move(logger)); }

namespace Detail {

std::shared_ptr<LoggerUtility> Logger() { return Installed().load(); }

void Dispatch(LoggerUtility& logger, Sink sink, std::string_view prefix, std::string body) {
  // The prefix goes in before masking, so the sink receives the masked form of the complete line.
  body = MaskSecrets(body.insert(0, prefix));
  switch (sink) {
    case Sink::Debug:
      return logger.Debug(body);
    case Sink::Info:
      return logger.Info(body);
    case Sink::Warning:
      return logger.Warning(body);
    case Sink::Error:
      return logger.Error(body);
  }
}

}  // namespace Detail

}  // namespace Log

}  // namespace Pexa::QuolvanCore
