#include "minigame/platform_factory.h"

#include "base/files.h"
#include "engine/deployment_settings.h"
#include "engine/preferences.h"
#include "minigame/host_page.h"
#include "minigame/stand_in_page.h"
#include "minigame/stand_in_proxy.h"
#include "support/engine_test.h"

namespace Pexa::WebGLAdapter {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsNull;
using ::testing::NotNull;

class PlatformFactoryTest : public Testing::EngineTest {
 protected:
  // Whether IsMiniGame answered, and which action it ran.
  std::string AskIsMiniGame() {
    std::string ran;
    // Appending instead of assigning would expose both actions running, or one running twice:
    // "true yes" and "false no" are the only sound results.
    const bool answer = WebGLPlatformFactory::GetInstance().IsMiniGame([&ran] { ran += "yes"; },
                                                                       [&ran] { ran += "no"; });
    return fmt::format("{} {}", answer, ran);
  }
};

TEST_F(PlatformFactoryTest, TheNativeBuildMakesEachObjectOnce) {
  WebGLPlatformFactory& factory = WebGLPlatformFactory::GetInstance();
  EXPECT_EQ(&factory, &WebGLPlatformFactory::GetInstance());
  // The accessors return interfaces, so the cast is what proves that the native classes were
  // chosen.
  EXPECT_THAT(dynamic_cast<DefaultWebGLProxy*>(factory.GetProxy()), NotNull());
  EXPECT_THAT(dynamic_cast<DefaultPlayerPrefs*>(factory.MPlayerPrefsProxy()), NotNull());
  EXPECT_THAT(dynamic_cast<DefaultTouchList*>(factory.GetTouchHandler()), NotNull());
  EXPECT_THAT(dynamic_cast<DefaultVideoPlayer*>(factory.VideoAdapter()), NotNull());
  EXPECT_THAT(factory.GetSDKTouchHandler(), IsNull());

  const std::shared_ptr<DefaultAdvPrama> prama = factory.GetAdvPrama();
  // The same shared object comes back each time, so a change made through one holder is seen by
  // the others.
  EXPECT_EQ(prama, factory.GetAdvPrama());
  EXPECT_EQ(prama->AdvUnitId, std::nullopt);
  EXPECT_TRUE(prama->Pramas.empty());

  DefaultFactory made;
  EXPECT_EQ(made.CreateSDKTouchAdapter(), made.CreateSDKTouchAdapter());
  EXPECT_EQ(made.CreateWebGLProxy(), made.CreateWebGLProxy());
  // Objects are kept per factory: a separate factory repeats its own proxy, not the one of the
  // shared instance.
  EXPECT_NE(made.CreateWebGLProxy().get(), factory.GetProxy());

  // The touch list was given the proxy: its events reach the native proxy, which refuses them.
  auto& touches = dynamic_cast<ITouchHandler&>(*factory.GetTouchHandler());
  EXPECT_THROW(touches.AddTouchEvents(), NotImplementedError);
}

TEST_F(PlatformFactoryTest, TheNativeBuildHasNoLaunchQuery) {
  std::vector<std::string> answers;
  WebGLPlatformFactory::GetInstance().Init(
      [&](const std::string& text) { answers.push_back(text); });
  // One empty answer, not silence: a caller that waits for the launch query must be able to go on.
  EXPECT_THAT(answers, ElementsAre(""));
  EXPECT_THAT(host.Warnings(), ElementsAre("Init DefaultWebGLProxy"));
  EXPECT_EQ(host.Logged("GetLaunchOption: "), 1);
  EXPECT_EQ(AskIsMiniGame(), "false no");
}

TEST_F(PlatformFactoryTest, AHostsLaunchQueryIsPassedOnWithItsSource) {
  Testing::StandInProxy& proxy = Testing::InstallStandInFactory();
  WebGLPlatformFactory& factory = WebGLPlatformFactory::GetInstance();
  EXPECT_EQ(factory.GetProxy(), &proxy);
  EXPECT_EQ(AskIsMiniGame(), "true yes");
  // The host's own touch list, given the host's proxy.
  auto* touches = dynamic_cast<WeChatTouch*>(factory.GetTouchHandler());
  ASSERT_THAT(touches, NotNull());
  touches->AddTouchEvents();
  // The event is raised on the proxy and counted in the touch list, which shows that
  // AddTouchEvents connected the two.
  proxy.start.Raise({.changedTouches = {{.identifier = 3}}});
  EXPECT_EQ(touches->GetTouchCount(), 1);
  // The factory already exists and its objects are in use, so a second installation is refused.
  EXPECT_THROW(Testing::InstallStandInFactory(), StateError);
  WeChatWASM_HideLoadingPage();
  EXPECT_EQ(proxy.loading_pages_hidden, 1);

  // The whole query is kept as text in queryStr. "from" is added when the query is a JSON object
  // that has it, and becomes a text, so 7 gives "7". Text that is no JSON, or a list, gives
  // queryStr alone, and an empty query stays empty.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"from":"share","x":1})",
       R"({"queryStr":"{\"from\":\"share\",\"x\":1}","from":"share"})"},
      {R"({"from":7})", R"({"queryStr":"{\"from\":7}","from":"7"})"},
      {"a=1", R"({"queryStr":"a=1"})"},
      {R"(["from"])", R"({"queryStr":"[\"from\"]"})"},
      {"", ""},
  };
  for (const auto& [query, expected] : cases) {
    proxy.launch_query = query;
    // Starts with a value that no case expects, so a callback that never ran is not mistaken for
    // an empty answer.
    std::string answer = "none";
    factory.Init([&answer](const std::string& text) { answer = text; });
    EXPECT_EQ(answer, expected) << query;
  }
}

TEST_F(PlatformFactoryTest, WithoutAStorePreferencesAnswerNeutralValues) {
  // The host is installed without a preferences store, which leaves the calls below nothing to
  // reach.
  Testing::InstallStandInFactory(/*with_store=*/false);
  MyPlayerPrefs::SetInt("level", 3);
  // The answer is 0, not the caller's default of 5: without a store the defaults are not used
  // either.
  EXPECT_EQ(MyPlayerPrefs::GetInt("level", 5), 0);
  EXPECT_EQ(MyPlayerPrefs::GetFloat("level", 5), 0);
  EXPECT_EQ(MyPlayerPrefs::GetString("level", "five"), "");
  EXPECT_FALSE(MyPlayerPrefs::HasKey("level"));
  EXPECT_TRUE(MyPlayerPrefs::IsNullProxy());
  // One line for each of the six calls above, IsNullProxy included.
  EXPECT_EQ(host.Logged(" layerPrefsProxy is null "), 6);
  // The value must not slip into the engine's own store instead.
  EXPECT_FALSE(Engine::GetPreferences().HasKey("level"));
}

TEST_F(PlatformFactoryTest, PreferencesReachTheEnginesStore) {
  MyPlayerPrefs::SetInt("level", 3);
  MyPlayerPrefs::SetFloat("volume", 0.5f);
  MyPlayerPrefs::SetString("name", "阿明");
  // Read through the engine on purpose, to show that both sides share one store and not two
  // copies.
  EXPECT_EQ(Engine::GetPreferences().GetInt("level"), 3);
  EXPECT_EQ(MyPlayerPrefs::GetFloat("volume"), 0.5f);
  EXPECT_EQ(MyPlayerPrefs::GetString("name"), "阿明");
  // With a store present, a missing key gives the caller's default.
  EXPECT_EQ(MyPlayerPrefs::GetInt("missing", 5), 5);
  MyPlayerPrefs::DeleteKey("level");
  EXPECT_FALSE(MyPlayerPrefs::HasKey("level"));
  MyPlayerPrefs::DeleteAll();
  EXPECT_FALSE(MyPlayerPrefs::HasKey("name"));
  EXPECT_FALSE(MyPlayerPrefs::IsNullProxy());
}

TEST_F(PlatformFactoryTest, TheNativeProxyServesWhatTheEngineHas) {
  DefaultWebGLProxy proxy;
  // One byte less than 3 MiB (3 x 1,048,576 = 3,145,728), so the size in whole MiB is rounded down
  // to 2.
  host.allocated_bytes = 3'145'727;
  EXPECT_EQ(proxy.GetTotalMemorySize(), 2);
  EXPECT_EQ(proxy.GetUUIDOnPlatformStorage(), "test-device");
  EXPECT_EQ(proxy.USER_DATA_PATH(), DataFolder().string());
  EXPECT_EQ(proxy.GetSystemInfo().platform, "WebGL");
  // The first 42 characters end just before the width's value, so the check does not depend on it.
  EXPECT_EQ(proxy.GetSystemInfo().ToString().substr(0, 42),
            "pixelRatio:0, screenHeight:0, screenWidth:");

  EXPECT_EQ(proxy.StorageGetStringSync("saved", "fallback"), "fallback");
  proxy.StorageSetStringSync("saved", "text");
  EXPECT_EQ(proxy.StorageGetStringSync("saved", "fallback"), "text");
  // Saved at once, not at the end of the frame.
  Engine::Preferences reread(DataFolder() / "preferences.json");
  // A second object reads the file from disk, so it cannot see values that are merely in the first
  // one's memory.
  reread.Load();
  EXPECT_EQ(reread.GetString("saved"), "text");

  std::vector<std::string> answers;
  proxy.StartNetMonitor([&](const std::string& text) { answers.push_back(text); });
  proxy.GetWXFont("fallback.ttf", [&](std::shared_ptr<Engine::Font> font) {
    // The callback runs even without a font and gets a null pointer, which callers have to expect.
    answers.push_back(font ? "font" : "no font");
  });
  proxy.ShowLoading("title", true);
  proxy.HideLoading();
  EXPECT_THAT(answers, ElementsAre("", "no font"));
  // These three do nothing but warn, and StartNetMonitor still answers its callback. The font
  // request leaves no warning.
  EXPECT_THAT(host.Warnings(),
              ElementsAre("NotImplemented 'StartNetMonitor'", "NotImplemented 'ShowLoading'",
                          "NotImplemented 'HideLoading'"));
}

TEST_F(PlatformFactoryTest, WhatTheNativeBuildCannotServeIsRefused) {
  DefaultWebGLProxy proxy;
  MGCGameClubBtns button;
  // Pairs each operation with the name its error must begin with. Empty callbacks are enough,
  // since the refusal comes before they would be used.
  const std::pair<std::string_view, std::function<void()>> refusals[] = {
      {"GetSystemInfoSync", [&] { proxy.GetSystemInfoSync(); }},
      {"GetUsedMemorySize", [&] { proxy.GetUsedMemorySize(); }},
      {"OffTouchCancel", [&] { proxy.OffTouchCancel({}); }},
      {"ShowKeyboard", [&] { proxy.ShowKeyboard({}); }},
      {"OnKeyboardComplete", [&] { proxy.OnKeyboardComplete({}); }},
      {"SetClipboardData", [&] { proxy.SetClipboardData("text", {}); }},
      {"OnShow", [&] { proxy.OnShow({}); }},
      {"WriteFileSync", [&] { proxy.WriteFileSync("a.txt", {}, "utf8"); }},
      {"AccessSync", [&] { proxy.AccessSync("a.txt", {}, {}); }},
      {"ShowSharePanel", [&] { proxy.ShowSharePanel({}); }},
      {"OnTap", [&] { button.OnTap({}); }},
  };
  for (const auto& [operation, call] : refusals) {
    try {
      call();
      // Reached when the call returns normally. It records the failure without ending the test, so
      // the rest of the table is still tried.
      ADD_FAILURE() << operation << " was served";
    } catch (const NotImplementedError& error) {
      EXPECT_THAT(error.what(), ::testing::StartsWith(operation));
    }
  }
}

TEST_F(PlatformFactoryTest, HostParametersComeFromTheSettings) {
  // Set before the parameters are created, since their constructors read the settings.
  Engine::Settings().weChatAdUnitId = "wx-unit";
  Engine::Settings().alipayAdUnitId = "ali-unit";
  const WeChatAdvPrama weChat;
  EXPECT_EQ(weChat.AdvUnitId, "wx-unit");
  EXPECT_EQ(ToJsonText(weChat.Pramas), R"({"adUnitId":"wx-unit"})");
  EXPECT_TRUE(weChat.IsContationExternalParam);
  const AlipayAdvPrama alipay;
  // This host's parameters carry a fixed "multiton" beside the unit id.
  EXPECT_EQ(ToJsonText(alipay.Pramas), R"({"adUnitId":"ali-unit","multiton":true})");
  EXPECT_FALSE(alipay.IsContationExternalParam);

  // Shows that the first two logged no error, so the two entries expected below come from the
  // constructions that follow.
  EXPECT_THAT(host.Errors(), IsEmpty());
  const DouYinAdvPrama douyin;
  const MGCAdvPrama mgc;
  EXPECT_EQ(douyin.AdvUnitId, std::nullopt);
  EXPECT_THAT(host.Errors(), ElementsAre("TODO:douyin 这里需要实现对广告参数的设置",
                                         "TODO：MGC 需要添加对广告参数的设置"));
}

TEST_F(PlatformFactoryTest, TheAdaptersPageCallNeedsAPage) {
  // Without a page the call returns no value and leaves a warning with the name and arguments.
  EXPECT_EQ(WebGLAdapterJsBridge::QVSDK_Call_JS("share", "{}", 4), std::nullopt);
  EXPECT_THAT(host.Warnings(), ElementsAre("需要在小程序端PexaSDK初始化后调用: shareargs:{}"));
  WeChatWASM_HideLoadingPage();  // the native build has no loading page to hide

  Testing::StandInPage page;
  host.page = &page;
  // Now the page's own return value comes back, and the call carries the number 4 unchanged.
  EXPECT_EQ(WebGLAdapterJsBridge::QVSDK_Call_JS("share", "{}", 4), "ignored");
  EXPECT_THAT(page.calls, ElementsAre(Testing::StandInPage::Call{"share", "{}", 4}));
  // Still the one warning from before the page was set: the second call added none.
  EXPECT_EQ(host.Warnings().size(), 1);
}

}  // namespace
}  // namespace Pexa::WebGLAdapter
