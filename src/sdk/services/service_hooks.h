// What the service handlers take from whoever makes them: the device facts, the real-name panel
// and the implementation's serial login. The SDK's implementation supplies the device and the
// login, tests stand-ins; a handler given none does without, as each one says. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Pexa::PexaSpace {

// The device facts that the game login and the app information carry. Each may throw when the
// device cannot be asked.
class ServiceDevice {
 public:
  virtual ~ServiceDevice() = default;
  virtual std::string GetOSVersion() = 0;
  virtual std::string GetCarrierType() = 0;
  virtual std::string GetNetworkType() = 0;
  virtual int32_t GetVersionCode() = 0;
  virtual bool IsRoot() = 0;
  virtual bool IsJailbreak() = 0;
  // The system memory in megabytes, and the name of the kind of device ("Handheld", ...).
  virtual int64_t SystemMemorySize() = 0;
  virtual std::string DeviceType() = 0;
};

// The three answers of the real-name panel: a passed verification with its flag and crc, a
// refused submission, and the panel closed without one.
struct RealNameCallbacks {
  std::function<void(int32_t flag, const std::string& crc)> realNameSuc;
  std::function<void(const std::string& msg)> realNameFail;
  std::function<void()> realNameClose;
};

// Opens the real-name panel, which answers through the callbacks; throws when it cannot open.
using ShowRealName = std::function<void(RealNameCallbacks callbacks)>;
// Closes the real-name panel, if it is open.
using CloseRealName = std::function<void()>;

}  // namespace Pexa::PexaSpace
