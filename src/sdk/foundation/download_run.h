// What the download manager and its workers share inside the library: one run of one task, and
// the fetch of one file. Not for callers.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/foundation/download_task.h"

namespace Pexa::Engine {
class HttpSession;
}

namespace Pexa::PexaSpace {

// A file to fetch, with the entries of the list that share its target path.
struct DownloadJob {
  DownloadBean bean;
  std::vector<DownloadBean> duplicates;
};

// One run: the task, its queue and its stop. Any thread.
class DownloadRun {
 public:
  DownloadRun(std::shared_ptr<DownloadTask> task, std::deque<DownloadJob> queue, uint64_t order)
      : task(std::move(task)), order(order), queue_(std::move(queue)) {}

  // Takes the next job without waiting; none when the queue is empty or dropped.
  std::optional<DownloadJob> Take();
  // Appends a job, unless the run has stopped.
  void Put(DownloadJob job);

  // Stops the run for good and drops its queue. Wakes the workers that wait for a transfer.
  void Stop();
  bool IsStopped() const { return stopped_; }

  // A worker's session, woken by Stop while it waits.
  void Attach(Engine::HttpSession& session);
  void Detach(Engine::HttpSession& session);

  const std::shared_ptr<DownloadTask> task;
  const uint64_t order;  // runs started later have higher numbers

 private:
  std::atomic<bool> stopped_ = false;
  std::mutex mutex_;
  std::deque<DownloadJob> queue_;               // guarded by mutex_
  std::vector<Engine::HttpSession*> sessions_;  // guarded by mutex_
};

// Fetches one file on a worker thread and settles it: counted finished, given back to the queue,
// or the task failed and the run stopped. Never throws.
void FetchFile(DownloadRun& run, Engine::HttpSession& session, std::string_view worker,
               DownloadJob job);

}  // namespace Pexa::PexaSpace
