// Compares a file list with what is on disk. Main thread or a worker; touches only the files of
// the list.
#pragma once

#include <string>
#include <vector>

#include "sdk/foundation/download_task.h"

namespace Pexa::PexaSpace::DownloadUtil {

// The entries of `newList` that must be fetched, in its order. A target of another size than
// listed is deleted and fetched; a missing one is fetched, after its partial file is deleted when
// `listModify` says the list has changed or the partial file is longer than listed. Names that
// occur twice in a list are logged as warnings. `oldList` and `cacheDir` change nothing else.
std::vector<DownloadBean> GetNeedDownloadBeans(const std::vector<DownloadBean>& oldList,
                                               const std::vector<DownloadBean>& newList,
                                               bool listModify, const std::string& cacheDir);

}  // namespace Pexa::PexaSpace::DownloadUtil
