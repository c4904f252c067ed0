// A running engine whose host has a Java VM with the stand-in activity on its class path.
#pragma once

#include <string>
#include <vector>

#include "base/text.h"
#include "engine/deployment_settings.h"
#include "engine/jni/jni_bridge.h"
#include "engine/jni/test_jvm.h"
#include "support/engine_test.h"

namespace Pexa::Testing {

class AndroidTest : public EngineTest {
 protected:
  static constexpr std::string_view kActivity = "com.pexa.player.PlayerActivity";

  explicit AndroidTest(const std::vector<std::string>& jars) : bridge(StartJvm(jars)) {
    host.java = &bridge;
    Engine::Settings().playerActivityClass = kActivity;
    // The Java VM lives for the process, and so do its stand-ins.
    bridge.CallStatic(kActivity, "forget", {});
  }

  // What the activity's method answers from now on.
  void Answer(std::string_view method, std::string_view value) {
    bridge.CallStatic(
        kActivity, "answer",
        {Engine::JavaString(std::string(method)), Engine::JavaString(std::string(value))});
  }

  // The activity's calls since the last look.
  std::vector<std::string> Calls() {
    const std::string calls =
        *Engine::JavaAs<Engine::JavaString>(bridge.CallStatic(kActivity, "takeCalls", {}));
    if (calls.empty()) return {};
    std::vector<std::string> lines;
    for (const std::string_view line : Split(calls, '\n')) lines.emplace_back(line);
    return lines;
  }

  Engine::JniBridge bridge;
};

}  // namespace Pexa::Testing
