// A core-logger sink that keeps every message, for tests. Any thread.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "core/log.h"

namespace Pexa::QuolvanCore::Testing {

class RecordingLogger : public LoggerUtility {
 public:
  void Debug(std::string_view message) override { Keep("debug", message); }
  void Info(std::string_view message) override { Keep("info", message); }
  void Warning(std::string_view message) override { Keep("warning", message); }
  void Error(std::string_view message) override { Keep("error", message); }

  // Each message after its sink's name and a blank: "error Error:...".
  std::vector<std::string> Lines() const {
    const std::scoped_lock lock(mutex_);
    return lines_;
  }

  // Installs a new recorder as the sink, with the level given.
  static std::shared_ptr<RecordingLogger> Install(Log::LogLevel level = Log::LogLevel::All) {
    auto recorder = std::make_shared<RecordingLogger>();
    Log::Init(recorder);
    Log::Level = level;
    return recorder;
  }

 private:
  void Keep(std::string_view sink, std::string_view message) {
    const std::scoped_lock lock(mutex_);
    lines_.push_back(fmt::format("{} {}", sink, message));
  }

  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace Pexa::QuolvanCore::Testing
