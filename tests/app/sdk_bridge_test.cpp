#include "app/sdk_bridge.h"

#include <algorithm>

#include "app/lua/binder.h"
#include "app/lua/lua_state.h"
#include "app/startup.h"
#include "base/digest.h"
#include "sdk/facade/facade_fixture.h"
#include "sdk/facade/pexa_sdk.h"
#include "services/make_zip.h"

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

// Each hot-update request keeps its own callbacks. The information may be asked for while an
// update runs; a start that the update refuses fails only itself, even while the information is
// under way.
TEST_F(SdkBridgeTest, EachHotUpdateRequestKeepsItsOwnCallbacks) {
  Start(server.Url(kInitPath));
  PexaSpace::PexaSDK::SetListener(std::make_shared<SDKListenerBridge>());
  const std::string content = "print('v7')";
  server.On("/cdn/main.lua", StandIn::Reply{.body = content, .stall_after = 2});
  server.On("/cdn/listsetting/7/listsetting.zip",
            StandIn::Reply{.body = StandIn::MakeZip(
                               {{"listsetting", fmt::format("{}|main.lua|{}\r\n", Md5Hex(content),
                                                            content.size())}})});
  const Json info = {{"force_update_version", ""},
                     {"force_update_url", "https://store.example/new"},
                     {"force_update_type", "web"},
                     {"hot_update_url", Json::array({server.Url("/cdn") + "/"})},
                     {"hot_update_list", Json::array({{{"main", "9.9"}, {"sub", "7"}}})}};
  server.On("/dynamic_update_url",
            StandIn::Reply{.body = ToJsonText({{"status", 1}, {"msg", "ok"}, {"data", info}})});
  const std::string busy = R"({"status":0,"msg":"busy","data":{}})";

  std::vector<std::string> seen;
  const auto note = [&](std::string what) {
    return [&seen, what](const std::string&) { seen.push_back(what); };
  };
  const auto ask = [&] {
    SDKProxy::GetHotUpdate(note("info"), note("info failed"), note("list failed"), note("found"));
  };
  const auto start = [&] {
    SDKProxy::StartHot(note("updated"), [](const std::string&) {}, note("update failed"));
  };
  const auto count = [&](std::string_view what) { return std::ranges::count(seen, what); };

  ask();
  StepUntil([&] { return count("info") == 1; });
  start();  // the file stalls, so the update runs
  server.On("/dynamic_update_url", StandIn::Reply{.body = busy});
  Advance(1.1);
  ask();
  StepUntil([&] { return count("info failed") == 1; });
  server.ReleaseStalls();
  StepUntil([&] { return count("updated") == 1; });

  // The information under way forgets the list, so the next start is refused at once.
  server.On("/dynamic_update_url", StandIn::Reply{.body = busy, .stall_after = 0});
  Advance(1.1);
  ask();
  start();
  StepUntil([&] { return count("update failed") == 1; });
  server.ReleaseStalls();
  StepUntil([&] { return count("info failed") == 2; });
  Step(5);
  EXPECT_THAT(seen, ElementsAre("info", "info failed", "updated", "update failed", "info failed"));
}

TEST_F(SdkBridgeTest, LogLinesMaskTokensAndTheGameLoginQuery) {
  const std::string text = SDKListenerBridge::ToString(
      113, R"({"login_token":"secret1","game_login_url":"http://g/login?ticket=secret2&u=1"})");
  EXPECT_THAT(text, HasSubstr("Login_Suc_To_Game"));
  EXPECT_THAT(text, HasSubstr("http://g/login?***"));
  EXPECT_THAT(text, ::testing::Not(HasSubstr("secret")));

  // The result's own log line, with a blank after the colon, and the same escaped in a string.
  SDKListenerBridge bridge;
  bridge.OnResult(1401, R"({"game_login_url": "ws://g/game?ticket=secret3"})");
  bridge.OnResult(151, R"({"data":"{\"game_login_url\": \"ws://g/game?ticket=secret4\"}"})");
  EXPECT_GE(host.Logged("ws://g/game?***"), 2);
  EXPECT_EQ(host.Logged("secret"), 0);
}

TEST_F(SdkBridgeTest, TheSdkStartCompletesOnceExtraDataAndDeviceHaveAnswered) {
  // A home indicator keeps the bottom 34.9 pixels of the screen.
  host.safe_area = {.x = 0, .y = 34.9F, .width = 1280, .height = 685.1F};
  int done = 0;
  std::vector<std::string> failures;
  SDKManager::Init(false, [&] { ++done; }, [&](std::string text) { failures.push_back(text); });
  StepUntil([&] { return done > 0 || !failures.empty(); });
  Step(5);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(failures.empty());
  EXPECT_THAT(SDKManager::initExtraData, HasSubstr("notice"));
  ASSERT_TRUE(DeviceInfo::Instance());
  EXPECT_EQ(DeviceInfo::Instance()->homeHeight, 34);

  // Scripts read the same records, and the bridge's codes.
  StepUntil([] { return AppInfo::Instance().has_value(); });
  EXPECT_EQ(Run(R"(
    local seen = table.concat({AppInfo.Instance.channelId, DeviceInfo.Instance.homeHeight,
                               DeviceInfo.GetOrNewInstance().deviceScore, eBIStepEx.Startup,
                               GameSDKCode.LuaInitFinish}, " ")
    assert(seen == ")" +
                AppInfo::Instance()->channelId + " 34 " +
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

TEST_F(SdkBridgeTest, AnErrorOfTheStartUpsCompletionReachesItsTip) {
  WechatGameApp::Instance().sdkLaunchTexts = []() -> SdkLaunchTexts {
    throw FormatError("unreadable launch data");
  };
  EXPECT_EQ(TipsOfAFailedStartUp(), 1);
  EXPECT_EQ(host.Logged("WechatGameApp.InitSdk error: unreadable launch data"), 1);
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

TEST_F(SdkBridgeTest, AScriptOpensAWebViewWithTheManagerThatShowWebviewGivesBack) {
  EXPECT_EQ(Run(R"(
    local url = "http://127.0.0.1:1/help"
    local config = WebViewManager.Config.Builder():SetUrl(url):SetTittle("Help"):Build()
    ToolSDK.GetInstance():ShowWebview(config):Create()
    local again = ToolSDK.GetInstance():ShowWebview(config)
    again:SetConfig(WebViewManager.Config.Builder():SetUrl(url .. "2"):Build()):Create()
  )"),
            "");
  // The identity parameters follow the address.
  EXPECT_THAT(host.opened_urls, ElementsAre(::testing::StartsWith("http://127.0.0.1:1/help?"),
                                            ::testing::StartsWith("http://127.0.0.1:1/help2?")));
}

TEST_F(SdkBridgeTest, HostileTablesFailTheirCallByNameOrTheirResultAlone) {
  // The call's log line shows each argument, and its JSON has a key for each field.
  Run("loud = setmetatable({}, {__tostring = function() error('loud: no text') end})");
  EXPECT_THAT(Run(R"(SdkInterface.Instance:CallSdkInterface("GetBatteryInfo", loud))"),
              HasSubstr("ToolSDK.GetBatteryInfo: no form takes (table)"));
  EXPECT_EQ(host.Logged("(a table whose __tostring fails)"), 1);
  EXPECT_THAT(
      Run(R"(SdkInterface.Instance:CallSdkInterface("ShushuData_track", "e", {[loud] = 1}))"),
      HasSubstr("ToolSDK.ShushuData_track: a table key has no JSON form"));

  EXPECT_EQ(Run(R"(
    SdkInterface.Instance:CallSdkInterface("SetListener", setmetatable({}, {
      __index = function(_, key) error("strict: no field " .. key) end}))
    SdkInterface.Instance:CallSdkInterface("GetBatteryInfo")
  )"),
            "");
  StepUntil([&] { return host.Logged("strict: no field OnResult") > 0; });
  EXPECT_EQ(Run("return 1"), "");
}

}  // namespace
}  // namespace Pexa::App
