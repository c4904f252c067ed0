/*
 * Forwards each request at the moment it is made and stores only the callbacks, so a new login or
 * another channel shows in the next answer.
 */
#include "sdk/core/core_sdk_context.h"

#include "sdk/core/channel.h"
#include "sdk/core/pexa_config.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/core/pexa_sdk_cache.h"

namespace Pexa::PexaSpace {

// The test comes first because calling an empty std::function throws.
bool CoreSdkContext::IsDebug() const { return callbacks_.isDebug && callbacks_.isDebug(); }

SdkIdentity CoreSdkContext::Identity() const {
  return {.pexa_uid = PexaSDKCache::pexa_uid,
          .pexa_token = PexaSDKCache::pexa_token,
          .channel_uid = PexaSDKCache::channel_uid};
}

std::optional<std::string> CoreSdkContext::GetPexaSDKParam(std::string_view key) const {
  // The local pointer keeps the channel alive during the call, even if another thread replaces the
  // current one.
  const std::shared_ptr<IChannel> channel = CurrentChannel();
  if (!channel) return std::nullopt;
  return channel->GetPexaSDKParam(key);
}

bool CoreSdkContext::IsLandscape() const { return PexaConfigManager::Instance().IsLandscape(); }

void CoreSdkContext::ShowLoading() { CallIfSet(callbacks_.showLoading); }

void CoreSdkContext::HideLoading() { CallIfSet(callbacks_.hideLoading); }

void CoreSdkContext::OnResult(int32_t code, std::string_view data) {
  Report(code, std::string(data));
}

}  // namespace Pexa::PexaSpace
