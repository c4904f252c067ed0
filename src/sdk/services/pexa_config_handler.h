// The SDK's service handler for facts about the user, the app and the device, the SDK's language,
// the channel ids, and the deletion of the user's account. Most operations answer at once; the app
// information (1701) and the account deletion (2601) answer through the result hub.
//
// Main thread. Made once by the SDK's implementation, which holds it for the process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/json.h"
#include "sdk/core/channel.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/services/service_call.h"
#include "sdk/services/service_hooks.h"

namespace Pexa::PexaSpace {

class IPexaConfiguration {
 public:
  virtual ~IPexaConfiguration() = default;
  // {"pexa_uid", "channel_uid"} of the user, empty texts before a login; a new map every call.
  virtual Json GetUserInfo() = 0;
  // 1701 with the app information, or 1702 with the reason it could not be collected.
  virtual void GetAppInfo() = 0;
  virtual void SetLanguage(std::string_view language) = 0;
  virtual std::string GetLanguage() = 0;
  // The given channel's ids; the empty text for none.
  virtual std::string GetChannelId(IChannel& channelSDK) = 0;
  virtual std::string GetSubChannelId(IChannel& channelSDK) = 0;
  // Deletes the logged-in user's account; 2601 or 2602 later.
  virtual void DeleteAccount() = 0;
};

class PexaConfigHandler : public IPexaConfiguration {
 public:
  // The device facts of the app information come from `device`; without one, collecting it fails
  // with 1702. Registers the interceptor for every code: it lets 1701, 1702, 2601 and 2602
  // through and no other code.
  explicit PexaConfigHandler(std::shared_ptr<ServiceDevice> device);
  ~PexaConfigHandler() override;
  PexaConfigHandler(const PexaConfigHandler&) = delete;
  PexaConfigHandler& operator=(const PexaConfigHandler&) = delete;

  Json GetUserInfo() override;
  void GetAppInfo() override;
  void SetLanguage(std::string_view language) override;
  std::string GetLanguage() override;
  std::string GetChannelId(IChannel& channelSDK) override;
  std::string GetSubChannelId(IChannel& channelSDK) override;
  void DeleteAccount() override;

 private:
  Json CollectAppInfo();
  static InterceptResult ConfigInterceptor(int32_t code, const std::string& text);

  std::shared_ptr<ServiceDevice> device_;
  Interceptor interceptor_;
  LifeToken life_;
};

}  // namespace Pexa::PexaSpace
