// The SDK core: what the SDK needs before any service can work. Its pre-initialisation makes the
// main-thread bridge, the SDK globals, localisation, the timer service and analytics, registers
// the core's two interceptors and chooses the channel. Its initialisation sets the log switch and
// the sources of the service addresses; on the channel's 101 it fetches the init address and
// fills the address table from the answer, or builds the table from the channel's domains, and
// the game then receives one 101 with the launch data, or 102 with the failure. Every Init ends
// in one of the two: after a failure the next Init asks again, after a success it answers 101
// with the same launch data.
//
// Main thread. The SDK's implementation makes the core and holds it for the process.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "sdk/core/channel.h"
#include "sdk/core/pexa_listener_handler.h"

namespace Pexa::PexaSpace {

class IPexaCore {
 public:
  virtual ~IPexaCore() = default;
  virtual void PreInit() = 0;
  // An empty initUrl stands for none.
  virtual void Init(bool isDebug, std::string_view initUrl) = 0;
  // Answers 2201 with the launch data, or 2202, later.
  virtual void GetInitExtraData() = 0;
  // The channel's exit; false without a channel.
  virtual bool Exit() = 0;
  // The channel's extension function; a null dictionary is passed on as an empty object. None
  // without a channel.
  virtual OptionalText ExtendFuc(std::string_view funcName, const Json& dictionary) = 0;
  // Asks the user whether to quit: 141 and the app quits, or 142.
  virtual void ShowExitDialog() = 0;
  // Null, with an error log, before pre-initialisation has chosen one.
  virtual std::shared_ptr<IChannel> GetChannelSDK() = 0;
  virtual void SetChannelSDK(std::shared_ptr<IChannel> channelSDK) = 0;
};

// How far the initialisations have come. Each of the channel's 101s answers one waiting Init, so
// the game receives one 101 or 102 per Init even where two parts of the channel report their
// start. The launch data of the last success answer a later Init at once: the address table
// stays, and no second address step runs.
struct InitProgress {
  int32_t awaitingChannel = 0;    // Inits whose channel has not answered
  bool reportingFailure = false;  // the core's own 102 is on its way through the chain
  std::optional<std::string> launchData;
  bool netMonitorStarted = false;
};

class PexaCore final : public IPexaCore {
 public:
  // The texts of the exit dialog's two answers.
  static constexpr std::string_view kExitConfirmed = "EXIT_SUC";
  static constexpr std::string_view kExitCancelled = "EXIT_CANCEL";

  PexaCore() = default;
  PexaCore(const PexaCore&) = delete;
  PexaCore& operator=(const PexaCore&) = delete;
  ~PexaCore() override;

  void PreInit() override;
  // Throws what the channel's domain getters throw: the fallback channel has none, so with a store
  // channel id it needs an init address.
  void Init(bool isDebug, std::string_view initUrl) override;
  void GetInitExtraData() override;
  bool Exit() override;
  OptionalText ExtendFuc(std::string_view funcName, const Json& dictionary) override;
  void ShowExitDialog() override;
  std::shared_ptr<IChannel> GetChannelSDK() override;
  void SetChannelSDK(std::shared_ptr<IChannel> channelSDK) override;

 private:
  InterceptResult Intercept(int32_t code, const std::string& text);
  InterceptResult NotifyNative(int32_t code, const std::string& text);
  void OnChannelInit(const std::string& text);
  void RequestAddresses(const std::string& text);
  static void RequestChannelExtra();

  std::shared_ptr<IChannel> channelSDK;
  std::shared_ptr<InitProgress> progress_ = std::make_shared<InitProgress>();
  Interceptor interceptor_;
  Interceptor notifier_;
};

// Fills the address table and the cached channel id and launch data from a success answer of the
// init address, and answers the JSON text of its "extra". Throws FormatError for an answer whose
// data is no object or lacks a required key, and ArgumentError for a key that comes twice; the
// fields read before the fault keep their new values.
std::string ApplyInitAnswer(const Json& data);

}  // namespace Pexa::PexaSpace
