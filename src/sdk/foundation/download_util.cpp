#include "sdk/foundation/download_util.h"

#include <map>
#include <string_view>

#include "base/files.h"
#include "sdk/foundation/download_manager.h"
#include "sdk/foundation/log.h"

namespace Pexa::PexaSpace::DownloadUtil {
namespace {

void WarnOfRepeatedNames(const std::vector<DownloadBean>& list, std::string_view warning) {
  std::map<std::string_view, std::string_view> md5_by_name;
  for (const DownloadBean& bean : list) {
    if (!md5_by_name.try_emplace(bean.name, bean.md5).second) Log::w("{}{}", bean.name, warning);
  }
}

bool IsNeeded(const DownloadBean& bean, bool listModify) {
  if (const std::optional<int64_t> size = FileSize(bean.localPath)) {
    if (*size == bean.size) return false;
    RemoveFile(bean.localPath);
    return true;
  }
  const std::string partial = bean.localPath + std::string(DownloadManager::DownTempString);
  if (const std::optional<int64_t> size = FileSize(partial)) {
    if (listModify || *size > bean.size) RemoveFile(partial);
  }
  return true;
}

}  // namespace

std::vector<DownloadBean> GetNeedDownloadBeans(const std::vector<DownloadBean>& oldList,
                                               const std::vector<DownloadBean>& newList,
                                               bool listModify, const std::string& /*cacheDir*/) {
  WarnOfRepeatedNames(oldList, "在oldList中重复了！");
  WarnOfRepeatedNames(newList, "在newList中重复了！");
  std::vector<DownloadBean> needed;
  for (const DownloadBean& bean : newList) {
    if (IsNeeded(bean, listModify)) needed.push_back(bean);
  }
  return needed;
}

}  // namespace Pexa::PexaSpace::DownloadUtil
