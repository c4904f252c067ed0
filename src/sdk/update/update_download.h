// What the update engines share about fetching files: the hand-over of a file list to the HTTP
// component's multi-file download, and the removal of their folders. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/foundation/download_task.h"

namespace Pexa::PexaSpace {

struct DownloadCallbacks {
  DownloadTask::OnDownloadSuc onSuc;
  DownloadTask::OnDownloadIng onIng;
  DownloadTask::OnDownloadError onError;
  DownloadTask::OnDownloadFileSuc onFile;  // may be empty
};

// The sum of the listed sizes of the files.
int64_t TotalSize(const std::vector<DownloadBean>& beans);

// What every engine answers when the HTTP component refuses its download.
inline constexpr std::string_view kDownloadRefused = "当前已有下载任务，本次下载无效!";

// Starts a download of the files into `saveDir` with so many workers. Returns false, and no
// callback ever runs, when the HTTP component refuses it because another download runs.
bool StartDownloadTask(const std::string& saveDir, std::vector<DownloadBean> beans,
                       DownloadCallbacks callbacks, int32_t workers);

// Deletes a folder with all it holds. A folder that is not there is no error; one that cannot
// be deleted whole is logged. Never throws.
void RemoveFolder(const std::string& folder);

}  // namespace Pexa::PexaSpace
