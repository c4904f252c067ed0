// The fixture of the update engines' tests: the asset-update handler on the result hub, a game
// listener that keeps what reaches the game, and a content server on loopback.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/digest.h"
#include "base/json.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/core/pexa_localization_manager.h"
#include "sdk/core/pexa_sdk_bridge.h"
#include "sdk/core/result_listener.h"
#include "sdk/update/assets_update_handler.h"
#include "services/loopback_server.h"
#include "services/make_zip.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {

using Result = std::pair<int32_t, std::string>;

class UpdateTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    PexaSDKBridge::GetInstance();
    // The game receives the texts of its language, not the keys.
    PexaLocalizationManager::GetInstance();
    PexaListenerHandler::Instance().SetListener(game, false);
    handler.emplace();
  }

  void TearDown() override {
    server.ReleaseStalls();
    EngineTest::TearDown();
  }

  // The results that reached the game since the last call.
  std::vector<Result> Take() { return game->TakeFresh(); }

  // Runs frames until a result with one of the codes reaches the game, and takes the results.
  std::vector<Result> Until(std::vector<int32_t> codes) {
    StepUntil([&] { return game->HasFresh(codes); });
    return Take();
  }

  static std::vector<int32_t> Codes(const std::vector<Result>& results) {
    std::vector<int32_t> codes;
    for (const Result& result : results) codes.push_back(result.first);
    return codes;
  }

  // The JSON payload of the last result with the code.
  static Json Payload(const std::vector<Result>& results, int32_t code) {
    for (auto result = results.rbegin(); result != results.rend(); ++result) {
      if (result->first == code) return ParseJson(result->second);
    }
    throw ArgumentError("no result {}", code);
  }

  // The update information's answer at /info.
  void ServeInfo(const Json& data, int32_t status = 1, const std::string& msg = "ok") {
    server.On("/info",
              StandIn::Reply{ToJsonText({{"status", status}, {"msg", msg}, {"data", data}})});
  }

  // A file on the server, and its list line in either layout.
  std::string Serve(const std::string& path, const std::string& content) {
    server.On(path, StandIn::Reply{content});
    return content;
  }

  static std::string Line(const std::string& name, const std::string& content, bool tagged) {
    const std::string fields = fmt::format("{}|{}|{}", Md5Hex(content), name, content.size());
    return tagged ? "x|" + fields : fields;
  }

  std::string InfoUrl() const { return server.Url("/info"); }

  StandIn::LoopbackServer server;
  std::shared_ptr<Testing::ResultListener> game = std::make_shared<Testing::ResultListener>();
  std::optional<AssetsUpdateHandler> handler;
};

}  // namespace Pexa::PexaSpace
