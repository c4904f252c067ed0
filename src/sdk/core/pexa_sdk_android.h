// The Android channel: the native SDK on the Java side, reached through the engine's Java bridge.
// Every call but the presence test goes to the player activity, whose class is the deployment
// setting playerActivityClass. A call that fails is written to the console as an error and
// answers false or none; nothing of Java reaches the caller as an error. The native SDK answers
// later with the message "OnAndroidResult" to the bridge's object "(pexasdk_callback)". Main
// thread.
#pragma once

#include "engine/java.h"
#include "sdk/core/channel.h"

namespace Pexa::PexaSpace {

class PexaSDKAndroid final : public IChannel {
 public:
  static constexpr std::string_view kNativeClass = "com.pexa.druvesdk.PexaDruveSDK";
  static constexpr std::string_view kDebugFile = "PexaConfig.txt";

  // Takes the activity from the player activity's static "currentActivity". Without one it warns
  // on the console, and every later call fails.
  PexaSDKAndroid();

  // Asks the native SDK class for its instance and version, and logs the version. False, with the
  // cause logged, when it is missing.
  bool CheckChannelNative() override;
  OptionalText GetInitUrl() override;
  OptionalText GetPexaCenterDomain() override;
  OptionalText GetPexaRoleDomain() override;
  void InitSDK() override;
  void Login() override;
  void SetLoginExtension(std::string_view data) override;
  // The activity's text when it is a JSON object.
  std::optional<Json> GetSDKExtension() override;
  // Throws ArgumentError for a payment without a role.
  void Pay(const PexaPayInfo& payInfo, const Json& productDic) override;
  void ReportRoleInfoToChannel(const PexaRoleInfo& roleInfo) override;
  // Each asks the activity whether it supports the action first, and starts it only then.
  bool Logout() override;
  bool SwitchLogin() override;
  bool Exit() override;
  OptionalText GetChannelId() override;
  OptionalText GetSubChannelId() override;
  OptionalText ExtendFunc(std::string_view funcName, const Json& dictionary) override;
  void NotifyNative(int32_t code, std::string_view data) override;
  void DealProductList(std::string_view data) override;
  OptionalText GetPexaSDKParam(std::string_view key) override;
  // From the JSON object in "PexaConfig.txt" directly in the persistent data folder: the value's
  // text form; the empty text without the file, the key or a value. A file that cannot be read
  // is written to the console.
  std::string GetDebugConfig(std::string_view key) override { return ReadDebugConfig(key); }
  // The same reading, for any channel that keeps the developer's debug file.
  static std::string ReadDebugConfig(std::string_view key);

 private:
  // The three shapes of a call on the activity.
  void SDKCall(std::string_view method, Engine::JavaArguments arguments = {});
  bool SDKCallBool(std::string_view method);
  OptionalText SDKCallText(std::string_view method, Engine::JavaArguments arguments = {});

  Engine::JavaObject jo;
};

}  // namespace Pexa::PexaSpace
