// One multi-file download: the files to fetch, the four callbacks, and the counters and flags
// that the download workers change while the main thread polls them.
//
// Threads: the task is made on the main thread and handed to DownloadManager::Download. From then
// on the workers change it through the locked operations below, and the HTTP component's
// per-frame poll reads it through the same operations on the main thread and runs the callbacks
// there; no worker ever runs a callback or waits for the main thread. A poll goes like this:
//
//   if (task.isHaveFinishFileOperation()) task.operationFinishFile();
//   if (task.IsSuc()) { task.operationFinishFile(); onDownloadSuc(saveDir); task.SetCallbacked(); }
//   else if (task.IsError() || task.IsWebException()) {
//     task.operationFinishFile(); onDownloadError(task.GetMsg()); task.SetCallbacked(); }
//   else if (task.NeedCallback()) { ...onDownloadIng...; SetLastCallbackSize; SetLastCallback... }
//
// Files can still finish while a task fails, so draining the finished files again right before
// either final callback reports every file that reached its target.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace Pexa::PexaSpace {

// One file to fetch. A plain value: the task and its workers keep copies of their own.
struct DownloadBean {
  static constexpr int32_t kDefaultRetryCount = 3;

  DownloadBean(std::string url, std::string localPath, std::string md5, std::string name,
               int64_t size, int32_t retryCount = kDefaultRetryCount)
      : localPath(std::move(localPath)),
        url(std::move(url)),
        md5(std::move(md5)),
        name(std::move(name)),
        size(size),
        retryCount(retryCount) {}

  // "DownloadBean{url='U', localPath='P', md5='M', name='N', size=S}"
  std::string ToString() const;

  std::string localPath;  // the target file
  std::string url;        // http or https
  std::string md5;        // of the whole file, hexadecimal in either case
  std::string name;       // the file's name in its list
  int64_t size;           // bytes; below 1 when the list gives none
  int32_t retryCount;     // tries left after failures other than network errors
};

class DownloadTask {
 public:
  using OnDownloadSuc = std::function<void(const std::string& filePath)>;
  using OnDownloadIng =
      std::function<void(int64_t downloadedSize, int64_t totalSize, int64_t downloadCount,
                         int64_t totalCount, int64_t speed)>;
  using OnDownloadError = std::function<void(const std::string& msg)>;
  using OnDownloadFileSuc = std::function<void(const DownloadBean& bean)>;

  // More than this many network errors fail the whole task.
  static constexpr int32_t kMaxWebExceptions = 30;
  static constexpr size_t kMaxSpeedSamples = 100;

  // A worker count below 1 means 1. `onDownloadFileSuc` may be empty.
  DownloadTask(std::string taskId, std::string saveDir, std::vector<DownloadBean> downloadBeanList,
               OnDownloadSuc onDownloadSuc, OnDownloadIng onDownloadIng,
               OnDownloadError onDownloadError, OnDownloadFileSuc onDownloadFileSuc,
               int32_t maxThreadCount);
  DownloadTask(const DownloadTask&) = delete;
  DownloadTask& operator=(const DownloadTask&) = delete;

  // What never changes after construction; read without the lock.
  const std::string& GetSaveDir() const { return saveDir; }
  int32_t GetMaxThreadCount() const { return maxThreadCount; }
  int64_t GetTotalSize() const { return totalSize; }

  // The rest takes the task's lock for its whole body. Any thread.

  void SetSuc(bool state);
  void SetCallbacked();
  bool IsSuc() const;
  bool IsError() const;
  bool IsStop() const;
  std::string GetMsg() const;
  bool IsCallbacked() const;
  void SetDownloadType(int32_t type);
  int32_t GetDownloadType() const;

  // Fails the task, the one way a task fails: error, message and stop in one hold of the lock, so
  // that the poll never sees the failure without its message.
  void Fail(std::string msg);

  // Counts finished files; the last one makes the task succeed in the same hold of the lock in
  // which its entry joins the finished files. A bean of none is counted but not reported.
  void AddFileCount(int32_t count, const DownloadBean* bean);
  // Counts each entry as one finished file and reports it, in one hold of the lock.
  void AddFileCount(std::span<const DownloadBean> beans);

  void AddDownloadSize(int64_t size);
  // Never below 0.
  void ReduceDownloadSize(int64_t size);
  void AddWebExceptionCount(int32_t count);
  // Counts one network error; when that makes more than kMaxWebExceptions, the task fails with
  // "网络异常" in the same hold. Returns whether it failed.
  bool CountWebException();
  bool IsWebException() const;

  // Never more than the total size, whatever a server sends.
  int64_t GetDownloadedSize() const;
  int64_t GetDownloadCount() const;
  int64_t GetTotalCount() const;
  int64_t GetLastCallbackSize() const;
  void SetLastCallbackSize(int64_t size);
  int64_t GetLastCallbackTimeStamp() const;
  void SetLastCallbackTimeStamp(int64_t time);

  // Whether a progress report is due: more than 0.0005 of the total has arrived since the last
  // one (with a total of 0, any byte), or more than 1000 ms have passed.
  bool NeedCallback() const;
  // Takes a speed sample since the last progress report, in bytes per second, and answers the
  // mean of the last kMaxSpeedSamples. A sample over no time is skipped; with no sample the
  // mean is 0.
  int64_t GetSpeed();

  // Main thread, from the poll: hands each finished file to onDownloadFileSuc, newest first, all
  // of them in one record batch. Each file is handed over once: a callback that throws is
  // logged and the rest go on. Without onDownloadFileSuc the finished files stay listed.
  bool isHaveFinishFileOperation() const;
  void operationFinishFile();

  std::string taskId;  // the caller's name for the task; main thread
  const OnDownloadSuc onDownloadSuc;
  const OnDownloadIng onDownloadIng;
  const OnDownloadError onDownloadError;
  const OnDownloadFileSuc onDownloadFileSuc;
  const std::vector<DownloadBean> downloadBeanList;
  const int32_t maxThreadCount;
  const std::string saveDir;
  const int64_t totalSize;  // the sum of the listed sizes
  const int32_t totalCount;

 private:
  template <class Action>
  auto Locked(Action action) const {
    const std::scoped_lock lock(obj);
    return action();
  }

  mutable std::mutex obj;
  std::deque<DownloadBean> downSuccessList;  // guarded by obj, like everything below
  bool isStop = false;
  bool isSuc = false;
  bool isError = false;
  bool callbacked = false;
  std::string msg;
  int32_t downloadType = 0;
  std::deque<int64_t> speeds;  // newest first
  int64_t downloadedSize = 0;
  int64_t lastCallbackSize = 0;
  int64_t lastCallbackTimeStamp = 0;
  int32_t downloadedCount = 0;
  int32_t webExceptionCount = 0;
};

}  // namespace Pexa::PexaSpace
