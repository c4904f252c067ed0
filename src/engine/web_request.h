// Requests that a task waits for while the frames go on. Main thread.
//
//   WebRequest request(std::move(http_request));
//   const WebResponse response = co_await request;
#pragma once

#include <future>
#include <optional>
#include <string>

#include "base/files.h"
#include "engine/http.h"
#include "engine/task.h"

namespace Pexa::Engine {

// The most that an answer may put in memory; more is a DataError.
inline constexpr size_t kMaxBodyInMemory = size_t{256} << 20;

struct WebResponse {
  bool Succeeded() const { return result == HttpResult::Success; }

  HttpResult result = HttpResult::InProgress;
  int32_t status = 0;
  std::string body;  // of a success that went to memory
  std::string error;
};

// Sent when it is made, and abandoned when it is destroyed. It must not outlive the Runtime, which
// it cannot as a local of a task. The constructors throw as HttpTransfer's does.
class WebRequest {
 public:
  struct LocalFile {
    fs::path path;
  };

  // Waits for at least one frame, and hands over the response.
  class Completion final : public Wait {
   public:
    explicit Completion(WebRequest& request) : request_(request) {}
    bool IsOver() override { return request_.IsDone(); }
    WebResponse await_resume() { return std::move(request_.response_); }

   private:
    WebRequest& request_;
  };

  // Collects the body in memory.
  explicit WebRequest(HttpRequest request);

  // Writes the body to a file, whose folder is created. The file is replaced in one step, and only
  // on success; a failure to write is a DataError.
  WebRequest(HttpRequest request, fs::path target);

  // Reads a file. No address ever leads here: pass only paths that our own code has made.
  explicit WebRequest(const LocalFile& file);

  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  bool IsDone();
  // Complete once IsDone is true.
  const WebResponse& Response() const { return response_; }

  int64_t ReceivedBytes() const { return transfer_ ? transfer_->ReceivedBytes() : 0; }
  std::optional<int64_t> ContentLength() const;

  Completion operator co_await() { return Completion(*this); }

 private:
  File& PartialFile();
  void Finish(HttpResult result, std::string error);
  void PollCommit();

  WebResponse response_;
  fs::path target_;
  fs::path partial_path_;
  std::optional<File> partial_;
  std::future<void> commit_;
  std::optional<HttpTransfer> transfer_;
};

}  // namespace Pexa::Engine
