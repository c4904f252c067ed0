/*
 * Tests the analytics wrapper ShuShuSDK between its two ends, the SDK's results and the client
 * that sends events. Results given to PexaListenerHandler become events in the next frame, while
 * direct calls have their names and keys checked, gain common properties and go straight to the
 * client. A recording client keeps what arrives, and a test channel supplies the id and the
 * packaged parameters. In a pure mini game the same calls go to the host page and the client gets
 * nothing.
 */
#include "sdk/ui/shu_shu_sdk.h"

#include <mutex>
#include <thread>

#include "minigame/stand_in_page.h"
#include "sdk/core/channel.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/ui/pexa_shushu.h"
#include "sdk/ui/tool_sdk.h"
#include "sdk/ui/view_fixture.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Stands in for an analytics service: keeps what it is handed, from any thread.
class RecordingClient final : public AnalyticsClient {
 public:
  struct Event {
    std::string name;
    Json properties;
  };

  void Start(const AnalyticsSettings& settings) override { started.push_back(settings); }
  void EnableAutoTrack(int32_t events) override { autoTrack = events; }
  // Only the events are kept under the lock. The other records are plain members, so a test should
  // touch them from one thread.
  void Track(std::string_view eventName, const Json& properties) override {
    const std::scoped_lock lock(mutex);
    // The name is copied because a string_view may not outlive the call.
    events.push_back({std::string(eventName), properties});
  }
  void UserSet(const Json& properties) override { users.push_back(properties); }
  void SetSuperProperties(const Json& properties) override { supers.push_back(properties); }
  void Login(std::string_view accountId) override { account = accountId; }
  std::string GetDeviceId() override { return "client-device"; }
  void Flush() override { ++flushed; }

  // Hands the events over and leaves the list empty, so each call returns only what came since the
  // last one. A test that needs them twice has to keep the result.
  std::vector<Event> Events() {
    const std::scoped_lock lock(mutex);
    return std::exchange(events, {});
  }
  // Shortens app_step events to their step and leaves other events by name, so one list shows
  // both. It empties the record as Events() does.
  std::vector<std::string> Steps() {
    std::vector<std::string> steps;
    for (const Event& event : Events()) {
      steps.push_back(event.name == "app_step" ? TextOf(event.properties["step"]) : event.name);
    }
    return steps;
  }

  // One entry for each Start, so the size tells whether and how often the client was configured.
  std::vector<AnalyticsSettings> started;
  int32_t autoTrack = 0;
  std::vector<Json> users;
  std::vector<Json> supers;
  std::string account;
  int flushed = 0;

 private:
  std::mutex mutex;
  std::vector<Event> events;
};

// A channel whose id and packaged parameters a test sets.
class TestChannel final : public IChannel {
 public:
  bool CheckChannelNative() override { return true; }
  OptionalText GetInitUrl() override { return {}; }
  OptionalText GetPexaCenterDomain() override { return {}; }
  OptionalText GetPexaRoleDomain() override { return {}; }
  void InitSDK() override {}
  void Login() override {}
  void SetLoginExtension(std::string_view) override {}
  std::optional<Json> GetSDKExtension() override { return {}; }
  void Pay(const PexaPayInfo&, const Json&) override {}
  void ReportRoleInfoToChannel(const PexaRoleInfo&) override {}
  bool Logout() override { return false; }
  bool SwitchLogin() override { return false; }
  bool Exit() override { return false; }
  OptionalText GetChannelId() override { return id; }
  OptionalText GetSubChannelId() override { return {}; }
  OptionalText ExtendFunc(std::string_view, const Json&) override { return {}; }
  void NotifyNative(int32_t, std::string_view) override {}
  void DealProductList(std::string_view) override {}
  // A missing key gives no value rather than an empty text, which is how a test says that nothing
  // is packaged.
  OptionalText GetPexaSDKParam(std::string_view key) override {
    const auto found = params.find(std::string(key));
    return found == params.end() ? OptionalText() : found->second;
  }
  std::string GetDebugConfig(std::string_view) override { return {}; }

  // The same id as the constructor puts into PexaSDKCache::channel_id.
  std::string id = "201";
  std::map<std::string, std::string> params;
};

class ShuShuSDKTest : public Testing::ViewTest {
 protected:
  ShuShuSDKTest() {
    // Fills the code tables, by which the wrapper tells a failure, whose text is sent along, from
    // a success, whose text is not.
    PexaSDKCode::CollectFailCode();
    PexaSDKInnerCode::CollectFailCode();
    ShuShuSDK::SetClient(client);
    SetCurrentChannel(channel);
    PexaSDKCache::channel_id = "201";
    ShuShuSDK::GetInstance();
  }

  // Reports results as the SDK does, and lets the frame run in which analytics takes them.
  void Report(std::initializer_list<std::pair<int32_t, std::string>> results) {
    // All results are reported within one frame and taken in the single Step after them, so the
    // events must also keep this order.
    for (const auto& [code, text] : results) PexaListenerHandler::Instance().OnResult(code, text);
    Step();
  }

  std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
  std::shared_ptr<TestChannel> channel = std::make_shared<TestChannel>();
  // A member initialiser, so GetInstance() runs here before the constructor's body has set the
  // client and the channel.
  ShuShuSDK& analytics = ShuShuSDK::GetInstance();
};

TEST_F(ShuShuSDKTest, TheHotUpdatesProgressIsOneStepPerPass) {
  // The three progress results 1102 give one step, -40300, between -40101 for 1001 and -40301 for
  // 1101.
  Report({{1001, ""}, {1102, "10"}, {1102, "20"}, {1102, "30"}, {1101, ""}});
  EXPECT_THAT(client->Steps(), ElementsAre("-40101", "-40300", "-40301"));
  // On the second pass the progress step must come again, so the mark that it was sent may not
  // outlast the first pass.
  Report({{1001, ""}, {1102, "5"}});
  EXPECT_THAT(client->Steps(), ElementsAre("-40101", "-40300"));
}

TEST_F(ShuShuSDKTest, AFailureStepCarriesTheResultText) {
  Report({{102, "INIT_FAIL"}, {101, "ok"}, {1803, "no list"}, {50101, "sdk said no"}, {9999, ""}});
  const std::vector<RecordingClient::Event> events = client->Events();
  // Five results but four events: 9999 has no step and is passed over.
  ASSERT_EQ(events.size(), 4U);
  EXPECT_EQ(events[0].name, "app_step");
  EXPECT_EQ(events[0].properties["step"], "-20202");
  EXPECT_EQ(events[0].properties["extend_data"], "INIT_FAIL");
  EXPECT_EQ(events[1].properties["step"], "-20201");
  // Marked a success in the code table, so without the text.
  EXPECT_EQ(events[2].properties["step"], "-30001");
  EXPECT_EQ(events[3].properties["step"], "-51001");
  // Both results came with a text, "ok" and "no list", and neither may be sent.
  for (const size_t i : {1, 2}) EXPECT_FALSE(events[i].properties.contains("extend_data"));
  EXPECT_EQ(events[1].properties["platformId"], "201");
  EXPECT_EQ(events[1].properties["osType"], "Android");
}

TEST_F(ShuShuSDKTest, LoginAndLogoutAreLoggedWithoutASteps) {
  PexaSDKCache::pexa_uid = "42";
  PexaSDKCache::channel_uid = "c-7";
  // Two results give exactly two events, so no app_step goes along with them. The user ids come
  // from PexaSDKCache and have to be there before the results.
  Report({{113, ""}, {161, ""}});
  const std::vector<RecordingClient::Event> events = client->Events();
  ASSERT_EQ(events.size(), 2U);
  EXPECT_EQ(events[0].name, "client_login_sdk_logs");
  EXPECT_EQ(events[0].properties["platform_user_id"], "42");
  EXPECT_EQ(events[0].properties["channel_user_id"], "c-7");
  EXPECT_EQ(events[0].properties["user_type"], 1);
  EXPECT_EQ(events[0].properties["phone_device"], "test-device");
  EXPECT_TRUE(events[0].properties["record_time"].is_number_integer());
  EXPECT_EQ(events[0].properties["log_type"], 0);
  EXPECT_EQ(events[1].properties["log_type"], 1);
}

// Results also arise on other threads; the events follow on the main thread.
TEST_F(ShuShuSDKTest, AResultFromAnotherThreadIsTrackedInTheNextFrame) {
  // The join makes sure that OnResult has returned before the check. The empty list therefore
  // shows that the event waits for the frame and is not merely slow.
  std::thread([] { PexaListenerHandler::Instance().OnResult(111, ""); }).join();
  EXPECT_THAT(client->Steps(), IsEmpty());
  Step();
  EXPECT_THAT(client->Steps(), ElementsAre("-50101"));
}

TEST_F(ShuShuSDKTest, NamesAndKeysFollowTheirPattern) {
  // One letter and 49 digits make 50 characters, the longest name let through; the next call adds
  // a digit and fails at 51.
  const std::string fifty = "a" + std::string(49, '9');
  analytics.Track(fifty, Json{{"level_2", 3}});
  analytics.Track(fifty + "9", Json::object());
  // The remaining calls each break one rule: a name that starts with a digit, a key with a dash, a
  // key that starts with an underscore.
  analytics.Track("1st_event", Json::object());
  analytics.Track("event", Json{{"bad-key", 1}});
  analytics.UserSet(Json{{"bad-key", 1}});
  analytics.ShushuData_SuperProperties(Json{{"_x", 1}});
  EXPECT_THAT(client->Steps(), ElementsAre(fifty));
  EXPECT_THAT(client->users, IsEmpty());
  EXPECT_THAT(client->supers, IsEmpty());
  // From the three refused Track calls: the name that is too long, the one that starts with a
  // digit, and the bad key.
  EXPECT_EQ(host.Logged("事件名称 或 属性值的key 无效"), 3);
  EXPECT_EQ(host.Logged("bad-key 无效"), 2);
  // This text is also the end of the message counted above, so the three Track calls count again,
  // and UserSet and ShushuData_SuperProperties bring it to five.
  EXPECT_EQ(host.Logged("属性值的key 无效"), 5);
  // A step of blanks alone counts as none: it is logged and nothing is sent.
  analytics.StepTrack(" ", Json());
  EXPECT_EQ(host.Logged(" step 无效"), 1);
  EXPECT_THAT(client->Events(), IsEmpty());
}

TEST_F(ShuShuSDKTest, TheCallersPropertiesComeFirstAndEmptyOnesAreDropped) {
  PexaSDKCache::cps = "cps-9";
  analytics.Track("shop_open", Json{{"client_time", "mine"}, {"empty", ""}, {"none", nullptr}});
  const std::vector<RecordingClient::Event> events = client->Events();
  ASSERT_EQ(events.size(), 1U);
  std::vector<std::string> keys;
  for (const auto& [key, value] : events[0].properties.items()) keys.push_back(key);
  // Checks the order too, since Json keeps the keys as they were put in: the caller's client_time,
  // then the wrapper's own. The empty text and the null are gone.
  EXPECT_THAT(keys, ElementsAre("client_time", "cps", "phone_device", "game_name", "platformId",
                                "channel_id", "versionName", "osType"));
  EXPECT_EQ(events[0].properties["client_time"], "mine");
  EXPECT_EQ(events[0].properties["game_name"], "Test Game");
  EXPECT_EQ(events[0].properties["versionName"], "2.3");

  // A key that the wrapper adds may not be there already.
  EXPECT_THROW(analytics.StepTrack("-1", Json{{"step", "x"}}), ArgumentError);
  // Clashes because cps is set in the cache above, so the wrapper has a cps of its own to add.
  EXPECT_THROW(analytics.Track("e", Json{{"cps", "x"}}), ArgumentError);
  // A null Json is not an empty object. Track refuses it, while GameStepInfo below takes it.
  EXPECT_THROW(analytics.Track("e", Json()), ArgumentError);
  // The calls must throw before they send, so no half-made event is left.
  EXPECT_THAT(client->Events(), IsEmpty());

  // ToolSDK goes through the same wrapper: SdkTrack sends its text as the step of an sdk_step
  // event, and GameStepInfo's event gets the common cps as well.
  ToolSDK::GetInstance().SdkTrack("boot");
  ToolSDK::GetInstance().GameStepInfo("-1", Json());
  const std::vector<RecordingClient::Event> tracked = client->Events();
  ASSERT_EQ(tracked.size(), 2U);
  EXPECT_EQ(tracked[0].name, "sdk_step");
  EXPECT_EQ(tracked[0].properties["step"], "boot");
  EXPECT_EQ(tracked[1].properties["cps"], "cps-9");
}

TEST_F(ShuShuSDKTest, PackagedParametersWinSilently) {
  // Both values are packaged, so those in the call are ignored without a warning. The log switch
  // and the event mask still come from the call.
  channel->params = {{"Shushu_AppId", "packaged"}, {"Shushu_ServerUrl", "https://ta.test"}};
  analytics.SetShushuConfig("code", "https://code.test", true, ShuShuSDK::kAllAutoTrackEvents);
  ASSERT_EQ(client->started.size(), 1U);
  EXPECT_EQ(client->started[0].appId, "packaged");
  EXPECT_EQ(client->started[0].serverUrl, "https://ta.test");
  EXPECT_TRUE(client->started[0].enableLog);
  EXPECT_EQ(client->autoTrack, 243);
  EXPECT_TRUE(ShuShuSDK::mInited);
  EXPECT_THAT(host.Warnings(), IsEmpty());
  // The chosen id must also reach PexaShushu's configuration, not only the client.
  EXPECT_EQ(PexaShushu::Instance().Config().instances.front().appId, "packaged");
}

TEST_F(ShuShuSDKTest, CodeValuesServeWhenNothingIsPackaged) {
  // Nothing is packaged and 201 is no test channel, so the values in the call are used and two
  // messages say so.
  analytics.SetShushuConfig("code", "https://code.test", false, 1);
  ASSERT_EQ(client->started.size(), 1U);
  EXPECT_EQ(client->started[0].appId, "code");
  EXPECT_EQ(host.Logged("未在后台进行配置"), 1);
  EXPECT_EQ(host.Logged("本次将会尝试使用代码中传入的参数进行数据上报！"), 1);

  // A test channel is not warned, and an id that is no decimal integer makes one.
  for (const std::string_view id : {"7", "dev"}) {
    // Logged counts what is in the console, so the messages of the call above have to go first.
    host.ClearConsole();
    channel->id = std::string(id);
    analytics.SetShushuConfig("code", "https://code.test", false, 1);
    EXPECT_EQ(host.Logged("未在后台进行配置"), 0) << id;
  }
}

TEST_F(ShuShuSDKTest, WithoutAnyValuesNothingIsConfigured) {
  // A blank counts as missing just as an empty text does. The client is not started, and a toast
  // tells of it besides the log.
  analytics.SetShushuConfig("", " ", true, 1);
  EXPECT_THAT(client->started, IsEmpty());
  EXPECT_FALSE(ShuShuSDK::mInited);
  EXPECT_EQ(host.Logged("代码中传入的数数SDK的 appId 或 serverUrl 无效！"), 1);
  EXPECT_EQ(Visible<Engine::Text>("Tips/Text").text, "ShushuSDK  appId or serverUrl invalide!");
}

TEST_F(ShuShuSDKTest, AccountsAndUsersReachTheClient) {
  analytics.SetAccountID("role-1");
  EXPECT_EQ(client->account, "role-1");
  // Answers with the client's device id, not with the account set just before.
  EXPECT_EQ(analytics.GetAccountID(), "client-device");
  analytics.UserSet(Json{{"vip", 3}});
  analytics.ShushuData_SuperProperties(Json{{"server", "s1"}});
  analytics.Flush();
  EXPECT_THAT(client->users, ElementsAre(Json{{"vip", 3}}));
  EXPECT_THAT(client->supers, ElementsAre(Json{{"server", "s1"}}));
  EXPECT_EQ(client->flushed, 1);
}

TEST_F(ShuShuSDKTest, APureMiniGameSendsToTheHostPage) {
  Testing::StandInPage page;
  // Both lines are needed for this road: the page to receive the calls, and the flag that makes
  // the wrapper choose it over the client.
  host.page = &page;
  host.info.is_pure_mini_game = true;
  analytics.StepTrack("-9", Json{{"empty", ""}});
  analytics.Track("shop", Json{{"item", "sword"}});
  analytics.SetAccountID("role-1");
  // Packaged parameters serve here too, so the call can pass empty texts.
  channel->params = {{"Shushu_AppId", "id"}, {"Shushu_ServerUrl", "https://ta.test"}};
  analytics.SetShushuConfig("", "", true, 243);
  EXPECT_EQ(analytics.GetAccountID(), "test-device");
  // Five calls were made but four reached the page: GetAccountID is answered from the device id
  // without asking it.
  ASSERT_EQ(page.calls.size(), 4U);
  EXPECT_EQ(page.calls[0].name, "stepTrack");
  EXPECT_EQ(ParseJson(page.calls[0].args)["step"], "-9");
  // Empty properties are dropped on this road as well.
  EXPECT_FALSE(ParseJson(page.calls[0].args).contains("empty"));
  EXPECT_EQ(page.calls[1].name, "track");
  EXPECT_EQ(ParseJson(page.calls[1].args)["event"], "shop");
  EXPECT_EQ(ParseJson(page.calls[1].args)["param"]["item"], "sword");
  EXPECT_EQ(page.calls[2].name, "setAccountID");
  // The account goes over as bare text, not as JSON like the other calls' arguments.
  EXPECT_EQ(page.calls[2].args, "role-1");
  EXPECT_EQ(page.calls[3].name, "setShushuConfig");
  // The event mask 243 is not handed on; the page gets only the id, the address and the log
  // switch.
  EXPECT_EQ(page.calls[3].args, R"({"appId":"id","serverUrl":"https://ta.test","enableLog":true})");
  // Each call is numbered for its answer, as every call of the SDK on the page is.
  for (const Testing::StandInPage::Call& call : page.calls) EXPECT_GT(call.callback_id, 0);
  EXPECT_THAT(client->Events(), IsEmpty());
  EXPECT_THAT(client->started, IsEmpty());
}

}  // namespace
}  // namespace Pexa::PexaSpace
