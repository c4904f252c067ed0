/*
 * Runs an engine for tests on a host whose facts and clock the test controls. Stepping moves the
 * clock and then runs a frame; the waiting forms repeat frames until a condition holds. Console
 * lines gather in the host under a mutex, where tests search them and from where a failed test's
 * tear-down shows them.
 */
#include "support/engine_test.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "base/text.h"
#include "engine/console.h"
#include "engine/http.h"
#include "engine/media.h"

namespace Pexa::Testing {

using namespace std::chrono_literals;

TestHost::TestHost(const fs::path& root)
    : HeadlessHost({}, Clock::Stepped),
      info{.persistent_data_folder = root / "data",
           .app_data_folder = root / "app",
           .streaming_assets_folder = root / "streaming",
           .resource_folders = {root / "resources", PEXA_RESOURCES},
           .app_name = "Test Game",
           .package_name = "com.example.test",
           .app_version = "2.3",
           .device_id = "test-device",
           .device_model = "Test Phone",
           .operating_system = "Test OS 1",
           .language = "zh-CN"} {}

std::vector<std::string> TestHost::Lines(std::optional<Engine::ConsoleLevel> level) const {
  const std::scoped_lock lock(mutex_);
  std::vector<std::string> lines;
  for (const auto& [line_level, line] : lines_) {
    if (!level || line_level == level) lines.push_back(line);
  }
  return lines;
}

// Searches a copy, so the lock is not held meanwhile. A line that holds the text twice counts
// once.
int TestHost::Logged(std::string_view text) const {
  return static_cast<int>(std::ranges::count_if(
      Lines(), [text](const std::string& line) { return Contains(line, text); }));
}

void TestHost::ClearConsole() {
  const std::scoped_lock lock(mutex_);
  lines_.clear();
}

void TestHost::WriteConsole(Engine::ConsoleLevel level, std::string_view line) {
  const std::scoped_lock lock(mutex_);
  lines_.emplace_back(level, line);
}

// A list that is set but empty reports no interfaces; only an unset one falls back.
std::vector<Engine::NetworkInterface> TestHost::NetworkInterfaces() const {
  return networks ? *networks : HeadlessHost::NetworkInterfaces();
}

std::unique_ptr<Engine::VideoOutput> TestHost::CreateVideoOutput() {
  return create_video_output ? create_video_output() : HeadlessHost::CreateVideoOutput();
}

void EngineTest::TearDown() {
  // The runtime ends first, while the test's settings still apply, and what it logs in ending is
  // among the lines shown below.
  runtime.reset();
  Engine::Settings() = found_settings;
  if (!HasFailure()) return;
  for (const std::string& line : host.Lines()) Engine::Console::Log(line);
}

void EngineTest::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    host.AdvanceClock(kFrameTime);
    runtime->RunFrame();
  }
}

void EngineTest::Advance(double seconds) {
  // Rounds up to whole frames: 0.1 seconds is 6.4 frames, so 7 run.
  Step(static_cast<int>(std::ceil(seconds / kFrameTime)));
}

void EngineTest::StepUntil(const Condition& condition) { RunUntil(condition, /*clock_runs=*/true); }

void EngineTest::WaitUntil(const Condition& condition) {
  RunUntil(condition, /*clock_runs=*/false);
}

void EngineTest::RunUntil(const Condition& condition, bool clock_runs) {
  const auto deadline = std::chrono::steady_clock::now() + 1min;
  // The condition is tested before each frame, so one that already holds runs none.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) throw Error("the condition never came true");
    // Frames go on during a transfer; only the clock waits.
    if (clock_runs && Engine::HttpTransfer::InProgressCount() == 0) host.AdvanceClock(kFrameTime);
    runtime->RunFrame();
    std::this_thread::sleep_for(200us);  // leaves the processor to the threads being waited for
  }
}

void EngineTest::PutResource(std::string_view file_name, std::string_view content) {
  // The front folder is the test's own; the constructor must keep it ahead of the framework's
  // resources, or this would write among them.
  PutFile(host.info.resource_folders.front() / file_name, content);
}

Engine::SceneObject& EngineTest::Visible(std::string_view path_end) {
  if (Engine::SceneObject* object = Engine::FindObject(path_end)) return *object;
  throw ArgumentError("nothing visible is named {}", path_end);
}

}  // namespace Pexa::Testing
