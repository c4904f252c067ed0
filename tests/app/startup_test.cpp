/*
 * Exercises the start-up sequence with an SDK whose answers the test gives by hand. The fixture
 * replaces the start-up object's SDK hooks: the starter only stores the success and failure
 * callbacks. A test therefore runs Start, steps a frame to reach the SDK step, calls sdk_done or
 * sdk_fail, and steps again to see the outcome in the inits and tips counters. Other tests leave
 * the sequence out and check single parts: lookup in a configuration group, launch JSON, fields
 * set from texts, and log lines. The start-up object comes from Instance(), and some settings are
 * static, so changes to them can outlive a test.
 */
#include "app/startup.h"

#include "app/bundle_loader.h"
#include "core/framework_log.h"
#include "sdk/core/pexa_config.h"
#include "support/engine_test.h"

namespace Pexa::App {
namespace {

using ::testing::ElementsAre;

// The start-up object with the five configurations, and an SDK start that the test answers.
class StartupTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    app = &WechatGameApp::Instance();
    // Nothing is answered here, so the SDK step stays open for as many frames as a test wants. The
    // lambda captures the fixture, which is why SetUp installs it again for each test.
    app->sdkStarter = [this](bool log, std::function<void()> done,
                             std::function<void(std::string)> fail) {
      sdk_log = log;
      ++sdk_starts;
      sdk_done = std::move(done);
      sdk_fail = std::move(fail);
    };
    // Reads texts when the hook is called, so a test can still fill them after Start, as long as
    // it does so before sdk_done.
    app->sdkLaunchTexts = [this] { return texts; };
  }

  // Only begins the start-up: the first step runs in a later Step(). With no argument the
  // configurations keep their defaults.
  void Start(const Json& launch = Json::object()) {
    app->Init(LaunchConfigGroup::FromJson(launch), [this] { ++inits; }, [this] { ++tips; });
  }

  WechatGameApp* app = nullptr;
  SdkLaunchTexts texts;
  // Empty until the SDK step has run, and calling an empty std::function throws, so a test steps a
  // frame before it answers.
  std::function<void()> sdk_done;
  std::function<void(std::string)> sdk_fail;
  bool sdk_log = false;
  int sdk_starts = 0;
  int inits = 0;
  int tips = 0;
};

TEST_F(StartupTest, GroupsFindConfigsByNameAndByClassTheFirstOfAClassWinning) {
  LaunchConfigGroup group;
  auto first = std::make_shared<DebugConfig>();
  first->Key = "debugA";
  auto second = std::make_shared<DebugConfig>();
  second->Key = "debugB";
  // The null entry between the two checks that a search passes over empty slots to reach debugB.
  group.confs = {first, nullptr, second};
  EXPECT_EQ(group.GetConfigration<DebugConfig>(), first);
  EXPECT_EQ(group.GetConfigration<DebugConfig>("debugB"), second);
  // The key matches but the class does not, which gives null and not an exception.
  EXPECT_EQ(group.GetConfigration<SDKConfig>("debugB"), nullptr);
  EXPECT_TRUE(group.ContainsConfigration("debugA"));
  EXPECT_FALSE(group.ContainsConfigration("sdk"));

  LaunchConfigGroup twice;
  // A key found twice is ambiguous and throws, unlike a search by class, where the first match
  // wins.
  twice.confs = {first, first};
  EXPECT_THROW(twice.GetConfigration("debugA"), ArgumentError);
}

TEST_F(StartupTest, LaunchJsonFillsConfigsByClassAndFieldName) {
  LaunchConfigGroup group = LaunchConfigGroup::FromJson(ParseJson(R"({
    "SDKConfig": {"domain": "http://127.0.0.1:1", "channelId": "7", "taConfig": {"appId": "ta"}},
    "ResConfig": {"type": "AssetBundle", "assetBundleOffset": 18446744073709551615}})"));
  const SDKConfig& sdk = *group.Require<SDKConfig>();
  EXPECT_EQ(sdk.domain, "http://127.0.0.1:1");
  EXPECT_EQ(sdk.taConfig.appId, "ta");
  // appShow is not in the JSON, so a partly given nested object keeps the defaults of its other
  // fields.
  EXPECT_TRUE(sdk.taConfig.appShow);
  EXPECT_EQ(group.Require<ResConfig>()->type, LoadType::AssetBundle);
  // 18446744073709551615 is 2^64 - 1, the largest uint64_t. Reading it as a double or a signed
  // number would lose it.
  EXPECT_EQ(group.Require<ResConfig>()->assetBundleOffset, UINT64_MAX);
  EXPECT_FALSE(group.Require<DebugConfig>()->uiEnable);
  // The JSON names two classes, yet all five configurations exist; the others hold their defaults.
  EXPECT_EQ(group.confs.size(), 5u);

  EXPECT_THROW(LaunchConfigGroup::FromJson(ParseJson(R"({"Nothing": {}})")), ArgumentError);
  // The base class is known but is no configuration of its own, so it is refused like an unknown
  // name.
  EXPECT_THROW(LaunchConfigGroup::FromJson(ParseJson(R"({"LaunchConfig": {}})")), ArgumentError);
  // A number is not converted to a bool; the wrong JSON type is a FormatError, while a wrong class
  // name is an ArgumentError.
  EXPECT_THROW(LaunchConfigGroup::FromJson(ParseJson(R"({"DebugConfig": {"uiEnable": 3}})")),
               FormatError);
}

TEST_F(StartupTest, AMissingConfigurationIsNamed) {
  LaunchConfigGroup group = LaunchConfigGroup::FromJson(Json::object());
  // FromJson makes all the configurations, so one has to be taken out to reach the error. Its Key
  // is the class name.
  std::erase_if(group.confs, [](const auto& config) { return config->Key == "ResConfig"; });
  try {
    app->Init(std::move(group), [] {});
    FAIL();
  } catch (const ArgumentError& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("ResConfig"));
  }
}

TEST_F(StartupTest, StepsRunInOrderAndOnInitFollowsTheLastInItsFrame) {
  std::vector<std::string> events;
  int frame = 0;
  app->stepFactory = [&](WechatGameApp&) {
    StartupSteps steps;
    // Completes inside its own action, so the next step starts in the same frame.
    steps.push_back(std::make_unique<AppStartupProcesser>("now", [&](AppStartupProcesser& step) {
      events.push_back("now@" + std::to_string(frame));
      step.Complete();
    }));
    // Keeps its completion for the test to call, standing for work that ends in a later frame. The
    // reference to the step holds only while the step list lives.
    steps.push_back(std::make_unique<AppStartupProcesser>("later", [&](AppStartupProcesser& step) {
      events.push_back("later@" + std::to_string(frame));
      sdk_done = [&step] { step.Complete(); };
    }));
    return steps;
  };
  app->Init(LaunchConfigGroup::FromJson(Json::object()),
            [&] { events.push_back("init@" + std::to_string(frame)); });
  EXPECT_TRUE(events.empty());  // one frame first
  frame = 1;
  Step();
  EXPECT_THAT(events, ElementsAre("now@1", "later@1"));
  frame = 2;
  Step();
  // Completing between frames calls nothing at once: the step ends after frame 2, and onInit is
  // seen by the update of frame 3, hence init@3.
  sdk_done();
  frame = 3;
  Step();
  EXPECT_THAT(events, ElementsAre("now@1", "later@1", "init@3"));
}

TEST_F(StartupTest, AGameListsItsOwnStepsAndTheReadyStepSetsUpTheBundleLoader) {
  app->stepFactory = [](WechatGameApp& self) {
    StartupSteps steps = self.NativeSteps();
    // A list made by the game has to include the step that calls onInit itself; NativeSteps brings
    // the SDK start that sdk_done answers below.
    steps.push_back(self.InitWechatStep());
    steps.push_back(self.OnInitStep());
    return steps;
  };
  Start(ParseJson(R"({"WebRequestConfig": {"url": "http://cdn", "abFolderName": "ab"}})"));
  Step();
  sdk_done();
  Step();
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(AssetBundleLoader::GetRootPath(), "http://cdn/ab/");
  EXPECT_EQ(host.Logged("WechatGameApp.InitWechat"), 1);
  EXPECT_EQ(PexaSpace::PexaConfig::channelId, app->mSDKConfig->channelId);
}

TEST_F(StartupTest, TheHelperCopiesTheSdkConfigurationIntoTheBuildSettings) {
  namespace PexaConfig = PexaSpace::PexaConfig;
  // The build settings are shared variables that outlive the test. The tuple holds copies, which
  // the last statement writes back; the checks between are EXPECT, so a failed one still reaches
  // it.
  const auto saved =
      std::tuple(PexaConfig::domain, PexaConfig::role_domain, PexaConfig::channelId,
                 PexaConfig::isLandscape, PexaConfig::inHouse, PexaConfig::mini_game_version);
  SDKConfig config;
  config.domain = "http://sdk";
  config.roleDomain = "http://roles";
  config.channelId = "9";
  config.isLandscape = false;
  config.inHouse = true;
  config.gameVersion = "3.1";
  PexaSDKHelper::SetConfigBeforeInitSDK(config);
  EXPECT_EQ(std::tuple(PexaConfig::domain, PexaConfig::role_domain, PexaConfig::channelId,
                       PexaConfig::isLandscape, PexaConfig::inHouse, PexaConfig::mini_game_version),
            std::tuple("http://sdk", "http://roles", "9", false, true, "3.1"));
  config.domain = "http://other";
  config.channelId = "10";
  // After the SDK start the channel is taken over, 9 becoming 10, but the domain keeps the value
  // set before it.
  PexaSDKHelper::SetConfigAfterInitSDK(config);
  EXPECT_EQ(PexaConfig::channelId, "10");
  EXPECT_EQ(PexaConfig::domain, "http://sdk");
  std::tie(PexaConfig::domain, PexaConfig::role_domain, PexaConfig::channelId,
           PexaConfig::isLandscape, PexaConfig::inHouse, PexaConfig::mini_game_version) = saved;
}

// A record with a field of each kind that texts can set, and one that they cannot.
struct Knobs : LaunchConfig {
  static void Describe(ClassBuilder<Knobs>& type) {
    // Naming the base makes the inherited Key settable by name along with the fields below.
    type.Name("Tests.Knobs").Base<LaunchConfig>();
    type.Field("small", &Knobs::small);
    type.Field("letter", &Knobs::letter);
    type.Field("ratio", &Knobs::ratio);
    type.Field("on", &Knobs::on);
    type.Field("kind", &Knobs::kind);
    type.Field("list", &Knobs::list);
    type.StaticField("shared", &Knobs::shared);
  }

  int8_t small = 0;
  char16_t letter = u'a';
  float ratio = 0;
  bool on = false;
  LoadType kind = LoadType::Resource;
  // Described like the others, so that setting it fails because of its type and not because the
  // name is unknown.
  std::vector<int32_t> list;
  static inline std::string shared;
};

TEST_F(StartupTest, FieldsAreSetFromTextsByNameAndType) {
  RegisterTypes<Knobs>();
  Knobs knobs;
  // The last entry names no field and is passed over without an error. The letter is three bytes
  // in UTF-8 but one char16_t, so it counts as a single character.
  ConfigrationObjectUtils::SetFieldValue(knobs, {{"Key", "k1"},
                                                 {"small", "-5"},
                                                 {"letter", "中"},
                                                 {"ratio", "0.5"},
                                                 {"on", "True"},
                                                 {"kind", "AssetBundle"},
                                                 {"shared", "both"},
                                                 {"missing", "x"}});
  EXPECT_EQ(knobs.Key, "k1");  // inherited
  EXPECT_EQ(knobs.small, -5);
  EXPECT_EQ(knobs.letter, u'中');
  EXPECT_EQ(knobs.ratio, 0.5F);
  EXPECT_TRUE(knobs.on);
  EXPECT_EQ(knobs.kind, LoadType::AssetBundle);
  EXPECT_EQ(Knobs::shared, "both");

  // Case matters: 1, True and TRUE are true, while tRue is not. Other texts write false instead of
  // throwing or keeping the old value, as tRue shows by following TRUE.
  for (const auto& [text, on] : std::vector<std::pair<std::string, bool>>{
           {"1", true}, {"TRUE", true}, {"tRue", false}, {"yes", false}, {"", false}}) {
    ConfigrationObjectUtils::SetFieldValue(knobs, {{"on", text}});
    EXPECT_EQ(knobs.on, on) << text;
  }
  // An int8_t ends at 127, so 300 is refused and not wrapped around.
  EXPECT_THROW(ConfigrationObjectUtils::SetFieldValue(knobs, {{"small", "300"}}), FormatError);
  EXPECT_THROW(ConfigrationObjectUtils::SetFieldValue(knobs, {{"letter", "ab"}}), FormatError);
  // A text that names no enumerator is an ArgumentError, unlike the malformed number and letter
  // above.
  EXPECT_THROW(ConfigrationObjectUtils::SetFieldValue(knobs, {{"kind", "Web"}}), ArgumentError);
  try {
    ConfigrationObjectUtils::SetFieldValue(knobs, {{"list", "1,2"}});
    FAIL();
  } catch (const ArgumentError& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("不支持的字段类型"));
  }
}

TEST_F(StartupTest, LaunchOptionsOverrideTheConfigurations) {
  // There is no separate role domain here, so the one domain fills both fields. The text no turns
  // ssl off.
  app->jsExtraDataText = R"({"debug": "TRUE", "res_cdn": "http://cdn", "domain": "http://d",
    "channel_id": "9", "ss_app_id": "ss", "sdk_log": "true", "ssl": "no", "logLevel": "Warning"})";
  Start();
  Step();
  EXPECT_TRUE(app->mDebugConfig->uiEnable);
  EXPECT_EQ(app->mWebRequestConfig->url, "");  // no version, so the address waits for the SDK
  EXPECT_EQ(app->mSDKConfig->domain, "http://d");
  EXPECT_EQ(app->mSDKConfig->roleDomain, "http://d");
  EXPECT_EQ(app->mSDKConfig->channelId, "9");
  EXPECT_EQ(app->mSDKConfig->taConfig.appId, "ss");
  EXPECT_TRUE(sdk_log);
  EXPECT_FALSE(app->mWechatConfig->ssl);
  EXPECT_EQ(Vorth::Log::Log::LEVEL.load(), Vorth::Log::Log::LogLevel::Warning);
  // The level is static, so it is put back to keep the Warning threshold out of later tests.
  Vorth::Log::Log::LEVEL = Vorth::Log::Log::LogLevel::All;
  EXPECT_FALSE(SetLogLevelByName("Loud"));
}

TEST_F(StartupTest, TheSdkLaunchDataFillsWhatTheLaunchOptionsLeft) {
  // An explicit false differs from a missing option: it blocks the debug value that the SDK sends
  // later.
  app->jsExtraDataText = R"({"debug": "false"})";
  Start();
  Step();
  ASSERT_EQ(sdk_starts, 1);
  texts.init_extra_data = R"({"query": "a=1"})";
  // The value of other is itself JSON held in a string, so it is parsed a second time to reach its
  // debug flag. The address and the version come together here, and both are taken.
  texts.extra_data = R"({"other": "{\"debug\": \"true\"}", "tishen": "TRUE", "res_cdn": "http://r",
    "res_version": "12", "privacyAgreement": "p", "userAgreement": "u"})";
  texts.app_channel_id = "33";
  sdk_done();
  Step();
  EXPECT_EQ(inits, 1);
  EXPECT_FALSE(app->mDebugConfig->uiEnable);      // the launch option holds
  EXPECT_FALSE(app->mDebugConfig->tiShenEnable);  // only "1" is true
  EXPECT_EQ(app->mSdkExtraData.initQuery, "a=1");
  EXPECT_EQ(app->mWebRequestConfig->url, "http://r");
  EXPECT_EQ(app->UpdateVersion, "12");
  EXPECT_EQ(app->UserAgreement, "u");
  EXPECT_EQ(app->mSDKConfig->channelId, "33");
}

TEST_F(StartupTest, SdkDataWithoutAnAddressLeavesTheVersionUnsetAndTheChannel) {
  Start(ParseJson(R"({"SDKConfig": {"channelId": "5"}})"));
  Step();
  // With no launch option for debug, the SDK's value applies. The version comes without res_cdn,
  // so it is not taken and an error is logged; no channel is sent, so 5 stays.
  texts.extra_data = R"({"other": "{\"debug\": \"TRUE\"}", "tishen": "1", "res_version": "3"})";
  sdk_done();
  Step();
  EXPECT_EQ(inits, 1);
  EXPECT_TRUE(app->mDebugConfig->uiEnable);
  EXPECT_TRUE(app->mDebugConfig->tiShenEnable);
  EXPECT_FALSE(app->UpdateVersion);
  EXPECT_EQ(app->mSDKConfig->channelId, "5");
  EXPECT_EQ(host.Logged("mWebRequestConfig Error"), 1);
}

TEST_F(StartupTest, AFailedSdkStartShowsTheTipAndNeverCallsOnInit) {
  Start();
  Step();
  sdk_fail("102 refused");
  // Several frames pass to show that the sequence stays stopped and that the tip is not shown
  // again.
  Step(5);
  EXPECT_EQ(tips, 1);
  EXPECT_EQ(inits, 0);
  EXPECT_EQ(host.Logged("WechatGameApp.InitSdk error: 102 refused"), 1);
}

// A second start makes the steps again; the SDK's answer to the first start finds its step gone.
TEST_F(StartupTest, AnAnswerForAStepThatIsGoneDoesNothing) {
  Start();
  Step();
  // The second start overwrites sdk_done, so the first answer is copied out beforehand.
  const std::function<void()> first = sdk_done;
  Start();
  Step();
  ASSERT_EQ(sdk_starts, 2);
  // The late answer must not complete the step of the second start, so inits is still 0 three
  // frames on; only the second answer moves it to 1.
  first();
  Step(3);
  EXPECT_EQ(inits, 0);
  sdk_done();
  Step(3);
  EXPECT_EQ(inits, 1);
}

TEST_F(StartupTest, MalformedLaunchDataKeepsWhatWasRead) {
  SdkExtraData data;
  // The fields are read one by one, and the bad text in other ends the reading. What comes after
  // it stays Null, and the error is logged, not thrown.
  data.ParseData(R"({"res_cdn": "x", "other": "not json", "tishen": "1"})");
  EXPECT_EQ(data.debug, BoolState::Null);
  EXPECT_EQ(data.tishen, BoolState::Null);  // read after the error
  EXPECT_EQ(host.Logged("GameApp.SdkExtraData.ParseData, Error"), 1);
  JsExtraData options;
  options.ParseData(R"({"debug": "1", "dpiScale": "wide"})");
  // The flag was read before dpiScale failed, so it is False and not Null. For this option 1 does
  // not mean true, unlike in SetFieldValue.
  EXPECT_EQ(options.debug, BoolState::False);
  EXPECT_EQ(host.Logged("GameApp.JsExtraData.ParseData, Error"), 1);
}

// Each line is one message, its texts in place: no part of it is joined on with a comma.
TEST_F(StartupTest, LaunchDataLinesReadAsTheyAreWritten) {
  app->jsExtraDataText = R"({"logLevel": "Loud"})";
  Start();
  Step();
  SdkExtraData data;
  data.ParseInitData(R"({"query": "a=1"})");
  // Valid JSON but no object, so it counts as an error. The query of the call before is kept,
  // which is why the error line below still ends in a=1.
  data.ParseInitData("[]");
  data.ParseData(R"({"tishen": "1"})");
  const std::string lines[] = {
      R"(GameApp.JsExtraData.ParseData, extraData = {"logLevel": "Loud"})",
      "WechatGameApp.LoadJsExtraData, unknown logLevel: Loud",
      R"(GameApp.SdkExtraData.ParseInitData, extraData = {"query": "a=1"})",
      "GameApp.SdkExtraData.ParseInitData Ok, initQuery = a=1",
      "GameApp.SdkExtraData.ParseInitData, extraData = []",
      "GameApp.SdkExtraData.ParseInitData, Error : [], initQuery = a=1",
      R"(GameApp.SdkExtraData.ParseData, extraData = {"tishen": "1"})",
  };
  for (const std::string& line : lines) EXPECT_EQ(host.Logged(line), 1) << line;
}

}  // namespace
}  // namespace Pexa::App
