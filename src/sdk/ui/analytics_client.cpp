/*
 * Turns each event into one JSON line on the calling thread and leaves the disk to a Writer
 * thread. Track and UserSet build the line, Queue adds the time, device id and account, and Push
 * hands the text to the Writer, whose Run loop appends it. AnalyticsFile guards its settings and
 * writer_ with mutex_, and the Writer guards its queue with its own mutex; where both are held,
 * mutex_ is taken first. The first event makes the Writer, and the first one after a shutdown
 * makes another.
 */
#include "sdk/ui/analytics_client.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/host.h"
#include "engine/runtime.h"
#include "sdk/foundation/device_helpers.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_utils.h"

namespace Pexa::PexaSpace {

// The thread that writes the lines, in the order they were queued.
struct AnalyticsFile::Writer {
  // The thread starts in the body, once the mutex, the condition and the queue exist, because Run
  // uses them at once.
  Writer(fs::path file, int64_t maxBytes) : file(std::move(file)), maxBytes(maxBytes) {
    thread = std::thread([this] { Run(); });
  }

  ~Writer() { Stop(); }

  void Push(std::string line) {
    {
      const std::scoped_lock lock(mutex);
      lines.push_back(std::move(line));
    }
    wake.notify_one();
  }

  void RequestSync() {
    {
      const std::scoped_lock lock(mutex);
      sync = true;
    }
    wake.notify_one();
  }

  bool IsStopped() {
    const std::scoped_lock lock(mutex);
    return stopping;
  }

  // Writes what is queued and ends the thread. Harmless a second time.
  void Stop() {
    {
      const std::scoped_lock lock(mutex);
      stopping = true;
    }
    wake.notify_one();
    if (thread.joinable()) thread.join();
  }

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || sync || !lines.empty(); });
      // Takes the whole queue in one swap, so callers can push while the disk is busy.
      std::deque<std::string> taken = std::exchange(lines, {});
      const bool syncing = std::exchange(sync, false) || stopping;
      const bool last = stopping;
      lock.unlock();
      for (const std::string& line : taken) Append(line);
      if (syncing) SyncFile();
      lock.lock();
      // A line pushed during the last write is still queued; stopping stays set, so the wait
      // passes at once and another round writes it.
      if (last && lines.empty()) return;
    }
  }

  void Append(const std::string& line) {
    try {
      const int64_t size = FileSize(file).value_or(0);
      // An empty or missing file is not rotated, so a line longer than maxBytes is still written.
      // With maxBytes 1000 and a size of 950, a line of 60 bytes makes 1010 and the file is
      // renamed; a line of 50 still fits.
      if (size > 0 && size + static_cast<int64_t>(line.size()) > maxBytes) {
        // Closed first, so the next write opens a new file instead of following the renamed one.
        output.reset();
        fs::path older = file;
        older.replace_extension(".1.jsonl");
        fs::rename(file, older);
      }
      if (!output) {
        CreateFolder(file.parent_path());
        output.emplace(file, File::Mode::Append);
      }
      output->Write(AsBytes(line));
    } catch (const std::exception& error) {
      // Without the handle, the next line opens the file again.
      output.reset();
      Log::e("an analytics event was dropped: {}", error.what());
    }
  }

  void SyncFile() {
    try {
      if (output) output->Sync();
    } catch (const std::exception& error) {
      Log::e("analytics events were not synced: {}", error.what());
    }
  }

  const fs::path file;
  const int64_t maxBytes;
  std::optional<File> output;  // the writing thread's

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::string> lines;  // guarded by mutex
  bool sync = false;              // guarded by mutex
  bool stopping = false;          // guarded by mutex
  std::thread thread;
};

AnalyticsFile::AnalyticsFile(int64_t maxBytes) : maxBytes_(maxBytes) {}

AnalyticsFile::~AnalyticsFile() {
  std::shared_ptr<Writer> writer;
  {
    const std::scoped_lock lock(mutex_);
    // Moved out so that Stop can join the thread without mutex_ held.
    writer = std::move(writer_);
  }
  if (writer) writer->Stop();
}

fs::path AnalyticsFile::EventFile() {
  return Engine::GetHost().Info().persistent_data_folder / "PexaAnalytics" / "events.jsonl";
}

void AnalyticsFile::Start(const AnalyticsSettings& settings) {
  const std::scoped_lock lock(mutex_);
  settings_ = settings;
}

void AnalyticsFile::EnableAutoTrack(int32_t events) {
  const std::scoped_lock lock(mutex_);
  autoTrack_ = events;
}

void AnalyticsFile::Track(std::string_view eventName, const Json& properties) {
  Json merged;
  {
    const std::scoped_lock lock(mutex_);
    merged = superProperties_;
  }
  // The event's own values win: super properties {"a":1,"b":1} with {"a":2} give {"a":2,"b":1}.
  if (properties.is_object()) merged.update(properties);
  Queue(Json{{"type", "track"}, {"event", eventName}, {"properties", std::move(merged)}});
}

void AnalyticsFile::UserSet(const Json& properties) {
  Queue(Json{{"type", "user_set"}, {"properties", properties}});
}

void AnalyticsFile::SetSuperProperties(const Json& properties) {
  if (!properties.is_object()) return;
  const std::scoped_lock lock(mutex_);
  superProperties_.update(properties);
}

void AnalyticsFile::Login(std::string_view accountId) {
  const std::scoped_lock lock(mutex_);
  accountId_ = accountId;
}

std::string AnalyticsFile::GetDeviceId() { return PexaUtils::GetDeviceId(); }

void AnalyticsFile::Flush() {
  const std::scoped_lock lock(mutex_);
  if (writer_) writer_->RequestSync();
}

void AnalyticsFile::Queue(Json line) {
  try {
    line["time"] = PexaUtils::GetTimestamp();
    line["distinct_id"] = GetDeviceId();
    std::shared_ptr<Writer> writer;
    bool logging = false;
    {
      const std::scoped_lock lock(mutex_);
      line["account_id"] = accountId_;
      logging = settings_.enableLog;
      if (!writer_ || writer_->IsStopped()) {
        writer_ = std::make_shared<Writer>(EventFile(), maxBytes_);
        // The thread ends with the Runtime; the next event starts another.
        Engine::AtShutdown([weak = std::weak_ptr<Writer>(writer_)] {
          if (const std::shared_ptr<Writer> ending = weak.lock()) ending->Stop();
        });
      }
      writer = writer_;
    }
    std::string text = ToJsonText(line);
    if (logging) Log::i("analytics: {}", text);
    writer->Push(std::move(text) + "\n");
  } catch (const std::exception& error) {
    Log::e("an analytics event was dropped: {}", error.what());
  }
}

}  // namespace Pexa::PexaSpace
