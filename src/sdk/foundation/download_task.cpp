/*
 * Keeps the progress, outcome and finished files of one download behind the mutex obj, so that
 * workers can change them while another thread polls. Workers add and take back bytes, count files
 * and network errors, and set the flags. The poll stores the size and time it last reported, and
 * both NeedCallback and GetSpeed measure from these. Finished beans wait in downSuccessList until
 * operationFinishFile takes them out and runs the callback. No method calls another locking one
 * while it holds obj, since std::mutex is not recursive.
 */
#include "sdk/foundation/download_task.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include <fmt/format.h>

#include "base/numbers.h"
#include "engine/console.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/record_store.h"

namespace Pexa::PexaSpace {
namespace {

constexpr int64_t kCallbackMilliseconds = 1000;
// A share of totalSize: with 100,000,000 bytes in all, about 50,000 new ones make a report due.
constexpr double kCallbackShare = 0.0005;

int64_t SumOfSizes(const std::vector<DownloadBean>& beans) {
  // The int64_t start value makes the whole sum 64 bits wide. A target listed twice adds its size
  // twice, which matches the worker's Finish.
  return std::accumulate(beans.begin(), beans.end(), int64_t{0},
                         [](int64_t sum, const DownloadBean& bean) { return sum + bean.size; });
}

}  // namespace

std::string DownloadBean::ToString() const {
  return fmt::format("DownloadBean{{url='{}', localPath='{}', md5='{}', name='{}', size={}}}", url,
                     localPath, md5, name, size);
}

// The parameters shadow the members, and the list parameter has been moved from by the time the
// totals are taken, hence this->downloadBeanList. The member must stay declared before totalSize
// and totalCount, because members are initialized in declaration order.
DownloadTask::DownloadTask(std::string taskId, std::string saveDir,
                           std::vector<DownloadBean> downloadBeanList, OnDownloadSuc onDownloadSuc,
                           OnDownloadIng onDownloadIng, OnDownloadError onDownloadError,
                           OnDownloadFileSuc onDownloadFileSuc, int32_t maxThreadCount)
    : taskId(std::move(taskId)),
      onDownloadSuc(std::move(onDownloadSuc)),
      onDownloadIng(std::move(onDownloadIng)),
      onDownloadError(std::move(onDownloadError)),
      onDownloadFileSuc(std::move(onDownloadFileSuc)),
      downloadBeanList(std::move(downloadBeanList)),
      maxThreadCount(std::max(maxThreadCount, 1)),
      saveDir(std::move(saveDir)),
      totalSize(SumOfSizes(this->downloadBeanList)),
      totalCount(static_cast<int32_t>(this->downloadBeanList.size())) {}

void DownloadTask::SetSuc(bool state) {
  Locked([&] { isSuc = state; });
}

void DownloadTask::SetCallbacked() {
  Locked([&] { callbacked = true; });
}

bool DownloadTask::IsSuc() const {
  return Locked([&] { return isSuc; });
}

bool DownloadTask::IsError() const {
  return Locked([&] { return isError; });
}

bool DownloadTask::IsStop() const {
  return Locked([&] { return isStop; });
}

std::string DownloadTask::GetMsg() const {
  // The copy is made while the lock is held, so a later Fail cannot change the text under the
  // reader.
  return Locked([&] { return msg; });
}

bool DownloadTask::IsCallbacked() const {
  return Locked([&] { return callbacked; });
}

void DownloadTask::SetDownloadType(int32_t type) {
  Locked([&] { downloadType = type; });
}

int32_t DownloadTask::GetDownloadType() const {
  return Locked([&] { return downloadType; });
}

void DownloadTask::Fail(std::string text) {
  const std::scoped_lock lock(obj);
  isError = true;
  // A later failure replaces the text of an earlier one.
  msg = std::move(text);
  isStop = true;
}

void DownloadTask::AddFileCount(int32_t count, const DownloadBean* bean) {
  const std::scoped_lock lock(obj);
  downloadedCount += count;
  if (downloadedCount >= totalCount) isSuc = true;
  if (bean) downSuccessList.push_back(*bean);
}

void DownloadTask::AddFileCount(std::span<const DownloadBean> beans) {
  const std::scoped_lock lock(obj);
  downloadedCount += static_cast<int32_t>(beans.size());
  // With three entries of which two share a path, one job brings 1 and the other 2, and 1 + 2
  // reaches totalCount.
  if (downloadedCount >= totalCount) isSuc = true;
  downSuccessList.insert(downSuccessList.end(), beans.begin(), beans.end());
}

void DownloadTask::AddDownloadSize(int64_t size) {
  // Also takes bytes resumed from disk and the sizes of duplicates, not just bytes received now.
  Locked([&] { downloadedSize += size; });
}

void DownloadTask::ReduceDownloadSize(int64_t size) {
  Locked([&] { downloadedSize = std::max<int64_t>(downloadedSize - size, 0); });
}

void DownloadTask::AddWebExceptionCount(int32_t count) {
  Locked([&] { webExceptionCount += count; });
}

bool DownloadTask::CountWebException() {
  const std::scoped_lock lock(obj);
  // The 30th error still returns false and the worker requeues its file. Once the limit is passed,
  // further calls return true as well, so other workers stop too.
  if (++webExceptionCount <= kMaxWebExceptions) return false;
  isError = true;
  msg = "网络异常";
  isStop = true;
  return true;
}

bool DownloadTask::IsWebException() const {
  return Locked([&] { return webExceptionCount > kMaxWebExceptions; });
}

int64_t DownloadTask::GetDownloadedSize() const {
  // The cap applies to the returned value only; the stored count may run past totalSize.
  return Locked([&] { return std::min(downloadedSize, totalSize); });
}

int64_t DownloadTask::GetDownloadCount() const {
  return Locked([&] { return downloadedCount; });
}

int64_t DownloadTask::GetTotalCount() const { return totalCount; }

int64_t DownloadTask::GetLastCallbackSize() const {
  return Locked([&] { return lastCallbackSize; });
}

void DownloadTask::SetLastCallbackSize(int64_t size) {
  Locked([&] { lastCallbackSize = size; });
}

int64_t DownloadTask::GetLastCallbackTimeStamp() const {
  return Locked([&] { return lastCallbackTimeStamp; });
}

void DownloadTask::SetLastCallbackTimeStamp(int64_t time) {
  Locked([&] { lastCallbackTimeStamp = time; });
}

bool DownloadTask::NeedCallback() const {
  const std::scoped_lock lock(obj);
  // Negative when a retry took back more than has arrived since the last report; then only the
  // elapsed time can make one due.
  const int64_t arrived = downloadedSize - lastCallbackSize;
  if (totalSize == 0
          ? arrived > 0
          : static_cast<float>(arrived) / static_cast<float>(totalSize) > kCallbackShare) {
    return true;
  }
  return PexaUtils::GetTimestamp() - lastCallbackTimeStamp > kCallbackMilliseconds;
}

// Call it before the last callback size and time are updated, or the sample loses its interval.
// For example, 500,000 bytes in 250 ms give 500,000 / 0.25 = 2,000,000.
int64_t DownloadTask::GetSpeed() {
  const int64_t now = PexaUtils::GetTimestamp();
  const std::scoped_lock lock(obj);
  if (now != lastCallbackTimeStamp) {
    const float seconds = static_cast<float>(now - lastCallbackTimeStamp) / 1000.0F;
    const float sample = static_cast<float>(downloadedSize - lastCallbackSize) / seconds;
    // The oldest sample leaves first, so the mean follows recent speed.
    if (speeds.size() >= kMaxSpeedSamples) speeds.pop_back();
    speeds.push_front(Truncate<int64_t>(sample));
  }
  if (speeds.empty()) return 0;
  // The samples are far below the limits, so their sum cannot overflow.
  return std::accumulate(speeds.begin(), speeds.end(), int64_t{0}) /
         static_cast<int64_t>(speeds.size());
}

bool DownloadTask::isHaveFinishFileOperation() const {
  return Locked([&] { return !downSuccessList.empty(); });
}

void DownloadTask::operationFinishFile() {
  if (!onDownloadFileSuc) return;
  std::deque<DownloadBean> finished;
  {
    const std::scoped_lock lock(obj);
    // Swapping under the lock lets the callbacks run without it: they may call the task's own
    // methods, and files that finish meanwhile land in the emptied list for the next call.
    finished.swap(downSuccessList);
  }
  // The callbacks record the files; one transaction holds them all.
  const RecordBatch batch;
  for (auto bean = finished.rbegin(); bean != finished.rend(); ++bean) {
    Engine::LogErrors([&] { onDownloadFileSuc(*bean); });
  }
}

}  // namespace Pexa::PexaSpace
