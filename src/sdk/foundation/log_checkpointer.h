// Copies a database's write-ahead log back into its file on a thread of its own, so that the syncs
// this takes never stall the thread that commits. SQLite would otherwise do it inside a commit,
// once the log had grown by a thousand pages, and a sync can take a good part of a frame while
// downloads sync their files to the same disk.
//
// The checkpoint is SQLite's own, run on a connection of its own; the log's shared index keeps it
// and the writing connection apart, so what a commit promises is unchanged: a commit is appended
// to the log, which a kill of the process never loses, and the log is synced before any of it is
// copied into the file and the file after it, so a power cut can lose the last commits but never
// corrupts the file. A kill in the middle of a checkpoint leaves the log whole, and the next open
// replays it. The checkpoints consult no file fault hook: they fall at no fixed step of a run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/files.h"
#include "sdk/foundation/sqlite_database.h"

namespace Pexa::PexaSpace {

class LogCheckpointer {
 public:
  // Opens a connection of its own to `file` and starts the thread, which checkpoints each time
  // commits have added `pages` pages to the log. The log starts again from its top only at a
  // commit that finds all of it copied, and that start costs the committing thread one sync of
  // the log's header; a checkpoint that chased every commit, as SQLite's own does, would bring
  // that about after nearly every checkpoint. It does so only once the log holds four times
  // `pages`, so that the log stays bounded while the commits never pause. Throws IoError.
  LogCheckpointer(const fs::path& file, int pages);
  LogCheckpointer(const LogCheckpointer&) = delete;
  LogCheckpointer& operator=(const LogCheckpointer&) = delete;
  // Lets a checkpoint under way end, and joins the thread.
  ~LogCheckpointer();

  // After a commit, with the pages that the log holds: wakes the thread once there are enough of
  // them, unless a checkpoint is under way. It takes no lock until then. Any thread.
  void Committed(int log_pages);

  // How many checkpoints have ended. Any thread.
  int Checkpoints() const { return checkpoints_; }

 private:
  void Run();

  SqliteDatabase database_;
  const int pages_;
  // The log's pages after the last checkpoint.
  std::atomic<int> checkpointed_{0};
  std::atomic<int> checkpoints_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool due_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace Pexa::PexaSpace
