#include "sdk/services/user_auth_handler.h"

#include "engine/deployment_settings.h"
#include "engine/widgets.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/record_store.h"
#include "sdk/services/service_fixture.h"
#include "services/real_name_service.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Has to be the very key under which the handler keeps its login token: the helpers below read,
// plant and delete that entry behind the handler's back.
const std::string kTokenKey = "auto_login_token";

class UserAuthTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    channel->loginData = R"({"username":"13800138000","uid":"u1","token":"channel-secret"})";
    // Showing the panel only keeps its callbacks, so a test plays the user by calling them when it
    // likes. The restart hook only counts and starts no login, so a restart adds no requests or
    // results of its own.
    handler.emplace(channel, UserAuthHandler::Hooks{.showRealName =
                                                        [this](RealNameCallbacks callbacks) {
                                                          panels.push_back(std::move(callbacks));
                                                        },
                                                    .loginChannel = [this] { ++restarts; }});
  }

  // Runs one login up to its verdict. The whole list is returned, so a test can also check that
  // the game was told only once.
  std::vector<Result> Login() {
    handler->LoginChannel();
    return Until({111, 112});
  }

  // HasKey is asked first, since a missing entry and a stored empty text would look the same
  // through GetString with an empty default.
  static std::optional<std::string> StoredToken() {
    if (!PexaPrefs::Instance().HasKey(kTokenKey)) return std::nullopt;
    return PexaPrefs::Instance().GetString(kTokenKey, "");
  }

  static void StoreToken(int64_t expiresIn) {
    PexaPrefs::Instance().Insert(kTokenKey,
                                 StandIn::SdkWebService::MakeLoginToken(
                                     PexaUtils::GetTimestampWithSeconds() + expiresIn, "someone"));
  }

  // Answers a centre service with a fixed envelope.
  void Answer(std::string_view word, std::string body) {
    // The word is one segment of the path: "login_three" gives
    // /api/p1/login_three/o_system/android.
    service.Server().On("/api/p1/" + std::string(word) + "/o_system/android",
                        StandIn::Reply{.body = std::move(body)});
  }

  // Optional, so that a test can replace the handler with one that has other hooks; emplace
  // destroys the old handler before it builds the new one.
  std::optional<UserAuthHandler> handler;
  // One entry for each panel opened, in order. Entries stay after their panel has closed, which
  // lets a test call the callbacks of a finished login.
  std::vector<RealNameCallbacks> panels;
  int restarts = 0;
};

TEST_F(UserAuthTest, AChannelLoginPassesTheAccountServiceAndReachesTheGameOnce) {
  // An extension field with the name of a built-in one takes its place: the channel is handed
  // "replaced" as pexa_uid, while the token and the version stay and region is added.
  service.SetExtension(R"({"pexa_uid":"replaced","region":"cn"})");
  const std::vector<Result> results = Login();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].first, 111);
  const Json data = ParseJson(results[0].second);
  EXPECT_EQ(data["channel_uid"], "u1");
  EXPECT_EQ(data["pexa_uid"], PexaSDKCache::pexa_uid);
  // The game gets the ids but none of the tokens; those stay inside the SDK.
  for (const char* token : {"login_token", "pexa_token", "direct_login_token"}) {
    EXPECT_FALSE(data.contains(token)) << token;
  }
  EXPECT_TRUE(PexaSDKCache::IsChannelLogin());
  EXPECT_EQ(PexaSDKCache::gid, "9");
  EXPECT_EQ(PexaSDKCache::login_gate, PexaSDKCache::LoginGate::Passed);
  // The login token withheld from the game is the one stored for the next automatic login.
  EXPECT_EQ(StoredToken(), PexaSDKCache::login_token);

  ASSERT_EQ(channel->extensions.size(), 1u);
  const Json extension = ParseJson(channel->extensions[0]);
  EXPECT_EQ(extension,
            ParseJson(R"({"pexa_uid":"replaced","pexa_token":")" + PexaSDKCache::pexa_token +
                      R"(","pexa_sdk_version":"1.0.4","region":"cn"})"));

  // What the channel called its token travels on to the account service as "token", together with
  // the device id.
  const StandIn::Request request = Requests("login_three").at(0);
  EXPECT_EQ(request.Param("token"), "channel-secret");
  EXPECT_EQ(request.Param("device_id"), host.info.device_id);
  // The secrets pass through requests and answers, but none may turn up in the console, neither
  // the channel's nor the two issued for it.
  for (const std::string& secret :
       {PexaSDKCache::pexa_token, PexaSDKCache::login_token, std::string("channel-secret")}) {
    EXPECT_EQ(host.Logged(secret), 0) << secret;
  }
}

TEST_F(UserAuthTest, AStoredTokenLogsInAutomaticallyUntilFiveMinutesBeforeItExpires) {
  Login();
  ASSERT_EQ(channel->logins, 1);
  // The first login had no stored token and went through the channel, which left one. This one
  // uses it: one auto_login request, and the channel's count stays at 1.
  const std::vector<Result> again = Login();
  EXPECT_EQ(again.at(0).first, 111);
  EXPECT_EQ(channel->logins, 1);
  EXPECT_EQ(Requests("auto_login").size(), 1u);
  EXPECT_EQ(Requests("auto_login").at(0).Param("login_token").empty(), false);

  // The stand-in knows neither token: the one still in time is tried and dropped.
  StoreToken(UserAuthHandler::kTokenMargin);
  // The margin is inclusive: with exactly kTokenMargin seconds left the token is still sent, as
  // request 2. The refusal then leads to channel login 2 and not to a 112.
  Login();
  EXPECT_EQ(Requests("auto_login").size(), 2u);
  EXPECT_EQ(channel->logins, 2);
  EXPECT_NE(StoredToken(), std::nullopt);  // the fallback login stored a new one

  // One second less and the token counts as expired. It is not sent at all, so the requests stay
  // at 2 while the channel's logins rise to 3.
  StoreToken(UserAuthHandler::kTokenMargin - 1);
  Login();
  EXPECT_EQ(Requests("auto_login").size(), 2u);
  EXPECT_EQ(channel->logins, 3);
  EXPECT_EQ(host.Logged("AutoLogin login_token 过期"), 1);

  // A middle part in the URL-safe alphabet is read as well.
  const std::string urlSafe =
      StandIn::SdkWebService::MakeLoginToken(PexaUtils::GetTimestampWithSeconds() + 3600, "?>?>?>");
  // Guards the test itself: without a '-' or '_' in the middle part the token would also be
  // readable in the plain Base64 alphabet, and the third request would prove nothing.
  ASSERT_NE(Split(urlSafe, '.').at(1).find_first_of("-_"), std::string_view::npos);
  PexaPrefs::Instance().Insert(kTokenKey, urlSafe);
  Login();
  EXPECT_EQ(Requests("auto_login").size(), 3u);
}

TEST_F(UserAuthTest, OnlyTheSwitchOneTurnsTheAutomaticLoginOn) {
  // The switch is compared as exact text, so neither a leading blank nor "true" will do. A token
  // in time is planted before each login, which leaves the switch as the one reason for not
  // sending it.
  for (const std::string value : {"true", " 1", ""}) {
    channel->autoLogin = value;
    StoreToken(3600);
    Login();
  }
  EXPECT_THAT(Requests("auto_login"), IsEmpty());
  EXPECT_EQ(channel->logins, 3);
}

TEST_F(UserAuthTest, AnUnreadableTokenIsKeptAndAMalformedAutomaticAnswerDropsIt) {
  // Without dots there is no middle part to read an expiry from. The check logs its failure and
  // the login goes on through the channel.
  PexaPrefs::Instance().Insert(kTokenKey, "no-dots-here");
  Login();
  EXPECT_EQ(host.Logged("CheckAutoLogin 出错！"), 1);
  EXPECT_EQ(channel->logins, 1);

  StoreToken(3600);
  // Status 1 alone does not make a login: the data has neither ids nor tokens. The handler keeps
  // this from the game and asks the channel, so the outcome is still 111.
  Answer("auto_login", R"({"status":1,"msg":"ok","data":{"game_id":1}})");
  const std::vector<Result> results = Login();
  EXPECT_EQ(Requests("auto_login").size(), 1u);
  EXPECT_EQ(channel->logins, 2);  // fell back to the channel
  EXPECT_EQ(results.at(0).first, 111);
}

TEST_F(UserAuthTest, EveryFailedAccountLoginReachesTheGameAs112) {
  // With the automatic login off, each case below takes the road through the channel and
  // login_three.
  channel->autoLogin = "0";
  context->params["Pexa_App_Key"] = "WrongKey";
  EXPECT_THAT(Login(), ElementsAre(Result{112, "HTTP 403"}));
  // Put back at once, or the cases below would also end in the 403 and never reach their own
  // failure.
  context->params["Pexa_App_Key"] = std::string(kAppKey);

  channel->loginData = R"({"uid":"u1","token":"bad"})";
  // A refusal by the service reaches the game in the service's own words, whereas data that cannot
  // be read, as in the next case, gives the localised LOGIN_FAIL.
  EXPECT_THAT(Login(), ElementsAre(Result{112, "channel check failed"}));

  channel->loginData = "not json";
  EXPECT_THAT(Login(), ElementsAre(Result{112, Text("LOGIN_FAIL")}));

  channel->loginData = R"({"uid":"u1","token":"t"})";
  // The ids and a token are there, but no "info" object. An answer that has an empty one is
  // accepted in the test of another user's login below.
  Answer("login_three", R"({"status":1,"msg":"ok","data":{"game_id":1,"pexa_uid":"p",)"
                        R"("channel_uid":"u1","pexa_token":"x"}})");
  EXPECT_THAT(Login(), ElementsAre(Result{112, Text("LOGIN_FAIL")}));
  EXPECT_EQ(PexaSDKCache::login_gate, PexaSDKCache::LoginGate::Refused);

  service.Server().On("/api/p1/login_three/o_system/android", StandIn::Reply{.status = 500});
  EXPECT_THAT(Login(), ElementsAre(Result{112, "HTTP 500"}));
}

TEST_F(UserAuthTest, TheRealNamePanelHoldsTheLoginUntilItsVerdict) {
  service.SetGates({.realname_switch = 1,
                    .real_name_url = service.Url("/realname/submit"),
                    .real_name_status_url = service.Url("/realname/status")});
  handler->LoginChannel();
  StepUntil([&] { return !panels.empty(); });
  // Gives a result that comes too early a few frames to show up; while the panel is open there
  // must be none, and the gate stays Pending.
  Step(3);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(PexaSDKCache::login_gate, PexaSDKCache::LoginGate::Pending);
  EXPECT_EQ(PexaSDKUrls::Real_Name_URL, service.Url("/realname/submit"));

  // A failed attempt is no verdict: it is only logged, and the user may try again. Closing the
  // panel is one, and whichever of closing and success comes first decides.
  panels[0].realNameFail("wrong card");
  EXPECT_EQ(host.Logged("实名认证失败，继续等待用户实名成功"), 1);
  panels[0].realNameClose();
  panels[0].realNameSuc(1, "crc");  // after the verdict: dropped
  EXPECT_THAT(Until({112}), ElementsAre(Result{112, Text("REAL_NAME_FAIL")}));
  EXPECT_EQ(PexaSDKCache::login_gate, PexaSDKCache::LoginGate::Refused);

  // A passed verification posts the direct login with the earlier answer's token.
  handler->LoginChannel();
  StepUntil([&] { return panels.size() == 2; });
  // The service has to know of the verification before realNameSuc, because that callback leads to
  // the direct login request. The close that follows comes after the verdict and must not add a
  // 112.
  service.MarkVerified("u1");
  panels[1].realNameSuc(1, "crc");
  panels[1].realNameClose();
  const std::vector<Result> results = Until({111, 112});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].first, 111);
  const StandIn::Request direct = Requests("direct_login").at(0);
  EXPECT_EQ(direct.Param("device_id"), host.info.device_id);
  EXPECT_FALSE(direct.Param("direct_login_token").empty());
  EXPECT_EQ(PexaSDKCache::fangchenmi_flag, 1);
}

TEST_F(UserAuthTest, ALogoutEndsTheRealNameWaitAndAPanelThatCannotOpenEndsTheLogin) {
  int closed = 0;
  handler.emplace(channel, UserAuthHandler::Hooks{.showRealName =
                                                      [this](RealNameCallbacks callbacks) {
                                                        panels.push_back(std::move(callbacks));
                                                      },
                                                  .closeRealName = [&] { ++closed; }});
  service.SetGates({.realname_switch = 1,
                    .real_name_url = service.Url("/realname/submit"),
                    .real_name_status_url = service.Url("/realname/status")});
  handler->LoginChannel();
  StepUntil([&] { return !panels.empty(); });
  // A logout while the panel is open closes it through the hook and gives up the waiting login, so
  // the game hears 161 and nothing else.
  PexaListenerHandler::Instance().OnResult(161, "LOGOUT_SUC");
  EXPECT_THAT(Until({161}), ElementsAre(Result{161, Text("LOGOUT_SUC")}));
  EXPECT_EQ(closed, 1);

  // The closed panel's answers no longer count: no 112, and no login of its own.
  const size_t asked = service.Server().Requests().size();
  panels[0].realNameClose();
  panels[0].realNameSuc(1, "crc");
  // Frames in which a login wrongly resumed would send its request or report its result; the
  // unchanged request count shows that none did.
  Step(5);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(service.Server().Requests().size(), asked);
  EXPECT_EQ(channel->logins, 1);
  PexaListenerHandler::Instance().OnResult(161, "LOGOUT_SUC");
  EXPECT_EQ(Until({161}).size(), 1u);
  EXPECT_EQ(closed, 1);  // nothing open any more

  // A panel that cannot open ends the login in 112.
  handler.emplace(channel, UserAuthHandler::Hooks{.showRealName = [](RealNameCallbacks) {
                    // The exception is thrown inside the handler's login. It has to become an
                    // ordinary 112 with the gate Refused, or the game would wait for an answer
                    // that never comes.
                    throw FormatError("the view template is broken");
                  }});
  EXPECT_THAT(Login(), ElementsAre(Result{112, Text("REAL_NAME_FAIL")}));
  EXPECT_EQ(PexaSDKCache::login_gate, PexaSDKCache::LoginGate::Refused);
}

// The SDK's own panel against the real-name service: the user types a name and a card number,
// and the verified user's login goes on to the game.
TEST_F(UserAuthTest, TheRealPanelVerifiesTheUserAndTheLoginGoesOn) {
  // Both sides get the same secret, the SDK through the engine settings and the service through
  // its constructor.
  const std::string secret = "Secret0123456789abc";
  Engine::Settings().realNameSecret = secret;
  StandIn::RealNameService realName{secret};
  service.SetVerifier(
      [&realName](const std::string& uid) { return realName.Verified().contains(uid); });
  service.SetGates({.realname_switch = 1,
                    .real_name_url = realName.SubmitUrl(),
                    .real_name_status_url = realName.StatusUrl()});
  handler.reset();
  // With no hooks set the handler opens the SDK's own panel, which is the one the widget paths
  // below belong to.
  handler.emplace(channel, UserAuthHandler::Hooks{});
  handler->LoginChannel();
  StepUntil(PanelShows);
  Visible<Engine::InputField>("Panel/NameInput").SetText("张三");
  Visible<Engine::InputField>("Panel/CardInput").SetText("11010519491231002X");
  Visible<Engine::Button>("Panel/SubmitBtn").Click();
  const std::vector<Result> results = Until({111, 112});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].first, 111);
  EXPECT_FALSE(PanelShows());
  EXPECT_EQ(Requests("direct_login").size(), 1u);
  EXPECT_EQ(PexaSDKCache::login_gate, PexaSDKCache::LoginGate::Passed);
  EXPECT_EQ(host.Logged("11010519491231002X"), 0);
  EXPECT_EQ(host.Logged(secret), 0);
}

TEST_F(UserAuthTest, TheAntiAddictionGateBlocksOnlyWhenItIsOn) {
  // The text is "success" although the code is 112: the account request itself went through, and
  // only the gate turns the login away.
  service.SetGates({.fangchenmi_switch = 1, .fangchenmi_block = 1});
  EXPECT_THAT(Login(), ElementsAre(Result{112, "success"}));
  EXPECT_EQ(PexaSDKCache::login_gate, PexaSDKCache::LoginGate::Refused);
  EXPECT_FALSE(PexaSDKCache::IsChannelLogin());  // the ids are there, the login is not

  service.SetGates({.fangchenmi_switch = 1, .fangchenmi_block = 0});
  // Removes any token left by the first login, so that the second one also starts from the
  // channel.
  PexaPrefs::Instance().DeleteKey(kTokenKey);
  EXPECT_EQ(Login().at(0).first, 111);
}

TEST_F(UserAuthTest, A112WithAStoredTokenRestartsTheLoginOnce) {
  StoreToken(3600);
  // The first 112 is not passed on: the handler drops the stored token and asks for a new login.
  // The second finds no token and goes to the game, so a lasting failure cannot restart the login
  // for ever.
  PexaListenerHandler::Instance().OnResult(112, "Internal Exception");
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(StoredToken(), std::nullopt);
  PexaListenerHandler::Instance().OnResult(112, "Internal Exception");
  EXPECT_THAT(Until({112}), ElementsAre(Result{112, "Internal Exception"}));
  EXPECT_EQ(restarts, 1);
}

TEST_F(UserAuthTest, LogoutForgetsTheUserAndAnotherUserDropsTheStoredToken) {
  Login();
  PexaListenerHandler::Instance().OnResult(161, "LOGOUT_SUC");
  EXPECT_THAT(Until({161}), ElementsAre(Result{161, Text("LOGOUT_SUC")}));
  EXPECT_FALSE(PexaSDKCache::IsChannelLogin());
  EXPECT_EQ(StoredToken(), std::nullopt);

  // A stored token of someone else, and an answer that brings none.
  Login();
  // Forces the way through login_three, whose answer names another user and brings no login token.
  // Keeping the old token would let the next automatic login sign in the previous user.
  channel->autoLogin = "0";
  Answer("login_three", R"({"status":1,"msg":"ok","data":{"game_id":1,"pexa_uid":"other",)"
                        R"("channel_uid":"u2","pexa_token":"x","info":{}}})");
  EXPECT_EQ(Login().at(0).first, 111);
  EXPECT_EQ(StoredToken(), std::nullopt);
}

TEST_F(UserAuthTest, UnbindingARoleAnswers2401Or2402) {
  Login();
  handler->UnbindCharacter("s1", "r1", "/notify");
  EXPECT_THAT(Until({2401, 2402}), ElementsAre(Result{2401, Text("UNBIND_CHARACTER_SUC")}));
  const StandIn::Request request = service.Server().Requests("/roles/role/unbind_role").at(0);
  EXPECT_EQ(request.Param("notify_path"), "/notify");
  EXPECT_EQ(request.Param("channel_id"), PexaSDKCache::channel_id);

  // The service refuses the stale token. Its own message goes to the log only, while the game gets
  // the localised text with 2402.
  PexaSDKCache::pexa_token = "stale";
  handler->UnbindCharacter("s1", "r1", "/notify");
  EXPECT_THAT(Until({2401, 2402}), ElementsAre(Result{2402, Text("UNBIND_CHARACTER_FAIL")}));
  EXPECT_EQ(host.Logged("unbind fail: not logged in"), 1);
}

}  // namespace
}  // namespace Pexa::PexaSpace
