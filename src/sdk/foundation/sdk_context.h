// What the SDK foundation needs of the SDK above it. The SDK's pre-initialisation installs its own
// context; until then a neutral one answers, so the foundation works on its own in tests and tools.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Pexa::PexaSpace {

// The version of the SDK, as its requests and headers carry it.
inline constexpr std::string_view kPexaSDKVersion = "1.0.4";

// The logged-in user. Every field is the empty text until the login fills it.
struct SdkIdentity {
  std::string pexa_uid;     // the SDK's user id
  std::string pexa_token;   // the SDK's login token: never logged
  std::string channel_uid;  // the channel's user id
};

class SdkContext {
 public:
  virtual ~SdkContext() = default;

  // The SDK's debug switch, which the game sets when it initialises the SDK. Any thread.
  virtual bool IsDebug() const { return false; }

  // The user of the moment. Main thread.
  virtual SdkIdentity Identity() const { return {}; }

  // A parameter that the channel was packaged with, such as "Pexa_App_Key"; none when the channel
  // could not be asked. The neutral context has every parameter empty. Main thread.
  virtual std::optional<std::string> GetPexaSDKParam(std::string_view /*key*/) const {
    return std::string();
  }

  // Whether the SDK's views are laid out for a landscape screen. The neutral context follows the
  // host's screen. Main thread.
  virtual bool IsLandscape() const;

  // Shows the SDK's loading view, which hides itself after a while, and hides it again. The
  // neutral context has no view. Main thread.
  virtual void ShowLoading() {}
  virtual void HideLoading() {}

  // Reports a result to the SDK's result hub, which hands it to the game. The neutral context
  // drops it. Any thread.
  virtual void OnResult(int32_t /*code*/, std::string_view /*data*/) {}
};

// Main thread, before anything of the SDK runs; null restores the neutral context.
void InstallSdkContext(std::shared_ptr<SdkContext> context);

// The installed context. Any thread; hold the result for as long as it is used.
std::shared_ptr<SdkContext> CurrentSdkContext();

}  // namespace Pexa::PexaSpace
