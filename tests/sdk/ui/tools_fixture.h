// The views' fixture with the SDK's result path in place: the bridge, the device tools'
// interceptor and a game listener, so that a tool's result arrives as the game would get it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdk/core/pexa_listener_handler.h"
#include "sdk/core/pexa_sdk_bridge.h"
#include "sdk/core/result_listener.h"
#include "sdk/ui/view_fixture.h"

namespace Pexa::Testing {

class ToolsTest : public ViewTest {
 protected:
  using Result = std::pair<int32_t, std::string>;

  ToolsTest() {
    PexaSpace::PexaSDKBridge::GetInstance();
    PexaSpace::PexaListenerHandler::Instance().SetListener(listener, false);
  }

  // The results that reached the game since the last look, after a frame.
  std::vector<Result> Results() {
    Step();
    std::vector<Result> all = listener->Results();
    std::vector<Result> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
    seen_ = all.size();
    return fresh;
  }

  PexaSpace::ToolSDKHandler handler;
  std::shared_ptr<ResultListener> listener = std::make_shared<ResultListener>();

 private:
  size_t seen_ = 0;
};

}  // namespace Pexa::Testing
