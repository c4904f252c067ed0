// The SDK's service handler for the user's login. It owns the whole login road: the automatic
// login with the token that the previous login stored, else the channel's own login; then the
// SDK account login with the channel's data, whose answer names the SDK user and its tokens; then
// the real-name gate, which opens the real-name panel and waits for it, and the anti-addiction
// gate; and at last the login that the game receives, 111 with the account data without its
// tokens. Every failure reaches the game as 112. It also unbinds a role from the account and
// hands logout and account switch to the channel.
//
// Main thread. Made once by the SDK's implementation, which holds it for the process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/run_state.h"
#include "sdk/core/channel.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/foundation/pexa_network_bean.h"
#include "sdk/services/service_call.h"
#include "sdk/services/service_hooks.h"

namespace Pexa::PexaSpace {

class IUserAuth {
 public:
  virtual ~IUserAuth() = default;
  // Starts a login; the outcome reaches the game later as 111 or 112.
  virtual void LoginChannel() = 0;
  // Unbinds a role from the account; 2401 or 2402 later.
  virtual void UnbindCharacter(std::string_view serverId, std::string_view roleId,
                               std::string_view serverPath) = 0;
  // The channel's answers; false without a channel.
  virtual bool Logout() = 0;
  virtual bool SwitchLogin() = 0;
};

class UserAuthHandler : public IUserAuth {
 public:
  struct Hooks {
    // Open and close the real-name panel; without them the SDK's own panel opens and closes.
    ShowRealName showRealName;
    CloseRealName closeRealName;
    // Starts the login again through the implementation's serial executor; without it the
    // handler's own LoginChannel runs.
    std::function<void()> loginChannel;
  };

  // Registers the interceptor for 111, 171, 113, 161, 112, 2401, 2402 and 50101 to 50104.
  UserAuthHandler(std::shared_ptr<IChannel> channel, Hooks hooks);
  ~UserAuthHandler() override;
  UserAuthHandler(const UserAuthHandler&) = delete;
  UserAuthHandler& operator=(const UserAuthHandler&) = delete;

  void LoginChannel() override;
  void UnbindCharacter(std::string_view serverId, std::string_view roleId,
                       std::string_view serverPath) override;
  bool Logout() override;
  bool SwitchLogin() override;

  // The seconds before its expiry within which a stored token is no longer used.
  static constexpr int64_t kTokenMargin = 300;

 private:
  // What a malformed success answer leads to.
  enum class Origin { Account, Automatic };

  void _loginNormal();
  bool CheckAutoLogin();
  void AutoLogin();
  void DropTokenAndLoginNormal(std::string_view reason);
  void GetPexaSDKUidAndToken(const std::string& data);
  void PostDirectLogin();
  // The account and the direct login, whose answers take the same road.
  void PostAccountLogin(const std::string& url, Json params);
  void OnChannelLoginSuc(const PexaNetworkBean& bean, Origin origin);
  void OnChannelLoginFail(const std::string& msg);
  // Fills the login-state cache and the channel's login extension from a success answer, and
  // answers the data the game is to receive. Throws FormatError for a malformed answer.
  Json ReadLoginAnswer(const PexaNetworkBean& bean);
  void StoreLoginToken();

  // The gates' settings of an answer's "info".
  struct GateInfo {
    std::optional<int32_t> realNameSwitch;
    std::string crc;
    int32_t flag = 0;
    std::string realNameUrl;
    std::string statusUrl;
    bool fcmOn = false;
    bool blocked = false;
  };
  // Throws FormatError for an "info" that lacks what its switches need.
  static GateInfo ReadGates(const Json& data);
  void CheckRealName(const Json& data, const GateInfo& gates, const PexaNetworkBean& bean);
  void DealFCM(const Json& data, const GateInfo& gates, const PexaNetworkBean& bean);
  void OpenRealNamePanel();
  void ShowRealNamePanel(const std::shared_ptr<bool>& open);
  // Closes the panel of a login that no longer waits for it; its answers no longer count.
  void CloseRealNamePanel();
  void OnRealNameSuc();
  // A login whose gates were pending ends refused.
  static void RefuseGate();
  void Refuse(int32_t code, const std::string& text);
  InterceptResult UserAuthInterceptor(int32_t code, const std::string& text);

  std::shared_ptr<IChannel> _iChannel;
  Hooks hooks_;
  std::optional<std::string> cacheLoginData;
  std::string cacheLoginToken;
  // Whether the answers of the open real-name panel still count; none while no panel is open.
  std::shared_ptr<bool> realNameOpen_;
  Interceptor interceptor_;
  LifeToken life_;
};

}  // namespace Pexa::PexaSpace
