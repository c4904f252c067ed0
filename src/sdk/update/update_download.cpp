#include "sdk/update/update_download.h"

#include <memory>
#include <system_error>
#include <utility>

#include "base/files.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network.h"

namespace Pexa::PexaSpace {

int64_t TotalSize(const std::vector<DownloadBean>& beans) {
  int64_t total = 0;
  for (const DownloadBean& bean : beans) total += bean.size;
  return total;
}

bool StartDownloadTask(const std::string& saveDir, std::vector<DownloadBean> beans,
                       DownloadCallbacks callbacks, int32_t workers) {
  return PexaNetwork::Instance().MultiDownload(std::make_shared<DownloadTask>(
      "", saveDir, std::move(beans), std::move(callbacks.onSuc), std::move(callbacks.onIng),
      std::move(callbacks.onError), std::move(callbacks.onFile), workers));
}

void RemoveFolder(const std::string& folder) {
  std::error_code error;
  fs::remove_all(folder, error);
  if (error) Log::e("cannot delete {}: {}", folder, error.message());
}

}  // namespace Pexa::PexaSpace
