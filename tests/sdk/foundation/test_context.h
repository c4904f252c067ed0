// An SDK context whose answers a test sets, and which keeps what it is told. Main thread, but
// for OnResult.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/foundation/sdk_context.h"

namespace Pexa::Testing {

class TestContext : public PexaSpace::SdkContext {
 public:
  // Installs a new one, which stays until the next.
  static TestContext& Install() {
    auto context = std::make_shared<TestContext>();
    PexaSpace::InstallSdkContext(context);
    return *context;
  }

  bool IsDebug() const override { return debug; }
  PexaSpace::SdkIdentity Identity() const override { return identity; }
  std::optional<std::string> GetPexaSDKParam(std::string_view key) const override {
    if (const auto found = params.find(std::string(key)); found != params.end()) {
      return found->second;
    }
    return std::string();
  }
  bool IsLandscape() const override { return landscape; }
  void ShowLoading() override { ++shown; }
  void HideLoading() override { ++hidden; }
  void OnResult(int32_t code, std::string_view data) override {
    const std::scoped_lock lock(mutex_);
    results.emplace_back(code, data);
  }

  std::vector<std::pair<int32_t, std::string>> Results() const {
    const std::scoped_lock lock(mutex_);
    return results;
  }

  bool debug = false;
  PexaSpace::SdkIdentity identity;
  std::map<std::string, std::optional<std::string>> params;
  bool landscape = true;
  int shown = 0;
  int hidden = 0;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int32_t, std::string>> results;  // guarded by mutex_
};

}  // namespace Pexa::Testing
