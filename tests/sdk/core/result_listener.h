// A game listener that keeps what it receives, and the thread it received it on.
#pragma once

#include <cstdint>
#include <mutex>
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
  std::vector<std::thread::id> Threads() const {
    const std::scoped_lock lock(mutex_);
    return threads_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int32_t, std::string>> results_;
  std::vector<std::thread::id> threads_;
};

}  // namespace Pexa::Testing
