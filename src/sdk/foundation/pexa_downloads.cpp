// The HTTP component's registry of the running multi-file download, and the per-frame poll that
// turns the download workers' progress into callbacks on the main thread.
#include <algorithm>
#include <exception>

#include "sdk/foundation/download_manager.h"
#include "sdk/foundation/download_task.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network.h"
#include "sdk/foundation/pexa_utils.h"

namespace Pexa::PexaSpace {
namespace {

// Runs a callback of a download, which may be absent; what it throws is logged.
template <class Callback, class... Args>
void Report(const Callback& callback, const Args&... args) {
  if (!callback) return;
  try {
    callback(args...);
  } catch (const std::exception& error) {
    Log::e("a download's callback failed: {}", error.what());
  } catch (...) {
    Log::e("a download's callback threw an unknown exception");
  }
}

}  // namespace

bool PexaNetwork::MultiDownload(std::shared_ptr<DownloadTask> downloadTask) {
  if (!downloadTask) return false;
  std::erase_if(downloadTasks, [](const Registration& registered) {
    return !registered.second || registered.second->IsCallbacked();
  });
  if (!downloadTasks.empty()) {
    Log::e("当前已有下载任务，本次下载无效!");
    return false;
  }
  auto manager = std::make_shared<DownloadManager>();
  manager->Download(downloadTask);
  downloadTasks.emplace_back(std::move(manager), downloadTask);
  Report(downloadTask->onDownloadIng, int64_t{0}, downloadTask->GetTotalSize(), int64_t{0},
         downloadTask->GetTotalCount(), int64_t{0});
  return true;
}

void PexaNetwork::OnUpdate() {
  delList.clear();
  // A callback may start another download, which changes the registry.
  for (const auto& [manager, task] : std::vector(downloadTasks)) {
    if (task && !task->IsCallbacked() && Poll(*task)) delList.push_back(manager);
  }
  std::erase_if(downloadTasks, [this](const Registration& registered) {
    return std::ranges::find(delList, registered.first) != delList.end();
  });
}

bool PexaNetwork::Poll(DownloadTask& task) {
  if (task.isHaveFinishFileOperation()) task.operationFinishFile();
  const bool succeeded = task.IsSuc();
  if (succeeded || task.IsError() || task.IsWebException()) {
    // Files can finish right up to the end: each is reported before the final callback.
    if (task.isHaveFinishFileOperation()) task.operationFinishFile();
    if (succeeded) {
      Log::i("下载成功");
      Report(task.onDownloadSuc, task.GetSaveDir());
    } else {
      Log::i("下载出错");
      Report(task.onDownloadError, task.GetMsg());
    }
    task.SetCallbacked();
    return true;
  }
  const int64_t size = task.GetDownloadedSize();
  if (task.NeedCallback()) {
    const int64_t speed = std::max<int64_t>(task.GetSpeed(), 0);
    Report(task.onDownloadIng, size, task.GetTotalSize(), task.GetDownloadCount(),
           task.GetTotalCount(), speed);
    task.SetLastCallbackSize(size);
    task.SetLastCallbackTimeStamp(PexaUtils::GetTimestamp());
  }
  return false;
}

void PexaNetwork::OnDestroy() {
  delList.clear();
  for (const auto& [manager, task] : downloadTasks) {
    manager->StopDownload();
    delList.push_back(manager);
  }
  downloadTasks.clear();
}

}  // namespace Pexa::PexaSpace
