#include "sdk/ui/tools_android.h"

#include <thread>

#include "base/text.h"
#include "engine/deployment_settings.h"
#include "engine/jni/jni_bridge.h"
#include "engine/jni/test_jvm.h"
#include "sdk/core/pexa_config.h"
#include "sdk/ui/tool_sdk.h"
#include "sdk/ui/tools_default.h"
#include "sdk/ui/tools_fixture.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The stand-in activity and plug-ins on the class path of a Java VM, with the native SDK's class
// when a test program puts it there.
class ToolsAndroidTest : public Testing::ToolsTest {
 protected:
  static constexpr std::string_view kCalls = "com.pexa.tools.Calls";

  // The activity class has to be named before a test constructs ToolsAndroid, since a class that
  // cannot be found is already reported at construction. Answers and logged calls live in static
  // Java state that outlasts the fixture, so "forget" runs here to keep one test's leftovers out
  // of the next.
  ToolsAndroidTest()
      : bridge(Testing::StartJvm({PEXA_PLAYER_JAR, PEXA_TOOLS_JAR, PEXA_EXTRA_JAR})) {
    host.java = &bridge;
    Engine::Settings().playerActivityClass = "com.pexa.tools.ToolsActivity";
    // The Java VM lives for the process, and so do its stand-ins.
    bridge.CallStatic(kCalls, "forget", {});
  }

  // Answers travel as text whatever type the Java method returns, so a number is set as "42" and a
  // boolean as "true". The key is the bare method name, without its class.
  void Answer(std::string_view method, std::string_view value) {
    bridge.CallStatic(
        kCalls, "answer",
        {Engine::JavaString(std::string(method)), Engine::JavaString(std::string(value))});
  }

  // Taking the log also empties it, so a second call returns just what was logged in between. An
  // empty log returns before the split, which makes "no calls" an empty list rather than one that
  // might hold an empty line. The lines are copied into strings of their own because the views
  // point into the local text.
  std::vector<std::string> Calls() {
    const std::string calls =
        *Engine::JavaAs<Engine::JavaString>(bridge.CallStatic(kCalls, "take", {}));
    std::vector<std::string> lines;
    if (calls.empty()) return lines;
    for (const std::string_view line : Split(calls, '\n')) lines.emplace_back(line);
    return lines;
  }

  Engine::JniBridge bridge;
};

#ifdef PEXA_WITH_NATIVE_SDK

TEST_F(ToolsAndroidTest, WithTheNativeSdkTheFacadeCallsThePlugIns) {
  ToolSDK& tools = ToolSDK::GetInstance();
  EXPECT_NE(dynamic_cast<ToolsAndroid*>(&tools.Tools()), nullptr);
  // The quality reaches Java as a number: Middle as 2, Hight as 3 and Low as 1. The three calls
  // use all three values so that a shifted or swapped mapping shows.
  tools.StartRecord("http://voice.test", VoiceQuality::Middle, 60);
  tools.StartRecord("http://voice.test", VoiceQuality::Hight, 5);
  tools.StartRecord("http://voice.test", VoiceQuality::Low, 5);
  // The rocket lies outside the Basic Multilingual Plane, so Java holds it as a surrogate pair
  // while UTF-8 uses four bytes. It comes back intact only if the conversion handles both forms.
  tools.AddNotify("出发吧 🚀", 30, "job-1");
  // This call leaves no line in the expected log.
  tools.GetPushToken();
  // One call gives three log lines, because the device id and the model are sent ahead of the uid.
  tools.Bugly_SetUid("42");
  tools.Crashlytics_ReportException("Boom", "at main");
  tools.PlayVideo("http://voice.test/1.wav");
  tools.DownloadAndInstallApk("2.0", "http://apk.test/game.apk");
  EXPECT_THAT(
      Calls(),
      ElementsAre("PexaQVAudio.startRecordVideo(http://voice.test, 2, 60)",
                  "PexaQVAudio.startRecordVideo(http://voice.test, 3, 5)",
                  "PexaQVAudio.startRecordVideo(http://voice.test, 1, 5)",
                  "PexaQVPush.addNotify(出发吧 🚀, 30, job-1)",
                  "BuglyManager.buglySetDeviceId(test-device)",
                  "BuglyManager.buglySetDeviceModel(Test Phone)", "BuglyManager.buglySetUid(42)",
                  "CrashlyticsManager.crashlyticsReportException(Boom, at main)",
                  "PexaQVAudio.startPlayVideo(http://voice.test/1.wav)",
                  "PexaTools.downloadAndInstallApk(2.0, http://apk.test/game.apk)"));
  EXPECT_THAT(host.Errors(), IsEmpty());
}

#else

TEST_F(ToolsAndroidTest, AnswersComeFromThePlugInsAndTheActivity) {
  ToolsAndroid tools;
  Answer("getNetworkType", "WIFI");
  // Only the lower-case "true" counts as true, so IsRoot is false here and becomes true once the
  // answer is changed below.
  Answer("isRoot", "TRUE");
  Answer("_getAdStatus", "3");
  Answer("checkPermission", "true");
  Answer("versionCode", "42");
  EXPECT_EQ(tools.GetNetworkType(), "WIFI");
  // No answer was set for this method, and the missing value comes back as nullopt rather than as
  // an empty string.
  EXPECT_EQ(tools.GetCarrierType(), std::nullopt);
  EXPECT_FALSE(tools.IsRoot());
  EXPECT_EQ(tools.GetADStatus("ad-1"), PexaADStatus::LOADED);
  EXPECT_TRUE(tools.CheckPermission("CAMERA"));
  // The version code takes four Java calls in a row: the package manager, the package name, the
  // package info for that name, and the field read from it. The push token and jailbreak queries
  // that follow add nothing to the log.
  EXPECT_EQ(tools.GetVersionCode(), 42);
  EXPECT_EQ(tools.GetPushToken(), "");
  EXPECT_FALSE(tools.IsJailbreak());
  EXPECT_THAT(
      Calls(),
      ElementsAre("PexaTools.getNetworkType()", "PexaTools.getCarrierType()", "PexaTools.isRoot()",
                  "PexaAD._getAdStatus(ad-1)", "activity.checkPermission(CAMERA)",
                  "activity.getPackageManager()", "activity.getPackageName()",
                  "packages.getPackageInfo(com.example.test, 0)", "packages.versionCode()"));

  Answer("isRoot", "true");
  EXPECT_TRUE(tools.IsRoot());
  // Text that is empty, not a number or too large for 32 bits (99999999999 against a maximum of
  // 2147483647) falls back to UNLOAD.
  for (const std::string_view status : {"", "ready", "99999999999"}) {
    Answer("_getAdStatus", status);
    EXPECT_EQ(tools.GetADStatus("ad-1"), PexaADStatus::UNLOAD) << status;
  }
  // A status that the enumeration does not name is passed on, not taken for a named one.
  for (const int32_t status : {5, -1, 2147483647}) {
    Answer("_getAdStatus", std::to_string(status));
    EXPECT_EQ(static_cast<int32_t>(tools.GetADStatus("ad-1")), status);
  }
  // Without a package manager the lookup fails at getPackageInfo and the code is 0. That this is
  // the console's only error also shows that the unreadable statuses above were not logged.
  Answer("getPackageManager", "none");
  EXPECT_EQ(tools.GetVersionCode(), 0);
  EXPECT_THAT(host.Errors(), ElementsAre(HasSubstr("getPackageInfo")));
}

TEST_F(ToolsAndroidTest, PermissionRequestsFillWhatTheCallerLeftOut) {
  ToolsAndroid tools;
  // The two lists are treated differently when left out: the second argument becomes an empty
  // "mustPermissions" array, the first a null "otherPermissions". Missing messages get the Chinese
  // defaults.
  tools.RequestPermissions(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt);
  // The caller's optional list comes first and the required one second, so CAMERA ends up under
  // "otherPermissions". An empty reason is a given value and stays empty; only nullopt is replaced
  // by the default.
  tools.RequestPermissions(std::vector<std::string>{"CAMERA"},
                           std::vector<std::string>{"RECORD_AUDIO"}, "", "好", "不", "去设置");
  EXPECT_THAT(
      Calls(),
      ElementsAre(R"(activity.requestPermissions({"mustPermissions":[],"otherPermissions":null,)"
                  R"("reasonMsg":"我们需要这些权限才能正常执行","positiveMsg":"我已明白",)"
                  R"("negativeMsg":"取消","settingsMsg":"您需要去应用程序设置当中手动开启权限"}))",
                  R"(activity.requestPermissions({"mustPermissions":["RECORD_AUDIO"],)"
                  R"("otherPermissions":["CAMERA"],"reasonMsg":"","positiveMsg":"好",)"
                  R"("negativeMsg":"不","settingsMsg":"去设置"}))"));
}

TEST_F(ToolsAndroidTest, TheWebViewGetsItsConfigurationAtOnceAndOpensOnCreate) {
  ToolsAndroid tools;
  WebViewManager::Config::Builder builder;
  builder.SetTittle("公告").ShowBar(false);
  WebViewManager manager = tools.ShowWebview(builder.Build());
  EXPECT_THAT(Calls(), ElementsAre("activity.setWebViewConfig(" +
                                   WebViewManager::GetConfigJson(builder.Build()) + ")"));
  manager.Create();
  EXPECT_THAT(Calls(), ElementsAre("activity.createWebView()"));
}

// The notch plug-in answers from a Java thread; the game gets it on the main thread.
TEST_F(ToolsAndroidTest, APlugInsLaterAnswerReachesTheGameOnTheMainThread) {
  ToolsAndroid tools;
  tools.GetNotchScreen();
  // The answer comes from another thread at no fixed time, so frames are stepped until it is there
  // rather than for a set number.
  StepUntil([&] { return !listener->Results().empty(); });
  EXPECT_THAT(listener->Results(),
              ElementsAre(Result{700, R"({"hasNotchScreen":"true","notchWight":88})"}));
  EXPECT_THAT(listener->Threads(), ElementsAre(std::this_thread::get_id()));
}

TEST_F(ToolsAndroidTest, FailedCallsAreLoggedAndAnswerNothing) {
  Engine::Settings().playerActivityClass = "com.pexa.tools.Missing";
  ToolsAndroid lost;
  EXPECT_THAT(host.Warnings(), ElementsAre(HasSubstr("com.pexa.tools.Missing")));
  EXPECT_EQ(lost.GetOSVersion(), std::nullopt);
  EXPECT_FALSE(lost.CheckPermission("CAMERA"));
  EXPECT_EQ(lost.GetVersionCode(), 0);
  EXPECT_EQ(host.Errors().size(), 4U);

  // What Java throws stays on the console: the stand-in has no version code to give.
  Engine::Settings().playerActivityClass = "com.pexa.tools.ToolsActivity";
  host.ClearConsole();
  // A new object is needed after the setting changes, because the earlier one was constructed with
  // the missing class.
  EXPECT_EQ(ToolsAndroid().GetVersionCode(), 0);
  EXPECT_THAT(host.Errors(), ElementsAre(HasSubstr("NumberFormatException")));
}

TEST_F(ToolsAndroidTest, TheSimulationBindsTheNotchServiceOnce) {
  // The domain must be set before the first notch call, which binds the service and builds the
  // centre address from it. The log below has hasNotch and that address once, ahead of the first
  // request, and later calls go straight to the service.
  PexaConfig::domain = "http://sdk.test";
  ToolsDefault tools;
  tools.GetNotchScreen();
  tools.SetCenterUrl("http://centre.test");
  tools.GetDeviceInfo();
  tools.OpenNotchScreen();
  EXPECT_THAT(Calls(),
              ElementsAre("notch.hasNotch(activity)",
                          "notch.setCenterURl(http://sdk.test/phone/phone_model/get_by_code)",
                          "notch.getNotchScreen()", "notch.setCenterURl(http://centre.test)",
                          "notch.getDeviceInfo()", "notch.openNotchScreen()"));
  // Four calls give three results, since setting the centre address answers nothing.
  StepUntil([&] { return listener->Results().size() == 3; });
  EXPECT_EQ(listener->Results()[0].first, 700);
  EXPECT_EQ(listener->Results()[1], (Result{701, R"({"status":1,"isEmulator":"false"})"}));
  EXPECT_EQ(listener->Results()[2].first, 702);
}

#endif

}  // namespace
}  // namespace Pexa::PexaSpace
