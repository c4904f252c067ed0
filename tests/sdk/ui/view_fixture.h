// A running engine with the SDK's timer service started, the views' texts in a small table of our
// own and an SDK context that a test sets.
#pragma once

#include "sdk/core/pexa_localization_manager.h"
#include "sdk/foundation/pexa_timmer.h"
#include "sdk/foundation/test_context.h"
#include "support/engine_test.h"

namespace Pexa::Testing {

class ViewTest : public EngineTest {
 protected:
  ViewTest() {
    PutResource("PexaSDK/Localization/Localization.json", R"({
      "EXIT_GAME": {"zh-CN": "退出游戏", "default": "Exit"},
      "EXIT_GAME_MSG": {"zh-CN": "确定要退出游戏吗？", "default": "Leave?"},
      "CANCEL": {"zh-CN": "取消", "default": "Cancel"},
      "CONFIRM": {"zh-CN": "确定", "default": "OK"},
      "NET_ERROR": {"zh-CN": "网络异常", "default": "Network error"}})");
    PexaSpace::PexaLocalizationManager::GetInstance();
    PexaSpace::PexaTimmer::Instance().StartTimmer();
  }

  TestContext& context = TestContext::Install();
};

}  // namespace Pexa::Testing
