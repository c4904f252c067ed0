// The SDK's analytics. ShuShuSDK configures the analytics client, checks event and property names,
// adds the common properties to every event and sends the game's step events. Its interceptor,
// the first of the result hub, turns the results of a fixed table into "app_step" events and the
// login to a game server and the logout into a login log event; it never changes or forwards a
// result. In a pure mini-game the events go to the host page instead of the client.
//
// Names of events and of property keys are a letter followed by at most 49 letters, digits and
// underscores; a call with another is logged and sends nothing. Main thread, but for the
// interceptor, which takes any thread and hands its work to the main thread's next frame, since
// the state it reads belongs there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/pattern.h"
#include "engine/run_state.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/ui/analytics_client.h"

namespace Pexa::PexaSpace {

// The steps that results stand for.
namespace ShuShuConstConfiguration {

// The step of a result code, or the empty text for a code that has none.
std::string_view GetTrackingStep(int32_t code);

}  // namespace ShuShuConstConfiguration

class ShuShuSDK {
 public:
  static constexpr std::string_view kNamePattern = "^[a-zA-Z]{1}[0-9a-zA-Z_]{0,49}$";
  static constexpr std::string_view kStepEvent = "app_step";
  static constexpr std::string_view kLoginLogEvent = "client_login_sdk_logs";
  static constexpr int32_t kAllAutoTrackEvents = 243;

  // On first use registers the interceptor for every code and makes the configuration object.
  static ShuShuSDK& GetInstance();

  // Whether a configuration has been applied; the SDK logs its own steps only then.
  static inline bool mInited = false;
  // Whether the hot update's progress step has been sent since its last information result.
  static inline bool startDownloadHotCalled = false;
  static inline const Engine::RestoredAtEnd kept{mInited, startDownloadHotCalled};

  // The client of the native build; AnalyticsFile until another is installed. Any thread.
  static std::shared_ptr<AnalyticsClient> Client();
  static void SetClient(std::shared_ptr<AnalyticsClient> client);

  // Takes the app id and the server address packaged with the channel, or else the given ones,
  // starts the client with them and marks analytics configured. Without a usable pair it logs,
  // shows a toast and configures nothing.
  void SetShushuConfig(std::string_view appId, std::string_view serverUrl, bool enableLog,
                       int32_t events);

  // Each throws ArgumentError when a key that it adds is in the map already, and when a map that
  // it needs is not an object; nothing is sent then. Null stands for no map.
  void StepTrack(std::string_view step, Json properties);
  void Track(std::string_view eventName, Json properties);
  void UserSet(Json properties);
  void ShushuData_SuperProperties(const Json& properties);
  void SetAccountID(std::string_view id);
  std::string GetAccountID();
  void Flush();

  // The login log event of code 113 (logged in to a game server) or 161 (logged out).
  void InnerTrack(int32_t code);

  // Tracks the event "test_start" without properties and flushes.
  void TestTrack();

  static bool Check(std::string_view content, const Pattern& pattern);
  // Logs the first key that does not match.
  static bool CheckKey(const Json& properties, const Pattern& pattern);
  // The entries whose value's text is not empty, in their order.
  static Json deleteEmpty(const Json& properties);
  // "phone_device", "client_time", "game_name", "platformId", "channel_id", "versionName",
  // "osType".
  static Json GetCommonParam();
  // Adds each common property that the map lacks, after the map's own; null gives the common map.
  static Json AddCommonParams(Json properties);

 private:
  friend class Engine::PerRun<ShuShuSDK>;
  ShuShuSDK();

 public:
  ShuShuSDK(const ShuShuSDK&) = delete;
  ShuShuSDK& operator=(const ShuShuSDK&) = delete;
  ~ShuShuSDK();

 private:
  InterceptResult Intercept(int32_t code, const std::string& text);
  void TrackResult(int32_t code, const std::string& text);

  Interceptor interceptor_;
};

}  // namespace Pexa::PexaSpace
