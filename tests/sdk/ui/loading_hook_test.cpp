// The loading view as the SDK's pre-initialisation wires it: the HTTP component asks the core's
// context, and the context's callbacks show and hide the view.
#include "sdk/core/core_sdk_context.h"
#include "sdk/foundation/pexa_network.h"
#include "sdk/ui/pexa_loading.h"
#include "sdk/ui/view_fixture.h"
#include "services/loopback_server.h"

namespace Pexa::PexaSpace {
namespace {

class LoadingHookTest : public Testing::ViewTest {
 protected:
  LoadingHookTest() {
    InstallSdkContext(std::make_shared<CoreSdkContext>(
        CoreSdkContext::Callbacks{.showLoading = [] { PexaLoading::Instance().show(); },
                                  .hideLoading = [] { PexaLoading::Instance().hide(); }}));
  }

  static bool Spinning() { return Engine::FindObject("PexaLoadingView") != nullptr; }

  StandIn::LoopbackServer server;
};

TEST_F(LoadingHookTest, TheViewSpinsWhileARequestThatAsksForItRuns) {
  StandIn::Reply slow{"done"};
  slow.stall_after = 0;
  server.On("/slow", slow);
  std::optional<std::string> answer;
  PexaNetwork::Instance().DoGet(
      server.Url("/slow"), [&](const std::string& body) { answer = body; }, nullptr, true, false);
  Step();
  EXPECT_TRUE(Spinning());
  server.ReleaseStalls();
  StepUntil([&] { return answer.has_value(); });
  EXPECT_FALSE(Spinning());

  // A request that does not ask for it leaves it alone.
  answer.reset();
  PexaNetwork::Instance().DoGet(
      server.Url("/slow"), [&](const std::string& body) { answer = body; }, nullptr, false, false);
  Step();
  EXPECT_FALSE(Spinning());
  StepUntil([&] { return answer.has_value(); });
}

}  // namespace
}  // namespace Pexa::PexaSpace
