#include "app/sdk_bridge.h"

#include "app/lua/binder.h"
#include "app/lua/lua_state.h"
#include "app/startup.h"
#include "sdk/facade/facade_fixture.h"
#include "sdk/facade/pexa_sdk.h"

namespace Pexa::App {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class SdkBridgeTest : public Testing::FacadeTest {
 protected:
  // The engine's end forgets the script callback and the one-shot table.
  void TearDown() override {
    lua.reset();
    FacadeTest::TearDown();
  }

  // Runs a chunk; gives the error message, or "" when it ran.
  std::string Run(std::string_view code) {
    lua_State* L = lua->Get();
    const Lua::StackGuard guard(L);
    if (luaL_loadbufferx(L, code.data(), code.size(), "=test", "t") != LUA_OK ||
        lua_pcall(L, 0, 0, 0) != LUA_OK) {
      return lua_tostring(L, -1);
    }
    return "";
  }

  // Runs the start-up against the stand-in SDK service until it shows the game's tip; gives the
  // number of tips, once onInit has been seen never to come.
  int TipsOfAFailedStartUp() {
    int tips = 0;
    int inits = 0;
    WechatGameApp::Instance().Init(
        LaunchConfigGroup::FromJson(
            Json{{"SDKConfig", {{"domain", server.Url()}, {"channelId", "1"}}}}),
        [&] { ++inits; }, [&] { ++tips; });
    StepUntil([&] { return tips > 0; });
    Step(5);
    EXPECT_EQ(inits, 0);
    return tips;
  }

  std::optional<Lua::LuaState> lua{std::in_place};
  SDKListenerBridge bridge;
};

TEST_F(SdkBridgeTest, OneShotCallbacksComeFirstAndTheirGroupGoesWithThem) {
  std::vector<std::string> seen;
  SdkInterface::Instance().SetLuaCallBack({}, [&](std::any, int32_t code, std::string data) {
    seen.push_back(std::to_string(code) + data);
  });
  ASSERT_THAT(seen, ElementsAre(R"(50{"head":50,"body":"1"})"));
  SDKProxy::PushDict(101, [&](const std::string& text) { seen.push_back("ok " + text); },
                     {101, 102});
  SDKProxy::PushDict(102, [&](const std::string& text) { seen.push_back("fail " + text); },
                     {101, 102});
  EXPECT_THROW(SDKProxy::PushDict(101, nullptr, {}), ArgumentError);
  bridge.OnResult(102, "a");
  bridge.OnResult(101, "b");  // its entry went with 102's group
  bridge.OnResult(102, "c");
  EXPECT_THAT(seen, ElementsAre(R"(50{"head":50,"body":"1"})", "fail a", "101b", "102c"));

  SdkInterface::Instance().Clear();
  bridge.OnResult(7, "dropped");
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(SdkBridgeTest, ProgressStaysUntilTheHotUpdateEndsAndARefusalClearsTheGroup) {
  std::vector<std::string> seen;
  const auto note = [&](std::string what) {
    return [&seen, what](const std::string& text) { seen.push_back(what + text); };
  };
  SDKProxy::StartHot(note("suc"), note("ing"), note("fail"));
  for (const char* text : {"1", "2", "3"}) bridge.OnResult(1102, text);
  bridge.OnResult(1101, "done");
  EXPECT_THAT(seen, ElementsAre("ing1", "ing2", "ing3", "sucdone"));
  EXPECT_FALSE(SDKProxy::OnResult(1102, "late"));

  seen.clear();
  SDKProxy::StartHot(note("suc"), note("ing"), note("fail"));
  bridge.OnResult(1002, "refused");
  EXPECT_THAT(seen, ElementsAre("failrefused"));
  EXPECT_NO_THROW(SDKProxy::StartHot(note("suc"), note("ing"), note("fail")));  // again
}

TEST_F(SdkBridgeTest, LogLinesMaskTokensAndTheGameLoginQuery) {
  const std::string text = SDKListenerBridge::ToString(
      113, R"({"login_token":"secret1","game_login_url":"http://g/login?ticket=secret2&u=1"})");
  EXPECT_THAT(text, HasSubstr("Login_Suc_To_Game"));
  EXPECT_THAT(text, HasSubstr("http://g/login?***"));
  EXPECT_THAT(text, ::testing::Not(HasSubstr("secret")));
}

TEST_F(SdkBridgeTest, TheSdkStartCompletesOnceExtraDataAndDeviceHaveAnswered) {
  int done = 0;
  std::vector<std::string> failures;
  SDKManager::Init(false, [&] { ++done; }, [&](std::string text) { failures.push_back(text); });
  StepUntil([&] { return done > 0 || !failures.empty(); });
  Step(5);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(failures.empty());
  EXPECT_THAT(SDKManager::initExtraData, HasSubstr("notice"));
  ASSERT_TRUE(DeviceInfo::Instance());
  EXPECT_EQ(DeviceInfo::Instance()->homeHeight, 0);

  // Scripts read the same records, and the bridge's codes.
  StepUntil([] { return AppInfo::Instance().has_value(); });
  EXPECT_EQ(Run(R"(
    local seen = table.concat({AppInfo.Instance.channelId, DeviceInfo.Instance.homeHeight,
                               DeviceInfo.GetOrNewInstance().deviceScore, eBIStepEx.Startup,
                               GameSDKCode.LuaInitFinish}, " ")
    assert(seen == ")" +
                AppInfo::Instance()->channelId + " 0 " +
                std::to_string(DeviceInfo::Instance()->deviceScore) + R"( -1995 51", seen)
  )"),
            "");
}

TEST_F(SdkBridgeTest, ARefusedSdkStartReachesTheStartUpsTip) {
  initAnswer = R"({"status": 0, "msg": "closed", "data": {}})";
  EXPECT_EQ(TipsOfAFailedStartUp(), 1);
}

// A code that an earlier request still holds makes the start's registration throw: at once (101),
// or in the device chain after the SDK has answered (701). The earlier request keeps its code.
TEST_F(SdkBridgeTest, AnErrorThrownWhileTheSdkStartsFailsItOnce) {
  for (const int32_t held : {101, 701}) {
    SDKProxy::Clear();
    int earlier = 0;
    SDKProxy::PushDict(held, [&](const std::string&) { ++earlier; }, {held});
    int done = 0;
    std::vector<std::string> failures;
    SDKManager::Init(false, [&] { ++done; }, [&](std::string text) { failures.push_back(text); });
    StepUntil([&] { return done > 0 || !failures.empty(); });
    Step(5);
    EXPECT_EQ(done, 0) << held;
    EXPECT_THAT(failures, ElementsAre(HasSubstr("registered already"))) << held;
    EXPECT_TRUE(SDKProxy::OnResult(held, ""));
    EXPECT_EQ(earlier, 1) << held;
  }
}

TEST_F(SdkBridgeTest, AnErrorThrownWhileTheSdkStartsReachesTheStartUpsTip) {
  SDKProxy::PushDict(2201, nullptr, {2201});
  EXPECT_EQ(TipsOfAFailedStartUp(), 1);
  EXPECT_EQ(host.Logged("WechatGameApp.InitSdk error: the SDK code 2201 is registered already"), 1);
}

TEST_F(SdkBridgeTest, ScriptsCallOperationsByNameAndArgumentTypes) {
  PexaSpace::PexaSDK::SetListener(std::make_shared<SDKListenerBridge>());
  EXPECT_EQ(Run(R"(
    results = {}
    SdkInterface.Instance:SetLuaCallBack({}, function(owner, code, data) results[#results + 1] = code end)
    SdkInterface.Instance:CallSdkInterface("SetLanguage", "en")
  )"),
            "");
  EXPECT_EQ(PexaSpace::PexaSDK::GetLanguage(), "en");
  EXPECT_EQ(Run(R"(SdkInterface.Instance:CallSdkInterface("SetLanguage", 106))"), "");
  EXPECT_EQ(PexaSpace::PexaSDK::GetLanguage(), "en");
  EXPECT_EQ(Run(R"(SdkInterface.Instance:CallSdkInterface("SetLanguage", "fr"))"), "");
  EXPECT_EQ(PexaSpace::PexaSDK::GetLanguage(), "fr");

  EXPECT_THAT(Run(R"(SdkInterface.Instance:CallSdkInterface("GetGroupForServerList", 1 << 40))"),
              HasSubstr("PexaSDK.GetGroupForServerList"));
  EXPECT_THAT(Run(R"(SdkInterface.Instance:CallSdkInterface("GetServerList", nil))"),
              HasSubstr("PexaSDK.GetServerList"));
  EXPECT_THAT(Run(R"(SdkInterface.Instance:CallSdkInterface("ReportRoleInfo", "1", "r"))"),
              HasSubstr("ReportRoleInfo"));
  EXPECT_EQ(Run(R"(SdkInterface.Instance:CallSdkInterface("NoSuchThing", 1))"), "");
  EXPECT_EQ(host.Logged("pexaSdk can not get methond:"), 1);

  // A device tool, called on the tools: its answer reaches the script.
  EXPECT_EQ(Run(R"(SdkInterface.Instance:CallSdkInterface("GetDeviceInfo"))"), "");
  StepUntil([&] {
    lua_State* L = lua->Get();
    const Lua::StackGuard guard(L);
    luaL_dostring(
        L, "for _, c in ipairs(results) do if c == 701 then return true end end return false");
    return lua_toboolean(L, -1) != 0;
  });
  EXPECT_EQ(SdkInterface::Instance().GetLanguage("ko"), 109);
  EXPECT_EQ(SdkInterface::Instance().GetLanguage("none"), 101);
}

// Every public operation of the facade and of the device tools, each with arguments of its
// parameter types; where there are overloads, each form. Arguments that fit no form would raise
// "no form takes", and a name that nothing has would be logged.
TEST_F(SdkBridgeTest, CallsByNameReachEveryOperationOfTheFacadeAndTheDeviceTools) {
  PexaSpace::PexaSDK::SetListener(std::make_shared<SDKListenerBridge>());
  const std::vector<std::pair<std::string_view, std::string_view>> calls = {
      // The facade.
      {"IsDebug", ""},
      {"SetIsDebug", "false"},
      {"Init", R"(false, "")"},
      {"GetInitExtraData", ""},
      {"GetHotUpdateInfo", ""},
      {"StartHotUpdate", ""},
      {"GetHotCacheDir", ""},
      {"GetHotUpdateInfo2", ""},
      {"StartHotUpdate2", ""},
      {"GetHotCacheDir2", ""},
      {"ForceUpdate", ""},
      {"GetGameResUpdataInfo", R"("1.0")"},
      {"StartDownloadGameRes", ""},
      {"GetGameResCacheDir", ""},
      {"GetDownloadInfo", R"("http://127.0.0.1:1/cdn", "videos")"},
      {"StartDownload", "2"},
      {"ClearDownloadCache", R"("videos")"},
      {"ClearCache", ""},
      {"ClearCache2", ""},
      {"LoginChannel", ""},
      {"Pay", R"((function() local p = PexaPayInfo(); p.ProductId = "g1"; return p end)())"},
      {"Pay", R"('{"Id":"g1","ProductId":"com.p.one"}')"},
      {"GetProductList", "101"},
      {"GetProductList", R"("zh_CN")"},
      {"GetProductList", "101, 101"},
      {"GetProductList", R"("zh_CN", "CNY")"},
      {"GetRecentServerAndRole", ""},
      {"GetServerList", "true"},
      {"UnbindCharacter", R"("s1", "r1", "/s1")"},
      {"GetServer", R"("s1", {"s2"})"},
      {"GetServerCharNum", R"({"s1", "s2"})"},
      {"LoginServer", R"("s1")"},
      {"ReportRoleInfo",
       R"("1", "r1", "name", "3", "s1", "one", "0", "100", "9000000000", "0", "")"},
      {"ReportRecentLoginServer", R"("s1")"},
      {"ExtendFunc", R"("share", '{"title":"t","count":2}')"},
      {"ExtendFuncWithJson", R"('{"funcName":"share"}')"},
      {"Logout", ""},
      {"SwitchLogin", ""},
      {"GetGameNotices", "101"},
      {"GetGameNotices", R"("zh_CN")"},
      {"GetAppInfo", ""},
      {"ShowExitDialog", ""},
      {"Exit", ""},
      {"SetLanguage", "101"},
      {"SetLanguage", R"("zh_CN")"},
      {"GetLanguage", ""},
      {"GetUserInfo", ""},
      {"GetChannelId", ""},
      {"GetSubChannelId", ""},
      {"DeleteAccount", ""},
      {"DeleteRoleInfoCache", ""},
      {"GetGroupForServerList", "1"},
      {"GetServerListWithNewTag", ""},
      {"GetAllServersOfRole", ""},
      // The device tools.
      {"GetInstance", ""},
      {"StartRecord", R"("http://127.0.0.1:1/voice", 1, 5)"},
      {"StopRecord", ""},
      {"CancelRecord", ""},
      {"PlayVideo", R"("http://127.0.0.1:1/voice.wav")"},
      {"StopPlayingVideo", ""},
      {"AddNotify", R"("hello", 60, "job1")"},
      {"CleanAllNotify", ""},
      {"RemoveNotify", R"("job1")"},
      {"UDPPush", R"("127.0.0.1", "9", "u1")"},
      {"GetPushToken", ""},
      {"SetCenterUrl", R"("http://127.0.0.1:1/center")"},
      {"GetNotchScreen", ""},
      {"OpenNotchScreen", ""},
      {"GetDeviceInfo", ""},
      {"GetOSVersion", ""},
      {"GetCarrierType", ""},
      {"GetNetworkType", ""},
      {"GetMemory", ""},
      {"GetUSS", ""},
      {"GetBatteryInfo", ""},
      {"DownloadAndInstallApk", R"("2.0", "http://127.0.0.1:1/app.apk")"},
      {"CheckPermission", R"("camera")"},
      {"RequestPermissions", R"({"camera"}, {"storage"}, "why", "yes", "no", "settings")"},
      {"LaunchSettings", ""},
      {"IsRoot", ""},
      {"IsJailbreak", ""},
      {"GetVersionCode", ""},
      {"ShowWebview",
       R"(WebViewManager.Config.Builder():SetUrl("http://127.0.0.1:1/page"):Build())"},
      {"Bugly_SetDeviceId", R"("d1")"},
      {"Bugly_SetDeviceModel", R"("m1")"},
      {"Bugly_SetUserSceneTag", R"("t1")"},
      {"Bugly_SetUserData", R"("u1")"},
      {"Bugly_SetUid", R"("u1")"},
      {"Bugly_ReportException", R"("type", "data")"},
      {"Bugly_ReportLog", R"("tag", "info", "data")"},
      {"Crashlytics_SetUId", R"("u1")"},
      {"Crashlytics_ReportLog", R"("data")"},
      {"Crashlytics_ReportException", R"("type", "data")"},
      {"PreloadRewardedAD", R"("ad1")"},
      {"ShowRewardedAD", R"("ad1")"},
      {"GetADStatus", R"("ad1")"},
      {"SetShushuConfig", R"("", "", true, 243)"},
      {"GameStepInfo", R"("-1995", nil)"},
      {"ShushuDataSetID", R"("id1")"},
      {"ShushuDataGetDistinctId", ""},
      {"ShushuData_track", R"("event", {level = 3})"},
      {"ShushuDataFlush", ""},
      {"ShushuData_user", "{level = 3}"},
      {"ShushuData_SuperProperties", "{level = 3}"},
      {"SdkTrack", R"("step")"},
  };
  for (const auto& [name, arguments] : calls) {
    const std::string call = fmt::format("SdkInterface.Instance:CallSdkInterface(\"{}\"{}{})", name,
                                         arguments.empty() ? "" : ", ", arguments);
    // An operation may refuse its arguments' values; it was reached all the same.
    EXPECT_THAT(Run(call), Not(HasSubstr("no form takes"))) << call;
    Step();
  }
  EXPECT_EQ(host.Logged("pexaSdk can not get methond:"), 0);

  // Last, a script's own listener: a table whose OnResult takes every result.
  EXPECT_EQ(Run(R"(
    heard = {}
    SdkInterface.Instance:CallSdkInterface("SetListener", {
      OnResult = function(self, code, data) heard[#heard + 1] = code end})
    SdkInterface.Instance:CallSdkInterface("GetBatteryInfo")
  )"),
            "");
  StepUntil([&] {
    lua_State* L = lua->Get();
    const Lua::StackGuard guard(L);
    luaL_dostring(L, "return #heard > 0");
    return lua_toboolean(L, -1) != 0;
  });
}

}  // namespace
}  // namespace Pexa::App
