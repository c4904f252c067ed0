// The event-analytics client that the SDK's analytics wrapper drives. A game that ships an
// analytics service installs its own client; the default one, AnalyticsFile, keeps the events on
// the device and sends nothing. Every operation may be called on any thread and never throws.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "base/files.h"
#include "base/json.h"

namespace Pexa::PexaSpace {

struct AnalyticsSettings {
  std::string appId;
  std::string serverUrl;
  bool enableLog = false;
};

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;

  virtual void Start(const AnalyticsSettings& settings) = 0;
  // The flag set of the events that the client tracks by itself.
  virtual void EnableAutoTrack(int32_t events) = 0;
  virtual void Track(std::string_view eventName, const Json& properties) = 0;
  virtual void UserSet(const Json& properties) = 0;
  // Properties that every later event carries, under its own.
  virtual void SetSuperProperties(const Json& properties) = 0;
  // The account of the events from now on.
  virtual void Login(std::string_view accountId) = 0;
  // The id under which the client knows this device.
  virtual std::string GetDeviceId() = 0;
  // Hands over what is queued now.
  virtual void Flush() = 0;
};

// Appends each event as one JSON line to "PexaAnalytics/events.jsonl" in the persistent data
// folder, on a thread of its own, so the caller never waits for the disk. A line is an object with
// "type" ("track" or "user_set"), "event" (track only), "properties", "time" (milliseconds since
// 1970), "distinct_id" and "account_id". When a line would take the file past maxBytes, the
// file becomes "events.1.jsonl", replacing the one before, and a new file starts; so the events
// take at most twice maxBytes. A line that cannot be written is logged and dropped. The thread
// ends with the Runtime, after writing what is queued, and starts again with the next event.
class AnalyticsFile final : public AnalyticsClient {
 public:
  static constexpr int64_t kDefaultMaxBytes = int64_t{1} << 20;

  explicit AnalyticsFile(int64_t maxBytes = kDefaultMaxBytes);
  ~AnalyticsFile() override;

  // The file of the running Runtime.
  static fs::path EventFile();

  void Start(const AnalyticsSettings& settings) override;
  void EnableAutoTrack(int32_t events) override;
  void Track(std::string_view eventName, const Json& properties) override;
  void UserSet(const Json& properties) override;
  void SetSuperProperties(const Json& properties) override;
  void Login(std::string_view accountId) override;
  std::string GetDeviceId() override;
  // Syncs the file once the lines queued so far are written.
  void Flush() override;

 private:
  struct Writer;

  void Queue(Json line);

  const int64_t maxBytes_;
  std::mutex mutex_;
  AnalyticsSettings settings_;             // guarded by mutex_
  int32_t autoTrack_ = 0;                  // guarded by mutex_
  Json superProperties_ = Json::object();  // guarded by mutex_
  std::string accountId_;                  // guarded by mutex_
  std::shared_ptr<Writer> writer_;         // guarded by mutex_
};

}  // namespace Pexa::PexaSpace
