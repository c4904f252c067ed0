// The channel: the SDK of the store or platform through which the game is distributed. It logs the
// user in, pays, logs out, exits, runs its own extension functions, and knows the channel id and
// the domains of the SDK's web services. The SDK speaks to it only through IChannel, and answers
// that come later arrive as results at the hub. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "sdk/core/pexa_records.h"

namespace Pexa::PexaSpace {

// A text answer is none when the channel could not be asked or gave no text.
class IChannel {
 public:
  virtual ~IChannel() = default;

  // Whether the channel's own SDK is there.
  virtual bool CheckChannelNative() = 0;
  // The init address of a test channel, and the domains of the centre and role services.
  virtual OptionalText GetInitUrl() = 0;
  virtual OptionalText GetPexaCenterDomain() = 0;
  virtual OptionalText GetPexaRoleDomain() = 0;
  // Starts the channel's SDK; it answers 101 or 102 later.
  virtual void InitSDK() = 0;
  // Starts the login; it answers 111 with the login data, or 112.
  virtual void Login() = 0;
  // The JSON login extension, after each successful SDK login.
  virtual void SetLoginExtension(std::string_view data) = 0;
  // The channel's parameters for the game-server login and the order; none when it has none.
  virtual std::optional<Json> GetSDKExtension() = 0;
  // Starts the payment of a created order; it answers 121 or 122 later.
  virtual void Pay(const PexaPayInfo& payInfo, const Json& productDic) = 0;
  virtual void ReportRoleInfoToChannel(const PexaRoleInfo& roleInfo) = 0;
  // Whether the channel logs out, switches the account or exits by itself; it answers 161 or 171
  // later. False when it has no such function of its own.
  virtual bool Logout() = 0;
  virtual bool SwitchLogin() = 0;
  virtual bool Exit() = 0;
  // The decimal text of an integer: 100 or more for a store channel, below for a test channel.
  virtual OptionalText GetChannelId() = 0;
  virtual OptionalText GetSubChannelId() = 0;
  // Runs a named function of the channel; answers may also come later as 151 or 152.
  virtual OptionalText ExtendFunc(std::string_view funcName, const Json& dictionary) = 0;
  // Every result that passes the hub.
  virtual void NotifyNative(int32_t code, std::string_view data) = 0;
  // The goods list as JSON text; a native channel may answer 1505 with the store's data.
  virtual void DealProductList(std::string_view data) = 0;
  // A parameter packaged with the channel's SDK, such as "Pexa_App_Key".
  virtual OptionalText GetPexaSDKParam(std::string_view key) = 0;
  // A value of the developer's debug file; the empty text when there is none.
  virtual std::string GetDebugConfig(std::string_view key) = 0;
};

// The channel that the SDK core chose, which analytics and the account module ask for the channel
// id and the packaged parameters; null until the core has chosen one. Any thread; hold the result
// for as long as it is used.
std::shared_ptr<IChannel> CurrentChannel();
void SetCurrentChannel(std::shared_ptr<IChannel> channel);

// Whether the channel id, read as a decimal integer, is below 100. An id that is none or no such
// integer counts as a test channel too, so that it fetches its init address. Any thread.
bool IsTestChannelId(const OptionalText& channelId);
// The same for the id of the current channel; without a channel there is no id.
bool IsTestChannel();

}  // namespace Pexa::PexaSpace
