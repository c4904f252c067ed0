/*
 * Checks the path of a result from the report to the game's listeners. OnResult runs the matching
 * interceptors at once on the calling thread, each getting the code and text the previous one
 * left. An interceptor that answers true posts a delivery, which waits until the test steps the
 * engine and then reaches the listeners on the main thread. The fixture registers one recording
 * listener, and the interceptors note what they saw in a shared list. The last tests enter through
 * the bridge, as native code does.
 */
#include "sdk/core/pexa_listener_handler.h"

#include <thread>

#include "engine/runtime.h"
#include "sdk/core/pexa_localization_manager.h"
#include "sdk/core/pexa_sdk_bridge.h"
#include "sdk/core/result_listener.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Result = std::pair<int32_t, std::string>;

class PexaListenerHandlerTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    // The texts are loaded when the localization manager is made, so the resource has to be in
    // place first.
    PutResource("PexaSDK/Localization/Localization.json",
                R"({"INIT_FAIL": {"zh-CN": "初始化失败", "default": "init failed"}})");
    PexaLocalizationManager::GetInstance();
    PexaSDKBridge::GetInstance();
    hub.SetListener(listener, false);
  }

  // An interceptor that notes what it saw and answers with a fixed triple.
  Interceptor Answering(std::string name, InterceptResult answer) {
    // The name and answer are captured by value, so the interceptor outlives this call. It also
    // holds the fixture, whose list it appends to.
    return [this, name = std::move(name), answer](int32_t code, const std::string& text) {
      seen.push_back(fmt::format("{} {} {}", name, code, text));
      return answer;
    };
  }

  PexaListenerHandler& hub = PexaListenerHandler::Instance();
  std::shared_ptr<Testing::ResultListener> listener = std::make_shared<Testing::ResultListener>();
  std::vector<std::string> seen;
};

TEST_F(PexaListenerHandlerTest, InterceptorsAreChosenByTheReportedCodeAndSeeTheLastValues) {
  hub.SetInterceptor(Answering("a", {false, 701, "INIT_FAIL"}), {700});
  hub.SetInterceptor(Answering("b", {true, 702, "server text"}), {});
  // Filters are compared with the code first reported, here 700, and not with the current one.
  // This interceptor is skipped although the code is 701 and then 702 as the chain passes it,
  // while c still matches through its 700.
  hub.SetInterceptor(Answering("not chosen", {true, 1, ""}), {701, 702});
  hub.SetInterceptor(Answering("c", {false, 703, "INIT_FAIL"}), {700, 5});

  hub.OnResult(700, "reported");
  // A text that is a key is translated before the next interceptor sees it: a leaves INIT_FAIL, b
  // gets the Chinese text. "server text" is no key and passes unchanged.
  EXPECT_THAT(seen, ElementsAre("a 700 reported", "b 701 初始化失败", "c 702 server text"));
  EXPECT_THAT(listener->Results(), IsEmpty());  // deliveries wait for the bridge's drain
  Step();
  // Forwarded by b, delivered with what c left.
  EXPECT_THAT(listener->Results(), ElementsAre(Result{703, "初始化失败"}));
  EXPECT_THAT(listener->Threads(), ElementsAre(std::this_thread::get_id()));
}

TEST_F(PexaListenerHandlerTest, EachForwardDeliversToEveryListenerInListOrder) {
  auto first = std::make_shared<Testing::ResultListener>();
  hub.SetListener(first, true);
  hub.SetListener(first, false);  // present already: no change
  // This listener was registered in SetUp already. Were it listed twice, it would get four results
  // below instead of two.
  hub.SetListener(listener, true);
  hub.SetInterceptor(Answering("a", {true, 10, "x"}), {});
  hub.SetInterceptor(Answering("b", {true, 11, "y"}), {});

  hub.OnResult(9, "");
  Step();
  // Two interceptors forward, so there are two deliveries. Both carry the values the chain ended
  // with, and the 10 and "x" from a never reach a listener.
  EXPECT_THAT(first->Results(), ElementsAre(Result{11, "y"}, Result{11, "y"}));
  EXPECT_THAT(listener->Results(), ElementsAre(Result{11, "y"}, Result{11, "y"}));
}

TEST_F(PexaListenerHandlerTest, ASwallowedResultReachesOnlyEventListeners) {
  struct Events : PexaListenerHandler::IEvent {
    void OnEvent(int32_t code, const std::string& data) override { got.emplace_back(code, data); }
    std::vector<Result> got;
  };
  auto all = std::make_shared<Events>();
  auto other = std::make_shared<Events>();
  // An empty filter takes any code, whereas the filter {1} below keeps 142 away from the other
  // listener.
  hub.SetEventListener(all, {});
  hub.SetEventListener(other, {1});
  hub.SetInterceptor(Answering("a", {false, 142, "EXIT_CANCEL"}), {});

  hub.OnResult(142, "EXIT_CANCEL");
  Step();
  EXPECT_THAT(all->got, ElementsAre(Result{142, "EXIT_CANCEL"}));
  EXPECT_THAT(other->got, IsEmpty());
  EXPECT_THAT(listener->Results(), IsEmpty());
  EXPECT_TRUE(hub.RemoveEventListener(all));
  // The second removal finds nothing and says so by its return value and the log.
  EXPECT_FALSE(hub.RemoveEventListener(all));
  EXPECT_EQ(host.Logged("Remove EventListener :True"), 1);
  EXPECT_EQ(host.Logged("Remove EventListener :False"), 1);
}

TEST_F(PexaListenerHandlerTest, RegisteringAgainKeepsThePlaceWithTheNewFilter) {
  const Interceptor a = Answering("a", {false, 1, ""});
  hub.SetInterceptor(a, {5});
  hub.SetInterceptor(Answering("b", {false, 2, ""}), {});
  // The same interceptor is recognised, so its filter is replaced and no second entry is made.
  // Code 5 now reaches b alone; code 6 goes to a first, which turns it into 1 for b.
  hub.SetInterceptor(a, {6});
  hub.OnResult(5, "");
  hub.OnResult(6, "");
  EXPECT_THAT(seen, ElementsAre("b 5 ", "a 6 ", "b 1 "));

  EXPECT_TRUE(hub.RemoveInterceptor(a));
  EXPECT_FALSE(hub.RemoveInterceptor(a));
  EXPECT_EQ(host.Logged("Remove Interceptor :True"), 1);
}

TEST_F(PexaListenerHandlerTest, ListenersSeeWhatWasPostedWhileTheyWereThere) {
  hub.SetInterceptor(Answering("a", {true, 1, "one"}), {});
  hub.OnResult(1, "");
  auto late = std::make_shared<Testing::ResultListener>();
  // The list of listeners is fixed when the delivery is posted. One added before the drain gets
  // nothing from it, and one removed before the drain still gets its result.
  hub.SetListener(late, false);
  EXPECT_TRUE(hub.RemoveListener(listener));
  EXPECT_EQ(host.Logged("Remove Listener :True"), 1);
  Step();
  EXPECT_THAT(listener->Results(), ElementsAre(Result{1, "one"}));
  EXPECT_THAT(late->Results(), IsEmpty());
}

TEST_F(PexaListenerHandlerTest, WithoutInterceptionTheListenersGetTheResultAsReported) {
  hub.SetInterceptor(Answering("a", {true, 1, "one"}), {});
  // With true as the last argument the interceptors are passed over and the listeners are served
  // directly. INIT_FAIL stays a bare key although a text for it is loaded.
  hub.OnResult(102, "INIT_FAIL", true);
  Step();
  EXPECT_THAT(seen, IsEmpty());
  EXPECT_THAT(listener->Results(), ElementsAre(Result{102, "INIT_FAIL"}));
}

TEST_F(PexaListenerHandlerTest, AListenersFailureIsLoggedAndTheOthersGoOn) {
  struct Throwing : PexaSDKListener {
    void OnResult(int32_t, const std::string&) override { throw Error("listener broke"); }
  };
  hub.SetListener(std::make_shared<Throwing>(), true);
  hub.SetInterceptor(Answering("a", {true, 7, "seven"}), {});
  hub.OnResult(7, "");
  Step();
  // Two entries are logged for one failure: a line with the code and data that were being
  // delivered, then the exception's own message.
  EXPECT_THAT(host.Errors(), ElementsAre("游戏处理回调异常，请检查回调处理代码 code=7，data=seven",
                                         "listener broke"));
  EXPECT_THAT(listener->Results(), ElementsAre(Result{7, "seven"}));
}

TEST_F(PexaListenerHandlerTest, AnInterceptorsFailureEndsTheChainButKeepsWhatWasPosted) {
  hub.SetInterceptor(Answering("a", {true, 1, "one"}), {});
  hub.SetInterceptor([](int32_t, const std::string&) -> InterceptResult { throw Error("broke"); },
                     {});
  hub.SetInterceptor(Answering("after", {true, 2, "two"}), {});
  // The exception goes on to whoever reported the result, and the interceptor after the failing
  // one is not run. The delivery already posted by a survives with a's values.
  EXPECT_THROW(hub.OnResult(1, ""), Error);
  Step();
  EXPECT_THAT(seen, ElementsAre("a 1 "));
  EXPECT_THAT(listener->Results(), ElementsAre(Result{1, "one"}));
}

TEST_F(PexaListenerHandlerTest, ANestedReportEndsFirstAndDeliveriesKeepTheirOrder) {
  hub.SetInterceptor(
      [&](int32_t code, const std::string& text) {
        if (code == 101) {
          // The nested report runs its whole chain here, before the outer one continues. It turns
          // 103 into 101 and posts that, so its delivery is first in the queue.
          hub.OnResult(103, "nested");
          return InterceptResult{true, 101, text};
        }
        return InterceptResult{true, code == 103 ? 101 : code, text};
      },
      {101, 103});
  hub.SetInterceptor(Answering("last", {false, 0, "x"}), {101});
  hub.OnResult(101, "outer");
  // The nested result also carries 101 at its end but was reported as 103, so the last interceptor
  // sees the outer report alone.
  EXPECT_THAT(seen, ElementsAre("last 101 outer"));
  Step();
  EXPECT_THAT(listener->Results(), ElementsAre(Result{101, "nested"}, Result{0, "x"}));
}

TEST_F(PexaListenerHandlerTest, ADeliveryWithoutABridgeMakesOne) {
  PexaSDKBridge::GetInstance().Owner().Destroy();
  Step();
  hub.SetInterceptor(Answering("a", {true, 1, "one"}), {});
  // Reporting from another thread must work even with the bridge gone. The join makes sure the
  // report is over before the engine is stepped.
  std::jthread([&] { hub.OnResult(1, ""); }).join();
  Step(2);
  EXPECT_THAT(listener->Results(), ElementsAre(Result{1, "one"}));
  EXPECT_NE(Engine::FindObject("(pexasdk_callback)"), nullptr);
}

TEST_F(PexaListenerHandlerTest, TheDeviceToolsForwardTheirCodesAndTheNetworkChange) {
  // Making the handler is enough to register its interceptors. No others are set here, so each
  // delivery is its doing; 905, 910, 507 and 101 are left out.
  const ToolSDKHandler tools;
  for (const int32_t code :
       {500, 506, 600, 700, 702, 800, 804, 901, 904, 905, 910, 911, 916, 5001, 10001, 507, 101}) {
    hub.OnResult(code, "t");
  }
  Step();
  std::vector<int32_t> forwarded;
  for (const auto& [code, text] : listener->Results()) forwarded.push_back(code);
  EXPECT_THAT(forwarded,
              ElementsAre(500, 506, 600, 700, 702, 800, 804, 901, 904, 911, 916, 5001, 10001));
}

TEST_F(PexaListenerHandlerTest, NativeAnswersFromAnyThreadArriveOnTheMainThread) {
  hub.SetInterceptor(Answering("a", {true, 0, ""}), {});
  hub.SetInterceptor(
      [](int32_t code, const std::string& text) { return InterceptResult{true, code, text}; }, {});
  std::jthread([] {
    // The code may come as text or as a number. A 112 from native is reported inside as 50101,
    // while 111 and 1 keep their values.
    Engine::SendMessage("(pexasdk_callback)", "OnAndroidResult", R"({"code": "112", "msg": "no"})");
    Engine::SendMessage("(pexasdk_callback)", "OnAndroidResult",
                        R"({"code": 111, "msg": "{\"uid\":\"u\"}"})");
    Engine::SendMessage("(pexasdk_callback)", "OnIOSResult", R"({"code": 1, "msg": 5})");
  }).join();
  Step(2);
  // A message that is JSON text is passed on as it stands, and the number 5 becomes the text "5".
  EXPECT_THAT(seen, ElementsAre("a 50101 no", "a 111 {\"uid\":\"u\"}", "a 1 5"));
  EXPECT_THAT(listener->Threads(), ::testing::Each(std::this_thread::get_id()));
}

TEST_F(PexaListenerHandlerTest, MalformedNativeAnswersDispatchNothing) {
  hub.SetInterceptor(Answering("a", {true, 0, ""}), {});
  // Both keys are required, and the code must be a whole number that fits 32 bits: 4294967296 is 2
  // to the power 32 and is refused rather than cut to 0.
  for (const std::string_view answer :
       {"not json", "[]", R"({"code": 1})", R"({"msg": "m"})", R"({"code": "one", "msg": "m"})",
        R"({"code": 4294967296, "msg": "m"})"}) {
    EXPECT_THROW(PexaSDKBridge::OnAndroidResult(answer), FormatError) << answer;
  }
  // This entry takes the code and text without JSON but applies the same change from 112 to 50101.
  // The interceptor has run by the time it returns, so no step is needed.
  PexaSDKBridge::OnPCResult(112, "pc");
  EXPECT_THAT(seen, ElementsAre("a 50101 pc"));
}

}  // namespace
}  // namespace Pexa::PexaSpace
