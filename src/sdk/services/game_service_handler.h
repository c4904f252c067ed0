// The SDK's service handler for what the game does on a game server: the game-server login,
// whose answer names the address the game connects to, completed with the login parameters and
// the channel's own (1401); the report of every such login to the role service; the game's
// notices (1301); the role events (role created, game entered, level up, role refreshed); and the
// report of the server the user last logged in to (2901).
//
// Main thread. Made once by the SDK's implementation, which holds it for the process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/core/channel.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/core/pexa_records.h"
#include "sdk/services/service_call.h"
#include "sdk/services/service_hooks.h"

namespace Pexa::PexaSpace {

class IGameService {
 public:
  virtual ~IGameService() = default;
  // 1401 or 1402 later. Throws ArgumentError "getSDKExtension 无效数据" before any request when
  // the channel gives no parameters.
  virtual void LoginServer(const std::string& serverId) = 0;
  // 1301 or 1302 later.
  virtual void GetGameNotices(const std::string& langCode) = 0;
  // Reports role created, game entered, level up and role refreshed; nothing else. No result.
  virtual void ReportRoleInfo(const PexaRoleInfo& roleInfo) = 0;
  // 2901 or 2902 later.
  virtual void ReportRecentLoginServer(const std::string& serverId) = 0;
};

class GameServiceHandler : public IGameService {
 public:
  // The device facts of the game login's "bi_params" come from `device`; without it they are
  // empty. Registers the interceptor for 1401, 1402, 1301, 1302, 1601, 1602, 2901 and 2902.
  GameServiceHandler(std::shared_ptr<IChannel> channel, std::shared_ptr<ServiceDevice> device);
  ~GameServiceHandler() override;
  GameServiceHandler(const GameServiceHandler&) = delete;
  GameServiceHandler& operator=(const GameServiceHandler&) = delete;

  void LoginServer(const std::string& serverId) override;
  void GetGameNotices(const std::string& langCode) override;
  void ReportRoleInfo(const PexaRoleInfo& roleInfo) override;
  void ReportRecentLoginServer(const std::string& serverId) override;

  // Puts the parameters of a game-login answer's "game_login_params", and the channel's "tgs_"
  // entries that they lack, into its "game_login_url" as an escaped query, and drops the
  // parameters. An answer without them stays as it is. Throws FormatError for parameters that
  // are no object and ArgumentError for a channel extension that is none.
  static void CompleteLoginUrl(Json& data, const std::optional<Json>& channelExtension);

 private:
  Json BiParams(const std::string& serverId) const;
  void OnGameLoginAnswer(const PexaNetworkBean& bean);
  void ReportLogin();
  void PostLoginReport(const std::string& serverId,
                       std::function<void(const std::string&)> onAnswer,
                       std::function<void(const std::string&)> onError);
  void ReportRecent(const std::string& serverId);
  // Lets each of its codes through unchanged.
  static InterceptResult GameServiceInterceptor(int32_t code, const std::string& text);

  std::shared_ptr<IChannel> _channel;
  std::shared_ptr<ServiceDevice> device_;
  Interceptor interceptor_;
  LifeToken life_;
};

}  // namespace Pexa::PexaSpace
