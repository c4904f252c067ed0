// The listener interfaces of the four update engines, and the fan-out that each engine uses to
// hand its reports to the listeners that the game or the SDK registered.
//
// Sizes are bytes, counts are files, speed is bytes per second as the downloader measures it. A
// hot version is none where no update information has selected one. Main thread.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/foundation/log.h"

namespace Pexa::PexaSpace {

// What both generations of hot update report alike.
class GamePatchReports {
 public:
  virtual ~GamePatchReports() = default;
  // The files to fetch are known, or there is nothing to fetch.
  virtual void OnGetGamePatchInfoSuc(const std::optional<std::string>& hotVer,
                                     const std::string& path, int64_t totalSize, int64_t totalCount,
                                     int64_t CDNLength, int64_t currCDN) = 0;
  virtual void OnGetGamePatchDownloadListFail(const std::string& msg) = 0;
  // The update information failed, or a start was refused.
  virtual void OnGetGamePatchInfoFail(const std::string& msg) = 0;
  virtual void OnDownloadGamePatchSuc(const std::optional<std::string>& hotVer,
                                      const std::string& path) = 0;
  virtual void OnDownloadGamePatchFail(const std::string& msg) = 0;
};

// The hot update of the first list generation.
class GamePatchListener : public GamePatchReports {
 public:
  virtual void OnDownloadGamePatching(const std::optional<std::string>& hotVer,
                                      int64_t downloadSize, int64_t totalSize,
                                      int64_t downloadCount, int64_t totalCount, int64_t speed) = 0;
};

// The hot update of the second list generation: the same reports, its progress spelled apart.
class GamePatchListener2 : public GamePatchReports {
 public:
  virtual void OnDownloadgamePatching(const std::optional<std::string>& hotVer,
                                      int64_t downloadSize, int64_t totalSize,
                                      int64_t downloadCount, int64_t totalCount, int64_t speed) = 0;
};

// The resource packages: their information, download and extraction.
class GameZipListener {
 public:
  virtual ~GameZipListener() = default;
  virtual void OnGameZipGetInfoSuc(const std::string& path, int64_t totalSize,
                                   int64_t totalCount) = 0;
  virtual void OnGameZipGetInfoFail(const std::string& msg) = 0;
  virtual void OnGameZipDownloadListFail(const std::string& msg) = 0;
  virtual void OnGameZipDownloadSuc(const std::string& path) = 0;
  virtual void OnGameZipDownloading(int64_t downloadSize, int64_t totalSize, int64_t downloadCount,
                                    int64_t totalCount, int64_t speed) = 0;
  virtual void OnGameZipDownloadFail(const std::string& msg) = 0;
  virtual void OnResStartDecompress() = 0;
  virtual void OnResDecompressIng(int64_t decomSize, int64_t totalSize) = 0;
  virtual void OnResDecompressSuc(const std::string& path) = 0;
  virtual void OnResDecompressFail(const std::string& msg) = 0;
};

// The directory download.
class GameDownloadListener {
 public:
  virtual ~GameDownloadListener() = default;
  virtual void OnGetDownloadInfoSuc(const std::string& path, int64_t totalSize,
                                    int64_t totalCount) = 0;
  virtual void OnGetDownloadListFail(const std::string& msg) = 0;
  virtual void OnGetDownloadInfoFail(const std::string& msg) = 0;
  virtual void OnDownloadSuc(const std::string& path) = 0;
  virtual void OnDownloading(int64_t downloadSize, int64_t totalSize, int64_t downloadCount,
                             int64_t totalCount, int64_t speed) = 0;
  virtual void OnDownloadFail(const std::string& msg) = 0;
};

// An engine's listeners and its reporter. The engine implements its own listener interface by
// fanning each report out to the listeners, and reports every step through the reporter, which is
// the engine itself once a listener has been set; before that, reports are dropped. The engine
// keeps each listener it is given for the rest of the process.
template <class Listener>
class ListenerFanOut {
 public:
  explicit ListenerFanOut(Listener& engine) : engine_(engine) {}

  // Arms the reporter and appends the listener unless it is listed already.
  void SetListener(std::shared_ptr<Listener> listener) {
    interceptor_ = &engine_;
    if (std::ranges::find(listeners_, listener) == listeners_.end()) {
      listeners_.push_back(std::move(listener));
    }
  }

  // Drops the listener; the reporter stays armed.
  void RemoveListener(const std::shared_ptr<Listener>& listener) {
    std::erase(listeners_, listener);
  }

  // Calls the operation on the reporter, when there is one.
  template <class Interface, class... Params, class... Args>
    requires std::derived_from<Listener, Interface>
  void Report(void (Interface::*operation)(Params...), Args&&... args) const {
    if (interceptor_) (interceptor_->*operation)(std::forward<Args>(args)...);
  }

  // Calls the operation on every listener in the order they were set, skipping empty ones. A
  // listener may set another while this runs; a listener that throws stops the fan-out.
  template <class Interface, class... Params, class... Args>
    requires std::derived_from<Listener, Interface>
  void Fan(void (Interface::*operation)(Params...), const Args&... args) const {
    const std::vector<std::shared_ptr<Listener>> listeners = listeners_;
    for (const std::shared_ptr<Listener>& listener : listeners) {
      if (listener) ((*listener).*operation)(args...);
    }
  }

 private:
  Listener& engine_;
  Listener* interceptor_ = nullptr;
  std::vector<std::shared_ptr<Listener>> listeners_;
};

// Counts an engine's requests, so that a callback of a request that a newer one has replaced does
// nothing: a late answer neither reports nor changes what the newer request computes.
class LatestRun {
 public:
  // Begins a new request; every callback guarded so far goes quiet.
  void Begin() { ++current_; }

  // The callback, to run only while no newer request has begun. The guard must outlive it.
  template <class Callback>
  auto Guard(Callback callback) const {
    return [this, run = current_, callback = std::move(callback)](auto&&... args) {
      if (run == current_) callback(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  uint64_t current_ = 0;
};

// What both hot-update engines share: their listeners, and the fan-out of the reports that both
// generations make alike. The engine adds the fan-out of its progress.
template <class Listener>
class GamePatchEngine : public Listener {
 public:
  void SetListener(std::shared_ptr<Listener> listener) {
    listeners.SetListener(std::move(listener));
  }
  void RemoveListener(const std::shared_ptr<Listener>& listener) {
    listeners.RemoveListener(listener);
  }

  void OnGetGamePatchInfoSuc(const std::optional<std::string>& hotVer, const std::string& path,
                             int64_t totalSize, int64_t totalCount, int64_t CDNLength,
                             int64_t currCDN) override {
    listeners.Fan(&Listener::OnGetGamePatchInfoSuc, hotVer, path, totalSize, totalCount, CDNLength,
                  currCDN);
  }
  void OnGetGamePatchDownloadListFail(const std::string& msg) override {
    listeners.Fan(&Listener::OnGetGamePatchDownloadListFail, msg);
  }
  // Logs the message as a warning first.
  void OnGetGamePatchInfoFail(const std::string& msg) override;
  void OnDownloadGamePatchSuc(const std::optional<std::string>& hotVer,
                              const std::string& path) override {
    listeners.Fan(&Listener::OnDownloadGamePatchSuc, hotVer, path);
  }
  void OnDownloadGamePatchFail(const std::string& msg) override {
    listeners.Fan(&Listener::OnDownloadGamePatchFail, msg);
  }

 protected:
  ListenerFanOut<Listener> listeners{*this};
};

template <class Listener>
void GamePatchEngine<Listener>::OnGetGamePatchInfoFail(const std::string& msg) {
  Log::w(msg);
  listeners.Fan(&Listener::OnGetGamePatchInfoFail, msg);
}

}  // namespace Pexa::PexaSpace
