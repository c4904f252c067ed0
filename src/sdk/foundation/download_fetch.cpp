// The fetch of one file by a download worker: resume or start the partial file, hash the bytes as
// they arrive, and settle the outcome. Disk work and hashing happen outside the task's lock.
#include <chrono>
#include <optional>

#include "base/digest.h"
#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/http.h"
#include "sdk/foundation/download_manager.h"
#include "sdk/foundation/download_run.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_utils.h"

namespace Pexa::PexaSpace {
namespace {

using namespace std::chrono_literals;

// Up to the answer's headers.
constexpr double kAnswerTimeout = 15;
// For each read of the body.
constexpr double kReadTimeout = 5;
// How long a worker sleeps when no byte moves; Stop wakes it earlier.
constexpr auto kIdleWait = 100ms;

enum class Outcome { Finished, Stopped, NetworkError, OtherError, BadFile };

class FileFetch {
 public:
  FileFetch(DownloadRun& run, Engine::HttpSession& session, std::string_view worker,
            DownloadJob job)
      : run_(run),
        task_(*run.task),
        session_(session),
        worker_(worker),
        job_(std::move(job)),
        bean_(job_.bean),
        partial_(bean_.localPath + std::string(DownloadManager::DownTempString)),
        md5_(ToLower(bean_.md5)) {}

  void Run() {
    switch (Fetch()) {
      case Outcome::Finished:
      case Outcome::Stopped:
        return;
      case Outcome::NetworkError:
        Engine::Console::Error(fmt::format("{}: {}", bean_.name, error_));
        if (task_.CountWebException()) return run_.Stop();
        return GiveBack();
      case Outcome::OtherError:
        Engine::Console::Error(error_);
        return RetryOrFail(partial_ + " 文件下载异常1");
      case Outcome::BadFile:
        Log::e(error_);
        RemoveFile(partial_);
        return RetryOrFail(error_);
    }
  }

 private:
  Outcome Fetch() {
    int64_t length = 0;
    try {
      CreateFolder(fs::path(partial_).parent_path());
      if (const std::optional<Outcome> settled = CheckExistingPartial()) return *settled;
      length = FileSize(partial_).value_or(0);
      if (length > 0) digest_.AddFile(partial_);
      file_.emplace(partial_, File::Mode::Append);
    } catch (const std::exception& error) {
      error_ = error.what();
      return Outcome::OtherError;
    }
    task_.AddDownloadSize(length);
    counted_ = length;
    try {
      return Transfer(length);
    } catch (const std::exception& error) {
      error_ = error.what();
      return Outcome::OtherError;
    }
  }

  // A partial file of the listed size is checked without a request; a longer one is dropped.
  std::optional<Outcome> CheckExistingPartial() {
    const std::optional<int64_t> length = FileSize(partial_);
    if (!length || *length < bean_.size) return std::nullopt;
    if (*length == bean_.size && PexaUtils::GetMD5HashFromFile(partial_, false) == md5_) {
      return Finish();
    }
    RemoveFile(partial_);
    return std::nullopt;
  }

  Outcome Transfer(int64_t resume_from) {
    resume_from_ = bean_.size >= 1 ? resume_from : 0;
    Engine::HttpRequest request{
        .url = bean_.url, .range_start = resume_from_, .stall_timeout = kAnswerTimeout};
    Engine::HttpTransfer transfer(session_, std::move(request),
                                  [this](ByteView bytes) { Receive(bytes); });
    transfer_ = &transfer;
    double last_read = Engine::RealTime();
    int64_t received = 0;
    while (!transfer.IsDone()) {
      if (run_.IsStopped()) {
        Log::i("线程{}已被停止。", worker_);
        return Outcome::Stopped;
      }
      session_.Pump();
      const double now = Engine::RealTime();
      if (const int64_t total = transfer.ReceivedBytes();
          transfer.Status() == 0 || total != received) {
        received = total;
        last_read = now;
      } else if (now - last_read >= kReadTimeout && !transfer.IsDone()) {
        error_ = "Read timeout";
        return Outcome::NetworkError;
      }
      if (!transfer.IsDone()) session_.Wait(kIdleWait);
    }
    file_.reset();
    if (run_.IsStopped()) return Outcome::Stopped;
    error_ = transfer.ErrorText();
    switch (transfer.Result()) {
      case Engine::HttpResult::Success:
        return Verify();
      case Engine::HttpResult::DataError:
        return overrun_ ? Verify() : Outcome::OtherError;
      default:
        return Outcome::NetworkError;
    }
  }

  // Inside the session's pump: writes the bytes at the end of the partial file, and starts it
  // afresh when a resume is answered with the whole file.
  void Receive(ByteView bytes) {
    if (std::exchange(first_bytes_, false) && resume_from_ > 0 && transfer_->Status() != 206) {
      file_.emplace(partial_, File::Mode::Write);
      digest_ = Digest(Digest::Kind::Md5);
      task_.ReduceDownloadSize(counted_);
      counted_ = 0;
    }
    if (bean_.size >= 1 && counted_ + static_cast<int64_t>(bytes.size()) > bean_.size) {
      bytes = bytes.first(static_cast<size_t>(bean_.size - counted_));
      overrun_ = true;
    }
    file_->Write(bytes);
    digest_.Add(bytes);
    counted_ += static_cast<int64_t>(bytes.size());
    task_.AddDownloadSize(static_cast<int64_t>(bytes.size()));
    if (overrun_) throw FormatError("{} is longer than its listed size", bean_.url);
  }

  Outcome Verify() {
    try {
      if (overrun_ || digest_.FinishHex() != md5_) throw FormatError("{} MD5不正确", partial_);
      return Finish();
    } catch (const std::exception& error) {
      error_ = error.what();
      return Outcome::BadFile;
    }
  }

  Outcome Finish() {
    DownloadManager::TagFileSuc(partial_, bean_);
    std::vector<DownloadBean> entries{bean_};
    for (const DownloadBean& duplicate : job_.duplicates) {
      // Listed again, so counted again.
      task_.AddDownloadSize(duplicate.size);
      entries.push_back(duplicate);
    }
    task_.AddFileCount(entries);
    return Outcome::Finished;
  }

  void RetryOrFail(std::string message) {
    if (job_.bean.retryCount < 1) {
      task_.ReduceDownloadSize(counted_);
      task_.Fail(std::move(message));
      return run_.Stop();
    }
    --job_.bean.retryCount;
    GiveBack();
  }

  // The file goes to the back of the queue; what this attempt counted is counted again by the
  // next one.
  void GiveBack() {
    task_.ReduceDownloadSize(counted_);
    run_.Put(std::move(job_));
  }

  DownloadRun& run_;
  DownloadTask& task_;
  Engine::HttpSession& session_;
  std::string_view worker_;
  DownloadJob job_;
  const DownloadBean& bean_;
  const std::string partial_;
  const std::string md5_;
  Digest digest_{Digest::Kind::Md5};
  std::optional<File> file_;
  const Engine::HttpTransfer* transfer_ = nullptr;
  int64_t resume_from_ = 0;
  int64_t counted_ = 0;  // what this attempt added to the task's downloaded size
  bool first_bytes_ = true;
  bool overrun_ = false;
  std::string error_;
};

}  // namespace

void FetchFile(DownloadRun& run, Engine::HttpSession& session, std::string_view worker,
               DownloadJob job) {
  const bool settled =
      Engine::LogErrors([&] { FileFetch(run, session, worker, std::move(job)).Run(); });
  if (!settled) {
    run.task->Fail("download worker failed");
    run.Stop();
  }
}

}  // namespace Pexa::PexaSpace
