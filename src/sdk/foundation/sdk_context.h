// What the SDK foundation needs of the SDK above it. The SDK's pre-initialisation installs its own
// context; until then a neutral one answers, so the foundation works on its own in tests and tools.
#pragma once

#include <memory>

namespace Pexa::PexaSpace {

class SdkContext {
 public:
  virtual ~SdkContext() = default;

  // The SDK's debug switch, which the game sets when it initialises the SDK. Any thread.
  virtual bool IsDebug() const { return false; }
};

// Main thread, before anything of the SDK runs; null restores the neutral context.
void InstallSdkContext(std::shared_ptr<SdkContext> context);

// The installed context. Any thread; hold the result for as long as it is used.
std::shared_ptr<SdkContext> CurrentSdkContext();

}  // namespace Pexa::PexaSpace
