#include "minigame/pexa_js_bridge.h"

#include "engine/scene_object.h"
#include "minigame/stand_in_page.h"
#include "sdk/core/pexa_listener_handler.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Call = Testing::StandInPage::Call;

// The results that reach the hub, as "code text".
class HubEvents : public PexaListenerHandler::IEvent {
 public:
  void OnEvent(int32_t code, const std::string& data) override {
    results.push_back(fmt::format("{} {}", code, data));
  }

  std::vector<std::string> results;
};

// Quotes keep an empty text ("") apart from a missing one (none), a difference the bridge has to
// preserve.
std::string Show(const JsText& text) { return text ? "\"" + *text + "\"" : "none"; }

class PexaJsBridgeTest : public Testing::EngineTest {
 protected:
  // The page and the listener are in place before the receiver is created, so it finds them from
  // its first moment.
  void SetUp() override {
    host.info.is_pure_mini_game = true;
    host.page = &page;
    PexaListenerHandler::Instance().SetEventListener(events, {});
    Engine::SceneObject::Create(std::string(PexaJsBridgeCore::kObjectName)).Add<PexaJsBridgeCore>();
  }

  // A callback that notes its answers under a name.
  JsCallback Noting(std::string name) {
    // The name is moved into the closure, since the callback runs long after this function has
    // returned. It also holds the fixture, whose list must still exist then.
    return [this, name = std::move(name)](const JsText& error, const JsText& args) {
      answers.push_back(fmt::format("{}: {} {}", name, Show(error), Show(args)));
    };
  }

  // Sends the page's answer and lets it arrive.
  void Answer(std::string message) {
    Testing::StandInPage::Answer(std::move(message));
    Step();
  }
  void Tell(std::string message) {
    Testing::StandInPage::Tell(std::move(message));
    Step();
  }

  Testing::StandInPage page;
  std::shared_ptr<HubEvents> events = std::make_shared<HubEvents>();
  std::vector<std::string> answers;
};

TEST_F(PexaJsBridgeTest, CallsAreNumberedAndEachAnswerRunsItsCallbackOnce) {
  PexaJsBridge::Call("stepTrack", R"({"step":1})", Noting("one"));
  PexaJsBridge::Call("track", "{}", Noting("two"));
  // Without a callback the number is 0 and none is used up, so the next call gets 3 and not 4.
  PexaJsBridge::Call("setAccountID", "u1");
  PexaJsBridge::Call("userSet", "{}", Noting("three"));
  EXPECT_THAT(page.calls, ElementsAre(Call{"stepTrack", R"({"step":1})", 1}, Call{"track", "{}", 2},
                                      Call{"setAccountID", "u1", 0}, Call{"userSet", "{}", 3}));
  EXPECT_EQ(host.Logged("QVSDK_CS\t\tready to calling js function: setAccountID, args: u1"), 1);

  // Answers may come in any order. The second one for 3 finds its callback already used, and 0
  // belongs to no call; both must pass without effect.
  Answer(R"({"id":3,"args":"x"})");
  Answer(R"({"id":3,"args":"again"})");
  Answer(R"({"id":0,"err":"for nobody"})");
  Answer(R"({"id":4294967298,"err":null,"args":null})");  // the low 32 bits are 2
  Answer(R"({"id":1,"err":"failed","args":"why"})");
  EXPECT_THAT(answers,
              ElementsAre("three: none \"x\"", "two: none none", "one: \"failed\" \"why\""));
  // An answer that no longer has a callback is still logged.
  EXPECT_EQ(host.Logged(R"({"id":3,"args":"again"})"), 1);
}

TEST_F(PexaJsBridgeTest, AMalformedAnswerIsLoggedAndReachesTheCallbackWhenItsNumberIsKnown) {
  PexaJsBridge::Call("_getInitExtraData", "", Noting("extra"));
  PexaJsBridge::Call("track", "{}", Noting("track"));
  // None of these gives a usable number: it is a text, a fraction, or absent, or the message is no
  // object or no JSON at all. They can only be logged as errors.
  for (const char* message : {R"({"id":"1"})", R"({"id":1.5})", "[1]", "not json", R"({})"}) {
    Answer(message);
  }
  // The bad messages must not use up the waiting callbacks; numbers 1 and 2 are answered below.
  EXPECT_THAT(answers, IsEmpty());
  const std::vector<std::string> errors = host.Errors();
  ASSERT_EQ(errors.size(), 5);
  for (const std::string& error : errors) {
    EXPECT_THAT(error, ::testing::StartsWith("PexaSDK--OnJsCallbackMessage, error: "));
  }

  // Here the number is good and a field has the wrong type, so the callback gets the reason as its
  // error and a fixed text as its data.
  Answer(R"({"id":1,"err":404})");
  Answer(R"({"id":2,"args":{"a":1}})");
  EXPECT_THAT(
      answers,
      ElementsAre(HasSubstr(R"(extra: ""err" must be a text or null; it is of type number")"),
                  HasSubstr(R"(track: ""args" must be a text or null; it is of type object")")));
  EXPECT_THAT(answers[0], HasSubstr("\"Parameter parsing failed\""));
  EXPECT_EQ(host.Warnings().size(), 2);
}

TEST_F(PexaJsBridgeTest, ACallbackThatThrowsDoesNotStopTheNextAnswers) {
  PexaJsBridge::Call("track", "{}", [](const JsText&, const JsText&) { throw Error("broken"); });
  PexaJsBridge::Call("track", "{}", Noting("next"));
  // The exception becomes a warning, and the receiver goes on to the second answer.
  Answer(R"({"id":1})");
  Answer(R"({"id":2,"args":"ok"})");
  EXPECT_THAT(answers, ElementsAre("next: none \"ok\""));
  EXPECT_THAT(host.Warnings(), ElementsAre(HasSubstr("broken")));
}

TEST_F(PexaJsBridgeTest, ThePagesOwnMessagesGoToTheGlobalHandler) {
  std::vector<std::string> received;
  Tell(R"({"funcName":"onShare"})");  // no handler yet: dropped
  PexaJsBridge::SetGlobalCallback([&](const JsText& name, const JsText& err, const JsText& msg) {
    received.push_back(fmt::format("{} {} {}", Show(name), Show(err), Show(msg)));
  });

  // The data is a text that happens to hold JSON; it is passed on unparsed, as {"to":1}.
  Tell(R"({"funcName":"onShare","args":"{\"to\":1}"})");
  Tell(R"({"funcName":"onPay","err":"cancelled","args":null})");
  // Without a name there is nothing to hand over: a missing, empty or null one is logged and the
  // handler is not called.
  for (const char* invalid : {R"({"args":"x"})", R"({"funcName":""})", R"({"funcName":null})"}) {
    Tell(invalid);
    EXPECT_EQ(host.Logged(std::string("Invalid funcName is returned from JS, ") + invalid), 1);
  }
  EXPECT_THAT(received, ElementsAre(R"("onShare" none "{"to":1}")", R"("onPay" "cancelled" none)"));

  // A message that cannot be read reaches the handler once, with the reason as error and data.
  received.clear();
  Tell("not json");
  Tell(R"({"funcName":5})");
  Tell(R"({"funcName":"onPay","err":false})");
  const std::vector<std::string> warnings = host.Warnings();
  ASSERT_GE(warnings.size(), 3);
  // Counts from the end because earlier warnings may be in the list: 3 is the first of the three
  // messages above and 1 the last.
  const auto reason = [&](size_t fromEnd) { return Show(warnings[warnings.size() - fromEnd]); };
  EXPECT_THAT(received, ElementsAre(fmt::format("none {0} {0}", reason(3)),
                                    fmt::format("none {0} {0}", reason(2)),
                                    fmt::format("\"onPay\" {0} {0}", reason(1))));
  EXPECT_THAT(reason(1), HasSubstr("\"err\" must be a text or null; it is of type boolean"));
  EXPECT_EQ(host.Logged("PexaSDK--OnJsMessage, message: not json"), 1);
}

TEST_F(PexaJsBridgeTest, ThePagesInitReportsTheSdksInitialisation) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"args":"ignored"})", "101 "},
      {R"({"err":" \t"})", "101 "},
      {R"({"err":"E"})", "102 E: "},
      {R"({"err":"E","args":"detail"})", "102 E: detail"},
  };
  for (const auto& [answer, expected] : cases) {
    events->results.clear();
    PexaJsBridge::Init();
    ASSERT_EQ(page.calls.back().name, "init");
    EXPECT_EQ(page.calls.back().args, "");
    // The scene is unloaded between the call and its answer, so the answer arrives only if the
    // receiver survives.
    Engine::UnloadScene();  // the receiver stays
    Json message = ParseJson(answer);
    // The number is taken from the recorded call, because each round of the loop gets a new one.
    message["id"] = page.calls.back().callback_id;
    Answer(ToJsonText(message));
    EXPECT_THAT(events->results, ElementsAre(expected)) << answer;
  }
  // Four initialisations and unloads later there is still one receiver, neither lost nor doubled.
  EXPECT_EQ(Engine::RootObjects().size(), 1);
}

class NativeJsBridgeTest : public Testing::EngineTest {};

TEST_F(NativeJsBridgeTest, WithoutAPageCallsOnlyWarn) {
  auto events = std::make_shared<HubEvents>();
  PexaListenerHandler::Instance().SetEventListener(events, {});
  PexaJsBridge::Init();
  PexaJsBridge::Call("track", "{}");
  // With no page there is no value to return, which differs from a page that returns an empty
  // text.
  EXPECT_EQ(PexaJsBridge::QVSDK_Call_JS("setAccountID", "u1", 7), std::nullopt);
  Step();
  // The last figure is the callback number: 1 for init, which waits for an answer, 0 for a call
  // without a callback, and the 7 passed in directly.
  EXPECT_THAT(host.Warnings(),
              ElementsAre("PexaSDK Calling JS: init, , 1", "PexaSDK Calling JS: track, {}, 0",
                          "PexaSDK Calling JS: setAccountID, u1, 7"));
  // No answer can come, so the hub hears of neither success nor failure.
  EXPECT_THAT(events->results, IsEmpty());
}

}  // namespace
}  // namespace Pexa::PexaSpace
