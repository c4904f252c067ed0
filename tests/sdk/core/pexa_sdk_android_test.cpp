/*
 * Checks the Android channel against a real Java VM holding the player and a native SDK. The
 * fixture's Answer sets what an activity method returns or sends back, and Calls lists what
 * reached the activity since it was last asked. Synchronous calls are compared by that list and by
 * their return values. Results from a Java thread travel through the bridge, the interceptors and
 * the listeners, so those tests step the engine until they arrive. Failures in Java are expected
 * in the log and as empty answers, not as exceptions.
 */
#include "sdk/core/pexa_sdk_android.h"

#include <thread>

#include "sdk/core/android_fixture.h"
#include "sdk/core/core_sdk_context.h"
#include "sdk/core/pexa_listener_handler.h"
#include "sdk/core/pexa_localization_manager.h"
#include "sdk/core/pexa_sdk_bridge.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/core/pexa_utils_sdk.h"
#include "sdk/core/result_listener.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Optional;
using Result = std::pair<int32_t, std::string>;

class PexaSDKAndroidTest : public Testing::AndroidTest {
 protected:
  PexaSDKAndroidTest() : AndroidTest({PEXA_PLAYER_JAR, PEXA_NATIVE_SDK_JAR}) {}

  // The channel reads this file afresh on each query, so a test can rewrite it between two calls
  // on the same channel.
  void WriteDebugFile(std::string_view content) {
    WriteFileAtomically(DataFolder() / "PexaConfig.txt", content);
  }
};

TEST_F(PexaSDKAndroidTest, TheNativeSdkIsFoundAndItsVersionLogged) {
  EXPECT_TRUE(PexaSDKAndroid().CheckChannelNative());
  EXPECT_TRUE(PexaUtils::HasNative());
  // Both checks above ask the native SDK themselves, so the version is logged once for each.
  EXPECT_EQ(host.Logged("PexaDruveSDK Version: 3.1.0"), 2);
}

TEST_F(PexaSDKAndroidTest, CallsReachTheActivityWithTheirArguments) {
  PexaSDKAndroid channel;
  // Answers for a parameter are filed under "param" and its name, which lets one key have a value
  // while another, such as isAutoLogin below, has none.
  Answer("param Pexa_App_Key", "key");
  Answer("extendFunc", "done");
  channel.Login();
  channel.SetLoginExtension(R"({"a":1})");
  // The arguments cross as JSON text, with characters outside ASCII left unescaped.
  EXPECT_EQ(channel.ExtendFunc("share", Json{{"to", "我"}}), "done");
  channel.NotifyNative(5001, "{\"netType\":1}");
  channel.DealProductList("[]");
  EXPECT_EQ(channel.GetPexaSDKParam("Pexa_App_Key"), "key");
  EXPECT_EQ(channel.GetPexaSDKParam("isAutoLogin"), std::nullopt);

  PexaPayInfo pay;
  pay.Id = "goods";
  pay.RoleInfo = std::make_shared<PexaRoleInfo>();
  channel.Pay(pay, Json::object());
  PexaRoleInfo role;
  role.ReportType = PexaRoleInfo::LEVEL_UP;
  channel.ReportRoleInfoToChannel(role);

  EXPECT_THAT(Calls(), ElementsAre("login()", R"(setLoginExtension({"a":1}))",
                                   R"(extendFunc(share, {"to":"我"}))",
                                   R"(notifyNative(5001, {"netType":1}))", "dealProductList([])",
                                   "getPexaSDKParam(Pexa_App_Key)", "getPexaSDKParam(isAutoLogin)",
                                   "pay(" + PexaUtils::encodePayParams(pay, Json::object()) + ")",
                                   "submitExtraData(" + PexaUtils::encodeGameData(role) + ")"));
  // A payment without a role cannot be encoded. That error goes to the caller and leaves no entry
  // in the log.
  EXPECT_THROW(channel.Pay(PexaPayInfo(), Json::object()), ArgumentError);
  EXPECT_THAT(host.Errors(), IsEmpty());
}

TEST_F(PexaSDKAndroidTest, ActionsStartOnlyWhereTheActivitySupportsThem) {
  PexaSDKAndroid channel;
  // With no answer set, the support questions count as false. The list below shows that the
  // channel then stops and never calls the action itself.
  EXPECT_FALSE(channel.Logout());
  EXPECT_FALSE(channel.SwitchLogin());
  EXPECT_FALSE(channel.Exit());
  EXPECT_THAT(Calls(),
              ElementsAre("isSupportLogout()", "isSupportSwitchLogin()", "isSupportExit()"));

  for (const std::string_view method :
       {"isSupportLogout", "isSupportSwitchLogin", "isSupportExit"}) {
    Answer(method, "true");
  }
  EXPECT_TRUE(channel.Logout());
  EXPECT_TRUE(channel.SwitchLogin());
  EXPECT_TRUE(channel.Exit());
  // Each action follows its own question, so the order matters as much as the calls. The three
  // earlier questions are gone because the previous look at the list emptied it.
  EXPECT_THAT(Calls(), ElementsAre("isSupportLogout()", "logout()", "isSupportSwitchLogin()",
                                   "switchLogin()", "isSupportExit()", "exit()"));
}

TEST_F(PexaSDKAndroidTest, TextAnswersComeBackAndTheExtensionMustBeAnObject) {
  PexaSDKAndroid channel;
  Answer("getChannelId", "201");
  Answer("getPexaCenterDomain", "http://centre.test/");
  Answer("getSDKExtension", R"({"ls_a":"1","tgs_b":2})");
  EXPECT_EQ(channel.GetChannelId(), "201");
  EXPECT_EQ(channel.GetPexaCenterDomain(), "http://centre.test/");
  EXPECT_EQ(channel.GetInitUrl(), std::nullopt);
  EXPECT_EQ(channel.GetSDKExtension(), (Json{{"ls_a", "1"}, {"tgs_b", 2}}));
  // "[1]" and "7" are valid JSON but not objects, and they count as no extension just like text
  // that cannot be parsed.
  for (const std::string_view text : {"[1]", "not json", "7"}) {
    Answer("getSDKExtension", text);
    EXPECT_EQ(channel.GetSDKExtension(), std::nullopt) << text;
  }
}

TEST_F(PexaSDKAndroidTest, WithoutAnActivityEveryCallFailsOnTheConsoleOnly) {
  // The activity is looked up when the channel is made, so the class name has to be changed before
  // that. The lookup gives one warning, and the calls that follow give an error each.
  Engine::Settings().playerActivityClass = "com.pexa.player.Missing";
  PexaSDKAndroid channel;
  EXPECT_THAT(host.Warnings(), ElementsAre(HasSubstr("com.pexa.player.Missing")));
  channel.Login();
  EXPECT_FALSE(channel.Logout());
  EXPECT_EQ(channel.GetChannelId(), std::nullopt);
  EXPECT_EQ(channel.GetSDKExtension(), std::nullopt);
  // Four calls, four errors: the two that want a value give none, the action gives false, and
  // Login has nothing to return.
  EXPECT_EQ(host.Errors().size(), 4U);
  EXPECT_THAT(host.Errors()[0], HasSubstr("login"));
  EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(PexaSDKAndroidTest, WithoutAJavaVmNothingIsThere) {
  // The VM is taken away before the channel is made, so the channel has to cope with it from its
  // first step.
  host.java = nullptr;
  PexaSDKAndroid channel;
  EXPECT_FALSE(channel.CheckChannelNative());
  EXPECT_FALSE(PexaUtils::HasNative());
  EXPECT_EQ(channel.GetChannelId(), std::nullopt);
  EXPECT_THAT(host.Errors().back(), HasSubstr("there is no Java VM"));
}

TEST_F(PexaSDKAndroidTest, TheDebugFileGivesTextForms) {
  PexaSDKAndroid channel;
  EXPECT_EQ(channel.GetDebugConfig("logEnable"), "");
  WriteDebugFile(R"({"logEnable": true, "level": 3, "none": null})");
  // A boolean is given in the form "True", with a capital. No file, an absent key, an empty key, a
  // null value and a file that is no object all give an empty text.
  EXPECT_EQ(channel.GetDebugConfig("logEnable"), "True");
  EXPECT_EQ(channel.GetDebugConfig("level"), "3");
  EXPECT_EQ(channel.GetDebugConfig("none"), "");
  EXPECT_EQ(channel.GetDebugConfig("absent"), "");
  EXPECT_EQ(channel.GetDebugConfig(""), "");
  WriteDebugFile("[true]");
  EXPECT_EQ(channel.GetDebugConfig("logEnable"), "");
}

TEST_F(PexaSDKAndroidTest, TheFoundationReachesTheCoreThroughItsContext) {
  int shown = 0;
  // Only two callbacks are filled in. HideLoading is called further down without one and must
  // simply do nothing.
  auto context = std::make_shared<CoreSdkContext>(
      CoreSdkContext::Callbacks{.isDebug = [] { return true; }, .showLoading = [&] { ++shown; }});
  InstallSdkContext(context);
  // No channel is set yet, so the context has nowhere to ask and gives none. It looks up the
  // current channel on each call, which is why the one set later is found without installing the
  // context again.
  EXPECT_EQ(CurrentSdkContext()->GetPexaSDKParam("Pexa_App_Key"), std::nullopt);
  Answer("param Pexa_App_Key", "app key");
  SetCurrentChannel(std::make_shared<PexaSDKAndroid>());
  EXPECT_EQ(CurrentSdkContext()->GetPexaSDKParam("Pexa_App_Key"), "app key");

  PexaSDKCache::pexa_uid = "u";
  PexaSDKCache::channel_uid = "c";
  EXPECT_EQ(CurrentSdkContext()->Identity().channel_uid, "c");
  EXPECT_TRUE(CurrentSdkContext()->IsDebug());
  EXPECT_TRUE(CurrentSdkContext()->IsLandscape());
  CurrentSdkContext()->ShowLoading();
  CurrentSdkContext()->HideLoading();
  EXPECT_EQ(shown, 1);

  std::vector<Result> seen;
  PexaListenerHandler::Instance().SetInterceptor(
      [&](int32_t code, const std::string& text) {
        seen.emplace_back(code, text);
        return InterceptResult{false, code, text};
      },
      {});
  CurrentSdkContext()->OnResult(5001, R"({"netType":1})");
  // The interceptor has already run when OnResult returns, so no step is needed here.
  EXPECT_THAT(seen, ElementsAre(Result{5001, R"({"netType":1})"}));
  // The context's callback refers to the local counter, so it must not stay installed after the
  // test ends.
  InstallSdkContext(nullptr);
}

// A result that the native SDK sends from a Java thread goes through the interceptors in order
// and reaches the game's listener on the main thread, in the current language.
TEST_F(PexaSDKAndroidTest, ANativeResultReachesTheGameLocalisedOnTheMainThread) {
  PutResource("PexaSDK/Localization/Localization.json",
              R"({"LOGIN_FAIL": {"zh-CN": "登录失败", "default": "login failed"}})");
  PexaSDKBridge::GetInstance();
  PexaLocalizationManager::GetInstance();
  PexaListenerHandler& hub = PexaListenerHandler::Instance();
  std::vector<std::string> order;
  hub.SetInterceptor(
      [&](int32_t code, const std::string& text) {
        order.push_back(fmt::format("login {} {}", code, text));
        // The first interceptor turns the inner code 50101 back into 112 and does not forward. The
        // text it leaves is a key, so the next one already gets the Chinese text.
        return InterceptResult{false, PexaSDKCode::Login_Fail, text};
      },
      {PexaSDKInnerCode::Login_Three_SDK_Fail});
  hub.SetInterceptor(
      [&](int32_t code, const std::string& text) {
        order.push_back(fmt::format("forward {} {}", code, text));
        return InterceptResult{true, code, text};
      },
      {});
  auto listener = std::make_shared<Testing::ResultListener>();
  hub.SetListener(listener, false);

  // The activity will send 112 with LOGIN_FAIL from its own thread, and the bridge reports that as
  // 50101.
  Answer("login", "112 LOGIN_FAIL");
  PexaSDKAndroid().Login();
  // The answer comes from a Java thread at no fixed moment, so the test steps until it is there
  // instead of counting steps.
  StepUntil([&] { return !listener->Results().empty(); });
  EXPECT_THAT(order, ElementsAre("login 50101 LOGIN_FAIL", "forward 112 登录失败"));
  EXPECT_THAT(listener->Results(), ElementsAre(Result{112, "登录失败"}));
  EXPECT_THAT(listener->Threads(), ElementsAre(std::this_thread::get_id()));

  PexaSDKAndroid().InitSDK();
  StepUntil([&] { return listener->Results().size() == 2; });
  // Code 101 misses the first filter and is forwarded by the second interceptor alone. Its JSON
  // text is no key and arrives unchanged.
  EXPECT_EQ(listener->Results()[1], (Result{101, R"({"channel":"native"})"}));
}

}  // namespace
}  // namespace Pexa::PexaSpace
