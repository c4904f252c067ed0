// The SDK implementation behind the facade: one object for a run of the engine that owns the core
// and the service handlers, decides which of them carries out each operation, and shapes repeated
// calls. Most requests to a web service go through a serial executor of their own operation,
// which spaces them out and turns an exception into the operation's failure code; the two report
// operations go through a debouncer of their own. Arguments that an operation checks are answered
// at once with its failure code when they are unusable.
//
// A shaped call may run later, so every action owns its arguments; the role and payment records
// stay shared with the caller, who sees the fields the SDK fills in.
//
// Main thread. The singleton is released when the engine ends, since its executors run on the
// engine's timers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/delegate.h"
#include "base/json.h"
#include "engine/run_state.h"
#include "engine/runtime.h"
#include "sdk/core/channel.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/core/pexa_records.h"
#include "sdk/facade/pexa_core.h"
#include "sdk/foundation/call_shapers.h"

namespace Pexa::PexaSpace {

class AssetsUpdateHandler;
class IGameService;
class IPayment;
class IPexaConfiguration;
class IServerInfo;
class IUserAuth;

// The three tables of shapers by operation name, each shaper made on the first call of its name.
class ShapedCalls {
 public:
  ShapedCalls() = default;
  ShapedCalls(const ShapedCalls&) = delete;
  ShapedCalls& operator=(const ShapedCalls&) = delete;
  virtual ~ShapedCalls() = default;

 protected:
  // Runs the action through the name's serial executor, whose interval is the first one given for
  // the name. What the action throws is written to the console as a warning and reported as
  // errCode with "Internal Exception"; the executor goes on with its queue.
  void SerialExecutor(std::string_view methodName, int32_t errCode, Action action,
                      int32_t interval);
  // Runs the action through the name's debouncer, `t` seconds after the last call of a burst, or
  // at once on the maxCount-th. Nothing guards what the action throws.
  void DebounceExecutor(std::string_view methodName, Action action, bool executeFirst, int32_t t,
                        int32_t maxCount);
  void ThrottleExecutor(std::string_view methodName, const Action& action, float t);

  // When analytics is configured, reports the step through the device tools.
  static void AutoLogGameStepInfo(std::string_view step);

 private:
  std::map<std::string, std::unique_ptr<SerialExecute>, std::less<>> _methodExecutors;
  std::map<std::string, std::unique_ptr<Debounce>, std::less<>> _methodDebounceExecutors;
  std::map<std::string, std::unique_ptr<Throttle>, std::less<>> _methodThrottleExecutors;
};

// The base of the implementation: the singleton, and the SDK operations whose base bodies only
// log their analytics step.
template <class T>
class PexaSdkBaseImpl : public ShapedCalls {
 public:
  // Makes the singleton on the first call. It lives until the engine ends.
  static T& GetInstance() { return *_instance; }
  static bool HasInstance() { return _instance.Find() != nullptr; }
  // Destroys the singleton, so that the next call makes it again.
  static void DiscardInstance() { _instance.Reset(); }

  virtual void SetListener(std::shared_ptr<PexaSDKListener> /*listener*/) {}
  virtual void PreInit() {}
  virtual void Init(bool /*isDebug*/, std::string /*initUrl*/) {}
  virtual void GetInitExtraData() { AutoLogGameStepInfo("-20210"); }
  virtual void GetGameResUpdataInfo(std::string /*version*/) { AutoLogGameStepInfo("-30100"); }
  virtual void StartDownloadGameRes() { AutoLogGameStepInfo("-30111"); }
  virtual void GetHotUpdateInfo() { AutoLogGameStepInfo("-40100"); }
  virtual void StartHotUpdate() { AutoLogGameStepInfo("-40200"); }
  virtual void GetHotUpdateInfo2() { AutoLogGameStepInfo("-40100"); }
  virtual void StartHotUpdate2() { AutoLogGameStepInfo("-40200"); }
  virtual void ForceUpdate() { AutoLogGameStepInfo("-40104"); }
  virtual void GetDownloadInfo(std::string /*cdn*/, std::string /*dir*/) {
    AutoLogGameStepInfo("-70100");
  }
  virtual void StartDownload(int32_t /*threads*/) { AutoLogGameStepInfo("-70200"); }
  virtual void LoginChannel() { AutoLogGameStepInfo("-50100"); }
  virtual void GetGameNotices(std::string /*langCode*/) { AutoLogGameStepInfo("-50200"); }
  virtual void GetRecentServerAndRole() { AutoLogGameStepInfo("-50302"); }
  virtual void GetServerList(bool /*getRoleInfo*/) { AutoLogGameStepInfo("-60100"); }
  virtual void GetServer(std::string /*serverId*/, std::vector<std::string> /*otherIds*/) {
    AutoLogGameStepInfo("-60110");
  }
  virtual void LoginServer(std::string /*serverId*/) { AutoLogGameStepInfo("-60200"); }
  virtual void GetAppInfo() { AutoLogGameStepInfo("-60500"); }
  virtual void GetProductList(std::string /*langCode*/, OptionalText /*currencyCode*/) {
    AutoLogGameStepInfo("-60600");
  }

 protected:
  PexaSdkBaseImpl() = default;

 private:
  static inline Engine::PerRun<T> _instance;
};

class PexaSDKImpl final : public PexaSdkBaseImpl<PexaSDKImpl> {
 public:
  using Base = PexaSdkBaseImpl<PexaSDKImpl>;

  // Makes the core; the handlers come with PreInit.
  PexaSDKImpl();
  ~PexaSDKImpl() override;

  // A null listener is logged and changes nothing.
  void SetListener(std::shared_ptr<PexaSDKListener> listener) override;
  // Installs the SDK's context for the foundation, pre-initialises the core, makes the handlers,
  // whose interceptors follow the core's in the hub, and gathers the failure codes. Once.
  void PreInit() override;
  // Initialises the core and then the channel's SDK, which answers 101 or 102. Throws what the
  // core's Init throws.
  void Init(bool isDebug, std::string initUrl) override;

  void GetInitExtraData() override;
  void GetHotUpdateInfo() override;
  void StartHotUpdate() override;
  void GetHotUpdateInfo2() override;
  void StartHotUpdate2() override;
  void ForceUpdate() override;
  void GetGameResUpdataInfo(std::string version) override;
  void StartDownloadGameRes() override;
  void ClearCache();
  void ClearCache2();
  void GetDownloadInfo(std::string cdn, std::string dir) override;
  void StartDownload(int32_t threads) override;
  void ClearDownloadCache(std::string dir);

  void LoginChannel() override;
  void GetRecentServerAndRole() override;
  void GetServerList(bool getRoleInfo) override;
  void GetServer(std::string serverId, std::vector<std::string> otherIds) override;
  void GetServerCharNum(std::vector<OptionalText> serverIds);
  void LoginServer(std::string serverId) override;
  void ReportRecentLoginServer(std::string serverId);
  void GetGameNotices(std::string langCode) override;
  // The channel receives every report at once; the game service only the last of a burst.
  void ReportRoleInfo(std::shared_ptr<PexaRoleInfo> roleInfo);
  // Throws FormatError for a role that cannot be decoded.
  void ReportRoleInfo(std::string_view jsonData);
  void UnbindCharacter(std::string serverId, std::string roleId, std::string serverPath);
  bool Logout();
  bool SwitchLogin();
  bool Exit();
  void GetAppInfo() override;
  void GetProductList(std::string langCode, OptionalText currencyCode) override;
  OptionalText GetPexaSDKParam(std::string_view key);
  void Pay(std::shared_ptr<PexaPayInfo> payInfo);
  // Throws FormatError for a payment that cannot be decoded.
  void Pay(std::string_view jsonData);
  // "{}" after a failed check of the name; none without a channel.
  OptionalText ExtendFuc(std::string funcName, const Json& dictionary);
  // {"funcName": text, "data": the JSON text of an object}; none, with two error lines, for text
  // of another form.
  OptionalText ExtendFuc(std::string_view extendData);
  void ShowExitDialog();
  void SetLanguage(std::string language);
  std::string GetLanguage();
  std::map<std::string, std::string> GetUserInfo();
  // The empty text without a channel.
  std::string GetChannelId();
  std::string GetSubChannelId();
  void DeleteAccount();
  void DeleteRoleInfoCache();

  // Whether the current channel's id is below 100, or is no decimal integer.
  static bool IsTestChannel();
  void SetPexaSDK(std::shared_ptr<IChannel> channelSDK);

  IPexaCore& Core() { return *_pexaCore; }

 private:
  // Reads the packaged operation settings "pexa-operation-config.txt" of the streaming assets
  // into the login-state cache. Nothing calls it at present.
  void InitOperation();

  std::unique_ptr<IPexaCore> _pexaCore;
  std::unique_ptr<IUserAuth> _userAuth;
  std::unique_ptr<AssetsUpdateHandler> _assetsUpdate;
  std::unique_ptr<IServerInfo> _serverInfo;
  std::unique_ptr<IGameService> _gameService;
  std::unique_ptr<IPayment> _payment;
  std::unique_ptr<IPexaConfiguration> _pexaConfiguration;
  std::optional<ToolSDKHandler> _toolSDK;
};

// The text of every call that fails since the SDK cannot be prepared.
inline constexpr std::string_view kPreparationFailed = "INIT_FAIL";

// The implementation, prepared on the first use of the facade since the engine started: made,
// then pre-initialised. A preparation that throws is logged and undone, and gives null; the next
// call prepares again.
PexaSDKImpl* TryPreparedSdk();
// The same, but throws StateError "INIT_FAIL" when the SDK cannot be prepared.
PexaSDKImpl& PreparedSdk();

namespace PexaSDK {
// The debug flag as it stands, without preparing the SDK. Any thread.
bool DebugFlag();
}  // namespace PexaSDK

}  // namespace Pexa::PexaSpace
