// The fallback channel, for every build without a native channel SDK of a store channel: test
// channels and mini-games among them. It logs in through the phone-and-password account module,
// simulates payment and role reports, asks before logging out and exiting, answers extension
// functions with a mock, and reports every outcome through the bridge as a native SDK would. Its
// panels live in DefaultSDKImp, made from the view template "PexaSDK/Prefabs/DefaultChannel".
//
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/widgets.h"
#include "sdk/core/channel.h"
#include "sdk/foundation/pexa_ui.h"

namespace Pexa::PexaSpace {

class PexaSDKDefault final : public IChannel {
 public:
  // The account module's product id.
  static constexpr std::string_view kAccountPid = "2515";

  bool CheckChannelNative() override { return true; }
  // The settings' domain followed by "/api/p{channel}/init/o_system/{tag}".
  OptionalText GetInitUrl() override;
  // The channel has no domains: both log an error and throw NotImplementedError.
  OptionalText GetPexaCenterDomain() override;
  OptionalText GetPexaRoleDomain() override;
  // Initialises the account module and answers 101, every time; in a pure mini-game also the
  // host page's bridge, whose own messages become 151 and 152.
  void InitSDK() override;
  void Login() override;
  void SetLoginExtension(std::string_view /*data*/) override {}
  std::optional<Json> GetSDKExtension() override { return Json::object(); }
  void Pay(const PexaPayInfo& payInfo, const Json& productDic) override;
  // Writes the role to the console and answers 1601.
  void ReportRoleInfoToChannel(const PexaRoleInfo& roleInfo) override;
  // Asks the user first: 161 comes only when the user confirms. Answers true.
  bool Logout() override;
  bool SwitchLogin() override { return false; }
  // Asks the user, and quits when the user confirms. Answers true.
  bool Exit() override;
  OptionalText GetChannelId() override;
  OptionalText GetSubChannelId() override { return "SubChannelId"; }
  // Answers 151 with the mock text; the call itself answers none.
  OptionalText ExtendFunc(std::string_view funcName, const Json& dictionary) override;
  void NotifyNative(int32_t /*code*/, std::string_view /*data*/) override {}
  // Hands the goods list straight back to the game as 1501.
  void DealProductList(std::string_view data) override;
  OptionalText GetPexaSDKParam(std::string_view /*key*/) override { return std::string(); }
  std::string GetDebugConfig(std::string_view key) override;

  // The text a role report writes to the console.
  static std::string RoleText(const PexaRoleInfo& roleInfo);

  // A message that the host page sent of its own accord.
  static void OnJsGlobalCallback(const std::optional<std::string>& funcName,
                                 const std::optional<std::string>& err,
                                 const std::optional<std::string>& msg);
};

namespace PexaSDKDefaultExtend {

// Answers the fallback channel's extension functions in place of the mock, when set:
// (funcName, dictionary, the dictionary as JSON) -> the text of the 151.
inline std::function<std::string(std::string_view, const Json&, const std::string&)> handler;

// Reports 151 with the handler's text, or the mock's.
void ExtendFunc(std::string_view funcName, const Json& dictionary);

}  // namespace PexaSDKDefaultExtend

class DefaultSDKImp : public PexaSingleUI<DefaultSDKImp> {
 public:
  static constexpr PexaResTypeAttr ResType{PexaResType::Template};
  static constexpr PexaResPathAttr ResPath{"PexaSDK/Prefabs/DefaultChannel"};
  // The preference under which a login on the view's own panel keeps the phone number.
  static constexpr std::string_view kPhoneKey = "DefaultPhone";

  // Initialises the account module with callbacks that report its outcomes, and reports 101
  // itself when the module had started before.
  static void Init();
  // Opens the account module's login view, at the account address of the init answer when it
  // gave one.
  static void Login();

  // In debug mode shows the pay panel; otherwise asks for a confirmation of the price and closes
  // the view. A product without a usable "price" or "name" answers 122 "PRODUCT_INVALID".
  void Pay(const PexaPayInfo& payInfo, const Json& productDic);
  void ShowPay(const PexaPayInfo& payInfo, const Json& productDic);
  void ShowReport(const PexaRoleInfo& roleInfo);
  // Hides the panels and destroys the view.
  void Hide();

  void OnClickLogin();
  void OnClickPay();
  void OnClickCancelPay();
  void OnClickReport();

  // The price in fen as yuan without trailing zeros: 600 gives "6", 648 "6.48". None for a text
  // that is no non-negative integer.
  static std::optional<std::string> YuanText(std::string_view fen);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  void ShowOnly(Engine::SceneObject& panel);

  Engine::SceneObject* loginPanel = nullptr;
  Engine::InputField* phoneText = nullptr;
  Engine::InputField* pwdText = nullptr;
  Engine::Button* loginBt = nullptr;
  Engine::SceneObject* payPanel = nullptr;
  Engine::ScrollView* payTextPanel = nullptr;
  Engine::Text* productInfo = nullptr;
  Engine::Button* payBt = nullptr;
  Engine::Button* cancelBt = nullptr;
  Engine::SceneObject* reportPanel = nullptr;
  Engine::ScrollView* reportTextPanel = nullptr;
  Engine::Text* reportInfo = nullptr;
  Engine::Button* reportBt = nullptr;
  std::shared_ptr<const PexaPayInfo> cachePayInfo;
};

}  // namespace Pexa::PexaSpace
