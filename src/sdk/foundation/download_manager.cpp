#include "sdk/foundation/download_manager.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <map>
#include <system_error>
#include <thread>

#include "base/error.h"
#include "base/files.h"
#include "base/raii.h"
#include "engine/console.h"
#include "engine/http.h"
#include "engine/java.h"
#include "engine/run_state.h"
#include "engine/runtime.h"
#include "sdk/foundation/download_run.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/sdk_context.h"

namespace Pexa::PexaSpace {
namespace {

// Every download worker of the process. A worker starts fetching only when every worker of an
// earlier run has ended, so that two runs never write the same partial file.
class Workers {
 public:
  static Workers& Get() {
    static Workers workers;
    return workers;
  }

  Workers() = default;
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  ~Workers() { StopAndJoinAll(); }

  uint64_t NextOrder() {
    const std::scoped_lock lock(mutex_);
    return ++last_order_;
  }

  // Starts the workers of a run. Main thread.
  void Start(const std::shared_ptr<DownloadRun>& run, int32_t count) {
    const std::scoped_lock lock(mutex_);
    ReapEnded();
    if (!joins_at_shutdown_) {
      Engine::AtShutdown([] { Get().StopAndJoinAll(); });
      joins_at_shutdown_ = true;
    }
    for (int32_t i = 0; i < count; ++i) {
      Worker& worker = workers_.emplace_back(run);
      try {
        worker.thread = std::thread(&Workers::Work, this, run, fmt::format("Thread-{}", i));
      } catch (const std::system_error& error) {
        // The workers that did start fetch every file; without any the task fails here.
        workers_.pop_back();
        Log::e("cannot start a download worker: {}", error.what());
        if (i == 0) {
          run->task->Fail(error.what());
          run->Stop();
        }
        return;
      }
    }
  }

  // Wakes the workers that wait for earlier runs, for instance because their own stopped.
  void Notify() { changed_.notify_all(); }

  // Stops every run and joins every worker. Main thread, or the end of the process.
  void StopAndJoinAll() {
    std::list<Worker> all;
    {
      const std::scoped_lock lock(mutex_);
      for (Worker& worker : workers_) worker.run->Stop();
      all.swap(workers_);
      joins_at_shutdown_ = false;
    }
    changed_.notify_all();
    for (Worker& worker : all) worker.thread.join();
  }

 private:
  struct Worker {
    explicit Worker(std::shared_ptr<DownloadRun> run) : run(std::move(run)) {}

    std::shared_ptr<DownloadRun> run;
    std::thread thread;
    bool ended = false;
  };

  void Work(const std::shared_ptr<DownloadRun>& run, const std::string& name) {
    Engine::LogErrors([&] {
      if (CurrentSdkContext()->IsDebug() && Engine::HasJava()) Engine::Java().AttachThread();
    });
    if (AwaitEarlierRuns(*run)) {
      try {
        Engine::HttpSession session;
        run->Attach(session);
        const ScopeExit detach([&] { run->Detach(session); });
        while (!run->IsStopped()) {
          std::optional<DownloadJob> job = run->Take();
          if (!job) break;
          FetchFile(*run, session, name, std::move(*job));
        }
      } catch (const std::exception& error) {
        // Without a session no file of this worker can be fetched, and no other worker may be
        // left to take them; the task must still end.
        Log::e("{} {}", name, error.what());
        run->task->Fail(error.what());
        run->Stop();
      }
    }
    const std::scoped_lock lock(mutex_);
    for (Worker& worker : workers_) {
      if (worker.thread.get_id() == std::this_thread::get_id()) worker.ended = true;
    }
    changed_.notify_all();
  }

  // Returns whether the run may go on: false when it stopped while waiting.
  bool AwaitEarlierRuns(const DownloadRun& run) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
      return run.IsStopped() || std::ranges::none_of(workers_, [&](const Worker& worker) {
               return !worker.ended && worker.run->order < run.order;
             });
    });
    return !run.IsStopped();
  }

  // Joins the workers that have ended. Caller holds mutex_.
  void ReapEnded() {
    for (auto worker = workers_.begin(); worker != workers_.end();) {
      if (worker->ended) {
        worker->thread.join();
        worker = workers_.erase(worker);
      } else {
        ++worker;
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::list<Worker> workers_;  // guarded by mutex_, like the rest
  uint64_t last_order_ = 0;
  bool joins_at_shutdown_ = false;
};

// The list as jobs in list order, each target path once.
std::deque<DownloadJob> JobsOf(const std::vector<DownloadBean>& beans) {
  std::deque<DownloadJob> jobs;
  std::map<std::string_view, size_t> by_path;
  for (const DownloadBean& bean : beans) {
    const auto [found, added] = by_path.try_emplace(bean.localPath, jobs.size());
    if (added) {
      jobs.push_back({bean, {}});
    } else {
      Log::e(bean.localPath + " 文件已存在列表中");
      jobs[found->second].duplicates.push_back(bean);
    }
  }
  return jobs;
}

}  // namespace

std::optional<DownloadJob> DownloadRun::Take() {
  const std::scoped_lock lock(mutex_);
  if (queue_.empty()) return std::nullopt;
  DownloadJob job = std::move(queue_.front());
  queue_.pop_front();
  return job;
}

void DownloadRun::Put(DownloadJob job) {
  const std::scoped_lock lock(mutex_);
  if (!stopped_) queue_.push_back(std::move(job));
}

void DownloadRun::Stop() {
  {
    const std::scoped_lock lock(mutex_);
    stopped_ = true;
    queue_.clear();
    for (Engine::HttpSession* session : sessions_) session->Wake();
  }
}

void DownloadRun::Attach(Engine::HttpSession& session) {
  const std::scoped_lock lock(mutex_);
  sessions_.push_back(&session);
}

void DownloadRun::Detach(Engine::HttpSession& session) {
  const std::scoped_lock lock(mutex_);
  std::erase(sessions_, &session);
}

DownloadManager::DownloadManager() = default;

DownloadManager::~DownloadManager() { StopDownload(); }

DownloadManager& DownloadManager::Instance() {
  static Engine::PerRun<DownloadManager> instance;
  return *instance;
}

std::shared_ptr<DownloadTask> DownloadManager::GetTask() const {
  return run_ ? run_->task : nullptr;
}

void DownloadManager::Download(std::shared_ptr<DownloadTask> task) {
  if (!task) {
    Log::e("任务为空！");
    return;
  }
  if (task->downloadBeanList.empty()) {
    Engine::Console::Log("没有需要下载的文件。");
    task->SetSuc(true);
    return;
  }
  if (!Engine::IsRunning()) throw StateError("downloads need a running engine");
  StopDownload();
  std::deque<DownloadJob> jobs = JobsOf(task->downloadBeanList);
  // More workers than files would end at once.
  const auto count = static_cast<int32_t>(std::min<size_t>(task->GetMaxThreadCount(), jobs.size()));
  run_ =
      std::make_shared<DownloadRun>(std::move(task), std::move(jobs), Workers::Get().NextOrder());
  Workers::Get().Start(run_, count);
}

void DownloadManager::StopDownload() {
  if (!run_) return;
  run_->Stop();
  Workers::Get().Notify();
}

bool DownloadManager::isStoped() const { return run_ && run_->IsStopped(); }

void DownloadManager::TagFileSuc(const std::string& savePath, const DownloadBean& bean) {
  CommitFile(savePath, bean.localPath);
}

}  // namespace Pexa::PexaSpace
