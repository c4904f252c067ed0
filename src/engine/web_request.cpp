#include "engine/web_request.h"

#include <algorithm>

#include "base/error.h"
#include "engine/runtime_state.h"

namespace Pexa::Engine {
namespace {

// The partial files of the requests that exist now.
std::vector<fs::path> claimed_partials;

// Two requests for one target each need a file of their own. Taking the first free number means
// that what a killed run left behind is overwritten, not piled up.
fs::path ClaimPartial(const fs::path& target) {
  for (int number = 0;; ++number) {
    const fs::path path = fs::path(target) += fmt::format(".receiving{}", number);
    if (std::ranges::count(claimed_partials, path) == 0) return claimed_partials.emplace_back(path);
  }
}

}  // namespace

WebRequest::WebRequest(HttpRequest request) {
  transfer_.emplace(State().http, std::move(request), [this](ByteView block) {
    if (response_.body.size() + block.size() > kMaxBodyInMemory) {
      throw RangeError("the answer is larger than {} bytes", kMaxBodyInMemory);
    }
    response_.body += AsText(block);
  });
}

WebRequest::WebRequest(HttpRequest request, fs::path target) : target_(std::move(target)) {
  transfer_.emplace(State().http, std::move(request),
                    [this](ByteView block) { PartialFile().Write(block); });
  partial_path_ = ClaimPartial(target_);
}

WebRequest::WebRequest(const LocalFile& file) {
  try {
    response_.body = ReadFile(file.path);
    Finish(HttpResult::Success, {});
  } catch (const IoError& error) {
    Finish(HttpResult::ConnectionError, error.what());
  }
}

WebRequest::~WebRequest() {
  if (commit_.valid()) commit_.wait();
  if (partial_) RemoveFile(partial_path_);
  std::erase(claimed_partials, partial_path_);
}

bool WebRequest::IsDone() {
  if (response_.result == HttpResult::InProgress && transfer_->IsDone()) {
    response_.status = transfer_->Status();
    if (transfer_->Result() == HttpResult::Success && !partial_path_.empty()) {
      PollCommit();
    } else {
      Finish(transfer_->Result(), transfer_->ErrorText());
    }
  }
  return response_.result != HttpResult::InProgress;
}

std::optional<int64_t> WebRequest::ContentLength() const {
  return transfer_ ? transfer_->ContentLength() : std::nullopt;
}

File& WebRequest::PartialFile() {
  if (!partial_) {
    CreateFolder(target_.parent_path());
    partial_.emplace(partial_path_, File::Mode::Write);
  }
  return *partial_;
}

void WebRequest::Finish(HttpResult result, std::string error) {
  response_.result = result;
  response_.error = std::move(error);
  if (result != HttpResult::Success) response_.body.clear();
}

void WebRequest::PollCommit() {
  try {
    if (!commit_.valid()) {
      PartialFile();  // an empty body has not created it yet
      // Syncing a large file takes many frames.
      commit_ = std::async(std::launch::async, CommitFile, partial_path_, target_);
    }
    if (commit_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    commit_.get();
    Finish(HttpResult::Success, {});
  } catch (const std::exception& error) {
    Finish(HttpResult::DataError, error.what());
  }
}

}  // namespace Pexa::Engine
