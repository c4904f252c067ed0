// The fixture for every test that needs frames: a running engine on a clock that the test moves.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/deployment_settings.h"
#include "engine/headless_host.h"
#include "engine/runtime.h"
#include "engine/scene_object.h"
#include "support/temporary_folder.h"

namespace Pexa::Testing {

// A host whose facts a test sets, and which keeps what it is told.
class TestHost : public Engine::HeadlessHost {
 public:
  explicit TestHost(const fs::path& root);

  // The console's lines so far: all of them, or those of one level. Any thread.
  std::vector<std::string> Lines(std::optional<Engine::ConsoleLevel> level = std::nullopt) const;
  std::vector<std::string> Errors() const { return Lines(Engine::ConsoleLevel::Error); }
  std::vector<std::string> Warnings() const { return Lines(Engine::ConsoleLevel::Warning); }
  // How many lines hold this text.
  int Logged(std::string_view text) const;
  void ClearConsole();

  const Engine::HostInfo& Info() const override { return info; }
  void WriteConsole(Engine::ConsoleLevel level, std::string_view line) override;
  Engine::JavaBridge* Java() override { return java; }
  Engine::ScreenSize Screen() const override { return screen; }
  Engine::ScreenRect SafeArea() const override {
    return safe_area.value_or(HeadlessHost::SafeArea());
  }
  Engine::Reachability NetworkReachability() const override { return reachability; }
  std::vector<Engine::NetworkInterface> NetworkInterfaces() const override;
  int64_t AllocatedBytes() const override { return allocated_bytes; }
  void OpenUrl(std::string_view url) override { opened_urls.emplace_back(url); }
  std::unique_ptr<Engine::VideoOutput> CreateVideoOutput() override;
  Engine::HostPage* Page() override { return page; }

  Engine::HostInfo info;
  Engine::ScreenSize screen;
  std::optional<Engine::ScreenRect> safe_area;  // none for the whole screen
  Engine::Reachability reachability = Engine::Reachability::LocalArea;
  std::optional<std::vector<Engine::NetworkInterface>> networks;  // none for the machine's own
  int64_t allocated_bytes = 0;
  Engine::JavaBridge* java = nullptr;
  Engine::HostPage* page = nullptr;
  std::function<std::unique_ptr<Engine::VideoOutput>()> create_video_output;
  std::vector<std::string> opened_urls;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<Engine::ConsoleLevel, std::string>> lines_;
};

class EngineTest : public ::testing::Test {
 protected:
  using Condition = std::function<bool()>;

  static constexpr double kFrameTime = 1.0 / 64;

  // Ends the engine while the members of a derived fixture still exist, gives back the deployment
  // settings that the test found, and shows the console of a test that failed. What the SDK and
  // the services keep for the process the engine's end resets; the deployment settings are the
  // game's, as the host is, and outlive it.
  void TearDown() override;

  // Runs frames, each kFrameTime after the last.
  void Step(int frames = 1);
  // Runs the frames of so many seconds.
  void Advance(double seconds);

  // Runs frames until the condition holds. The clock stands still while an HTTP transfer is in
  // progress, so a slow machine never causes a time-out. Throws, which fails the test, when it has
  // not come true in a minute of real time.
  void StepUntil(const Condition& condition);
  // The same with the clock standing still throughout.
  void WaitUntil(const Condition& condition);

  const fs::path& DataFolder() const { return host.info.persistent_data_folder; }

  // Adds a resource, found before the framework's own. The name has its extension.
  void PutResource(std::string_view file_name, std::string_view content);

  // The active object whose path ends so, or its T. Throws when there is none.
  static Engine::SceneObject& Visible(std::string_view path_end);
  template <class T>
  static T& Visible(std::string_view path_end) {
    if (T* component = Visible(path_end).Get<T>()) return *component;
    throw ArgumentError("{} is another kind of widget", path_end);
  }

  const Engine::DeploymentSettings found_settings = Engine::Settings();
  TemporaryFolder folder;
  TestHost host{folder.Path()};
  std::optional<Engine::Runtime> runtime{std::in_place, host};

 private:
  void RunUntil(const Condition& condition, bool clock_runs);
};

}  // namespace Pexa::Testing
