// The SDK's own context for the foundation below it: the user from the login cache, the packaged
// parameters from the current channel, the orientation from the settings, and results to the hub.
// What lies above the core, the debug switch and the loading view, it asks of the callbacks it is
// given. The SDK's pre-initialisation installs one.
#pragma once

#include <functional>

#include "base/delegate.h"
#include "sdk/foundation/sdk_context.h"

namespace Pexa::PexaSpace {

class CoreSdkContext final : public SdkContext {
 public:
  // An absent callback answers false or does nothing.
  struct Callbacks {
    std::function<bool()> isDebug;
    Action showLoading;
    Action hideLoading;
  };

  explicit CoreSdkContext(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}

  bool IsDebug() const override;
  SdkIdentity Identity() const override;
  // None while no channel is chosen, or when the channel cannot be asked.
  std::optional<std::string> GetPexaSDKParam(std::string_view key) const override;
  bool IsLandscape() const override;
  void ShowLoading() override;
  void HideLoading() override;
  void OnResult(int32_t code, std::string_view data) override;

 private:
  Callbacks callbacks_;
};

}  // namespace Pexa::PexaSpace
