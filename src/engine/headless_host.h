// A host for a process without a window, sound, Java or a page. Derive from it to add those.
#pragma once

#include <atomic>

#include "engine/host.h"

namespace Pexa::Engine {

class HeadlessHost : public Host {
 public:
  enum class Clock {
    Real,
    Stepped,  // stands still until AdvanceClock
  };

  // Device facts that `info` leaves empty are read from the operating system.
  explicit HeadlessHost(HostInfo info, Clock clock = Clock::Real);

  // Moves both clocks forward.
  void AdvanceClock(double seconds) { advanced_ += seconds; }

  // What Quit was first given; none until then.
  std::optional<int> ExitStatus() const { return exit_status_; }

  const HostInfo& Info() const override { return info_; }
  double MonotonicSeconds() const override;
  std::chrono::system_clock::time_point WallClock() const override;
  void WriteConsole(ConsoleLevel level, std::string_view line) override;
  JavaBridge* Java() override { return nullptr; }

  ScreenSize Screen() const override { return {}; }
  // The whole of Screen(): nothing covers a part of it.
  ScreenRect SafeArea() const override;
  Reachability NetworkReachability() const override { return Reachability::LocalArea; }
  std::vector<NetworkInterface> NetworkInterfaces() const override;
  bool SupportsIpv6() const override;
  int64_t AllocatedBytes() const override;
  // Writes the address, without its query, to the console.
  void OpenUrl(std::string_view url) override;
  void Quit(int exit_status) override;
  // Silent, but a clip plays for as long as it lasts.
  std::unique_ptr<AudioOutput> CreateAudioOutput() override;
  // Reports an error for every video.
  std::unique_ptr<VideoOutput> CreateVideoOutput() override;
  // Throws NotImplementedError: nothing is drawn.
  void Screenshot(const fs::path& png_file) override;
  HostPage* Page() override { return nullptr; }

 private:
  HostInfo info_;
  Clock clock_;
  std::chrono::system_clock::time_point created_ = std::chrono::system_clock::now();
  std::atomic<double> advanced_ = 0;
  std::optional<int> exit_status_;
};

}  // namespace Pexa::Engine
