#include "sdk/foundation/log.h"

#include <utility>
#include <vector>

#include "engine/java.h"
#include "sdk/foundation/pexa_utils.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// Android's log class, which keeps the method and the two texts of each call.
class AndroidLog final : public Engine::JavaBridge {
 public:
  Engine::JavaValue Call(const Engine::JavaObject&, std::string_view,
                         const Engine::JavaArguments&) override {
    throw Engine::JavaError("no such method");
  }
  Engine::JavaValue CallStatic(std::string_view class_name, std::string_view method,
                               const Engine::JavaArguments& arguments) override {
    if (class_name != "android.util.Log") throw Engine::JavaError("no such class");
    calls.emplace_back(method, *std::get<Engine::JavaString>(arguments.at(0)) + "|" +
                                   *std::get<Engine::JavaString>(arguments.at(1)));
    return int32_t{1};
  }
  Engine::JavaValue GetField(const Engine::JavaObject&, std::string_view) override {
    throw Engine::JavaError("no such field");
  }
  Engine::JavaValue GetStaticField(std::string_view, std::string_view) override {
    throw Engine::JavaError("no such field");
  }
  void AttachThread() override {}

  std::vector<std::pair<std::string, std::string>> calls;
};

// The log switch is the process's; the engine's end restores it.
using SdkLogTest = Testing::EngineTest;

TEST_F(SdkLogTest, WithTheSwitchOffOnlyErrorLinesPass) {
  Log::EnableLog(false);
  Log::i("info");
  Log::t("trace");
  Log::w("warn {}", 1);
  Log::f("fatal");
  EXPECT_THAT(host.Lines(Engine::ConsoleLevel::Plain), IsEmpty());
  EXPECT_THAT(host.Warnings(), IsEmpty());
  Log::e("error");
  EXPECT_THAT(host.Errors(),
              ElementsAre(AllOf(StartsWith("PexaSDKLog:["), EndsWith("] error\r\n"))));
}

TEST_F(SdkLogTest, LinesWithoutAndroidGoToTheConsoleAtTheirLevel) {
  Log::w("low {}", "disk");
  Log::f("gone");
  const std::string stamped =
      R"(PexaSDKLog:\[[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\] )";
  EXPECT_THAT(host.Warnings(), ElementsAre(MatchesRegex(stamped + "low disk\r\n")));
  EXPECT_THAT(host.Errors(), ElementsAre(MatchesRegex(stamped + "gone\r\n")));
}

TEST_F(SdkLogTest, AValueThatIsNotTextIsWrittenPlainWithoutStampOrTag) {
  Log::e(42);
  Log::w(Json{{"a", 1}});
  EXPECT_THAT(host.Errors(), IsEmpty());
  EXPECT_THAT(host.Lines(Engine::ConsoleLevel::Plain), ElementsAre("42", R"({"a":1})"));
}

TEST_F(SdkLogTest, AndroidGetsTheTaggedLineThroughTheMethodOfItsLevel) {
  AndroidLog android;
  host.java = &android;
  Log::t("step");
  EXPECT_TRUE(PexaUtils::PrintLogOnNative(Log::LogType::Fatal, "T", "x"));
  EXPECT_TRUE(PexaUtils::PrintLogOnNative(static_cast<Log::LogType>(9), "T", "y"));
  host.java = nullptr;
  ASSERT_EQ(android.calls.size(), 3U);
  EXPECT_EQ(android.calls[0].first, "d");
  EXPECT_THAT(android.calls[0].second, AllOf(StartsWith("PexaSDKLog:|["), EndsWith("] step\r\n")));
  using Call = std::pair<std::string, std::string>;
  EXPECT_EQ(android.calls[1], Call("e", "T|x"));
  EXPECT_EQ(android.calls[2], Call("i", "T|y"));
  EXPECT_THAT(host.Lines(), IsEmpty());
}

TEST_F(SdkLogTest, LinesGoOutWithTheirSecretsHidden) {
  Log::i("url?pwd=hunter2&f_sign=5f4dcc3b");
  Log::w(Json{{"token", "t0k3n"}});
  Log::e("answer {}", R"({"data":{"login_token":"l0g1n"}})");
  {
    // A request's own secret names count only while its scope lasts.
    const Log::SecretScope scope({"name"});
    Log::i("real name?name=Zhang%20San&card_id=110101");
  }
  Log::i("download name=main.lua");
  for (const std::string_view secret :
       {"hunter2", "5f4dcc3b", "t0k3n", "l0g1n", "Zhang", "110101"}) {
    EXPECT_EQ(host.Logged(secret), 0) << secret;
  }
  EXPECT_EQ(host.Logged("pwd=***&f_sign=***"), 1);
  EXPECT_EQ(host.Logged("name=***&card_id=***"), 1);
  EXPECT_EQ(host.Logged("name=main.lua"), 1);
}

}  // namespace
}  // namespace Pexa::PexaSpace
