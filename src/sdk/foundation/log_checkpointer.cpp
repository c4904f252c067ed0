#include "sdk/foundation/log_checkpointer.h"

#include <system_error>

#include "base/error.h"
#include "sdk/foundation/log.h"

namespace Pexa::PexaSpace {

LogCheckpointer::LogCheckpointer(const fs::path& file, int pages) : database_(file), pages_(pages) {
  try {
    thread_ = std::thread(&LogCheckpointer::Run, this);
  } catch (const std::system_error& error) {
    throw IoError("cannot start the checkpoints of {}: {}", file.string(), error.what());
  }
}

LogCheckpointer::~LogCheckpointer() {
  {
    const std::scoped_lock lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void LogCheckpointer::Committed(int log_pages) {
  // A log smaller than at the last checkpoint has started again from its top.
  const int checkpointed = checkpointed_.load(std::memory_order_relaxed);
  const int fresh = log_pages >= checkpointed ? log_pages - checkpointed : log_pages;
  if (fresh < pages_ && log_pages < 4 * pages_) return;
  {
    const std::scoped_lock lock(mutex_);
    if (due_) return;
    due_ = true;
  }
  wake_.notify_one();
}

void LogCheckpointer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return due_ || stopping_; });
    if (stopping_) return;
    lock.unlock();
    try {
      if (const std::optional<int> log_pages = database_.Checkpoint()) {
        checkpointed_ = *log_pages;
        ++checkpoints_;
      }
    } catch (const IoError& error) {
      // The log keeps every commit, and the next checkpoint tries again.
      Log::e("{}", error.what());
    }
    lock.lock();
    due_ = false;
  }
}

}  // namespace Pexa::PexaSpace
