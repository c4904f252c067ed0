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

TEST_F(SdkLogTest, SecretsAreMaskedWhereverTheyStand) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://h/p?pexa_token=abc&uid=1", "http://h/p?pexa_token=***&uid=1"},
      {"a=1&login_token=x y", "a=1&login_token=*** y"},
      {"direct_login_token=", "direct_login_token=***"},
      {R"({"token":"t","pwd" : "p\"q","n":1})", R"({"token":"***","pwd" : "***","n":1})"},
      {R"({"card_id":110101,"name":"张三","sign":"s"})",
       R"({"card_id":***,"name":"***","sign":"***"})"},
      {R"({"data":"{\"login_token\":\"t\",\"x\":1}"})",
       R"({"data":"{\"login_token\":\"***\",\"x\":1}"})"},
      {R"({"productName":"p","f_sign":"s","username":"u"})",
       R"({"productName":"p","f_sign":"s","username":"u"})"},
      {"token and name stay as words", "token and name stay as words"},
      {R"("pwd":"unterminated)", R"("pwd":"***)"},
  };
  for (const auto& [text, masked] : cases) EXPECT_EQ(Log::MaskSecrets(text), masked) << text;

  Log::i("url?pwd=hunter2");
  Log::w(Json{{"token", "t0k3n"}});
  EXPECT_EQ(host.Logged("hunter2"), 0);
  EXPECT_EQ(host.Logged("t0k3n"), 0);
  EXPECT_EQ(host.Logged("pwd=***"), 1);
}

}  // namespace
}  // namespace Pexa::PexaSpace
