// A game listener that keeps what it receives, and the thread it received it on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sdk/core/pexa_listener_handler.h"

namespace Pexa::Testing {

class ResultListener : public PexaSpace::PexaSDKListener {
 public:
  void OnResult(int32_t code, const std::string& data) override {
    const std::scoped_lock lock(mutex_);
    results_.emplace_back(code, data);
    threads_.push_back(std::this_thread::get_id());
  }

  std::vector<std::pair<int32_t, std::string>> Results() const {
    const std::scoped_lock lock(mutex_);
    return results_;
  }
  // The results since the last call, which are then taken.
  std::vector<std::pair<int32_t, std::string>> TakeFresh() {
    const std::scoped_lock lock(mutex_);
    std::vector<std::pair<int32_t, std::string>> fresh(
        results_.begin() + static_cast<std::ptrdiff_t>(taken_), results_.end());
    taken_ = results_.size();
    return fresh;
  }
  // Whether a result not yet taken has one of these codes.
  bool HasFresh(const std::vector<int32_t>& codes) const {
    const std::scoped_lock lock(mutex_);
    return std::any_of(
        results_.begin() + static_cast<std::ptrdiff_t>(taken_), results_.end(),
        [&](const auto& result) { return std::ranges::count(codes, result.first) > 0; });
  }
  // The first result not yet taken that has one of these codes, or none; it and those before it
  // are then taken.
  std::optional<std::pair<int32_t, std::string>> TakeNext(const std::vector<int32_t>& codes) {
    const std::scoped_lock lock(mutex_);
    for (; taken_ < results_.size(); ++taken_) {
      if (std::ranges::count(codes, results_[taken_].first) > 0) return results_[taken_++];
    }
    return std::nullopt;
  }

  std::vector<std::thread::id> Threads() const {
    const std::scoped_lock lock(mutex_);
    return threads_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int32_t, std::string>> results_;
  std::vector<std::thread::id> threads_;
  size_t taken_ = 0;
};

}  // namespace Pexa::Testing
