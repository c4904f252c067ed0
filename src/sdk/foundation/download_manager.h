// Runs one multi-file download on worker threads. Each file is fetched into a partial file beside
// its target, named the target followed by DownTempString, and hashed while it arrives; a partial
// file whose MD5 is right is synced and renamed over the target in one step, and only then counted
// finished. Partial files outlive the task and the process, and a later task resumes them.
//
// A file is tried again after a failure other than a network error while its retryCount lasts;
// network errors (no connection, a time-out, an error status, a cut) send it back to the queue
// without using a retry, until the task's 31st fails the task.
//
// Threads: Download, StopDownload and the destructor are called on the main thread. The workers
// only change the task (see download_task.h); the HTTP component's per-frame poll reports it.
// Workers of a stopped or failed run never write again once a later run has started on the same
// manager or another one: a later run's workers first wait until every earlier worker has ended.
// Every worker is joined when the engine shuts down, without waiting out any time-out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/foundation/download_task.h"

namespace Pexa::PexaSpace {

class DownloadRun;

class DownloadManager {
 public:
  static constexpr std::string_view DownTempString = ".pexaTemp_";

  DownloadManager();
  DownloadManager(const DownloadManager&) = delete;
  DownloadManager& operator=(const DownloadManager&) = delete;
  // Stops the run, as StopDownload does.
  ~DownloadManager();

  // A manager shared by whoever wants one; made on first use.
  static DownloadManager& Instance();

  // The task of the current run; null before the first.
  std::shared_ptr<DownloadTask> GetTask() const;

  // Starts a run of the task and returns at once; an earlier run of this manager is stopped. A
  // null task is logged and nothing happens; a task without files succeeds at once without a
  // worker. A target path listed twice is fetched once and counted for each entry. Throws
  // StateError when no engine runs.
  void Download(std::shared_ptr<DownloadTask> task);

  // Ends the run for good: its workers stop at once, keep their partial files for a later task,
  // and no flag of the task tells of it. Without a run it does nothing.
  void StopDownload();
  bool isStoped() const;

  // Syncs `savePath` and renames it over `bean.localPath` in one step. Throws IoError. Any thread.
  static void TagFileSuc(const std::string& savePath, const DownloadBean& bean);

 private:
  std::shared_ptr<DownloadRun> run_;
};

}  // namespace Pexa::PexaSpace
