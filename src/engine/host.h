// The one interface through which Pexa reaches the device. A game supplies a Host to the Runtime;
// HeadlessHost is a complete one to start from.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/files.h"

namespace Pexa::Engine {

class AudioOutput;
class JavaBridge;
class VideoOutput;

// What does not change while the app runs.
struct HostInfo {
  fs::path persistent_data_folder;  // writable, and kept across updates of the app
  fs::path app_data_folder;         // the app's installed files
  fs::path streaming_assets_folder;
  std::vector<fs::path> resource_folders;  // searched in this order

  std::string app_name;
  std::string package_name;
  std::string app_version;

  std::string device_id;
  std::string device_model;
  std::string operating_system;
  std::string device_type = "Handheld";  // the kind of device: "Handheld", "Desktop", ...
  std::string language;                  // a tag such as "zh-CN" or "en"

  // The game runs inside a mini-game host's page, without the native SDK.
  bool is_pure_mini_game = false;
};

struct ScreenSize {
  bool IsPortrait() const { return height > width; }

  int width = 1280;
  int height = 720;
};

// A part of the screen in pixels: x from its left edge, y up from its bottom edge.
struct ScreenRect {
  bool operator==(const ScreenRect&) const = default;

  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

enum class ConsoleLevel { Plain, Warning, Error };

enum class Reachability : int32_t { NotReachable = 0, CarrierData = 1, LocalArea = 2 };

struct NetworkInterface {
  std::string name;
  Bytes hardware_address;  // empty when it has none
  std::vector<std::string> ipv4_addresses;
  std::vector<std::string> ipv6_addresses;
};

// The page that a mini-game runs in. It answers through SendMessage. Main thread.
class HostPage {
 public:
  virtual ~HostPage() = default;

  virtual std::optional<std::string> QVSDK_Call_JS(std::string_view name, std::string_view args,
                                                   int32_t callback_id) = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // Called on any thread.

  virtual const HostInfo& Info() const = 0;
  // Seconds on a clock that never goes back; its zero does not matter.
  virtual double MonotonicSeconds() const = 0;
  virtual std::chrono::system_clock::time_point WallClock() const = 0;
  virtual void WriteConsole(ConsoleLevel level, std::string_view line) = 0;
  // Null where there is no Java side.
  virtual JavaBridge* Java() = 0;

  // Called on the main thread.

  virtual ScreenSize Screen() const = 0;
  // The part of the screen that no notch, rounded corner or system bar covers.
  virtual ScreenRect SafeArea() const = 0;
  virtual Reachability NetworkReachability() const = 0;
  // Throws IoError.
  virtual std::vector<NetworkInterface> NetworkInterfaces() const = 0;
  virtual bool SupportsIpv6() const = 0;
  virtual int64_t AllocatedBytes() const = 0;
  // Shows an address in the system's browser.
  virtual void OpenUrl(std::string_view url) = 0;
  // Asks for the app to end after the current frame.
  virtual void Quit(int exit_status) = 0;
  virtual std::unique_ptr<AudioOutput> CreateAudioOutput() = 0;
  virtual std::unique_ptr<VideoOutput> CreateVideoOutput() = 0;
  // Writes what the screen shows now as a PNG file. Throws IoError, or NotImplementedError from a
  // host that draws nothing.
  virtual void Screenshot(const fs::path& png_file) = 0;
  // Null in a native app.
  virtual HostPage* Page() = 0;
};

// The host of the running Runtime. Throws StateError when there is none. Any thread.
Host& GetHost();

}  // namespace Pexa::Engine
