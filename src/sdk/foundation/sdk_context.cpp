/*
 * Holds the current SDK context behind a mutex and hands out shared ownership, so a context that
 * is replaced lives on until its last user lets go.
 */
#include "sdk/foundation/sdk_context.h"

#include <mutex>

#include "engine/host.h"
#include "engine/run_state.h"

namespace Pexa::PexaSpace {
namespace {

std::mutex mutex;
std::shared_ptr<SdkContext> installed;  // guarded by mutex
const Engine::RestoredAtEnd kept{installed};

}  // namespace

bool SdkContext::IsLandscape() const { return !Engine::GetHost().Screen().IsPortrait(); }

void InstallSdkContext(std::shared_ptr<SdkContext> context) {
  if (!context) context = std::make_shared<SdkContext>();
  const std::scoped_lock lock(mutex);
  installed = std::move(context);
}

std::shared_ptr<SdkContext> CurrentSdkContext() {
  const std::scoped_lock lock(mutex);
  // Filled on first use, so callers never get null.
  if (!installed) installed = std::make_shared<SdkContext>();
  return installed;
}

}  // namespace Pexa::PexaSpace
