// The whole road of a game through the SDK's facade on the fallback channel, in a native build and
// in a pure mini-game with a stand-in host page: initialisation, hot update, login through the
// account module's view, server list, game-server login, goods, payment and logout.
#include "base/numbers.h"
#include "minigame/stand_in_page.h"
#include "road_fixture.h"
#include "sdk/core/pexa_sdk_code.h"
#include "sdk/ui/tool_sdk.h"
#include "services/real_name_service.h"
#include "support/engine_test.h"

namespace Pexa::Testing {
namespace {

namespace PexaSDK = PexaSpace::PexaSDK;
using ::testing::Pair;

// The fallback channel has no packaged application key: its requests are signed with none.
class DefaultRoadTest : public Road<EngineTest> {
 protected:
  DefaultRoadTest() : Road("") { ServeHotUpdate("1"); }
};

TEST_F(DefaultRoadTest, FromInitToLogout) {
  host.info.device_type = "Desktop";
  PexaSDK::SetListener(listener);
  PexaSDK::Init(false, "");
  EXPECT_EQ(Next({101, 102}).first, 101);
  HotUpdate();
  AccountLogin();
  EXPECT_FALSE(PexaSDK::GetUserInfo()["pexa_uid"].empty());
  EXPECT_EQ(PexaSDK::GetChannelId(), "1");
  PexaSDK::GetAppInfo();
  const auto [app, info] = Next({1701, 1702});
  EXPECT_EQ(app, 1701) << info;
  EXPECT_EQ(ParseJson(info)["device_type"], "Desktop");
  Servers();
  // The game login carries the memory that the device tools report, in megabytes.
  const Json memory = ParseJson(PexaSpace::ToolSDK::GetInstance().GetMemory().value_or(""));
  const std::string megabytes = NumberText(memory["maxMemory"].get<int64_t>() / 1'048'576);
  EXPECT_NE(megabytes, "0");
  int logins = 0;
  for (const StandIn::Request& request : web.Server().Requests()) {
    const auto bi = request.params.find("bi_params");
    if (bi == request.params.end()) continue;
    EXPECT_EQ(ParseJson(bi->second)["phone_memory"], megabytes);
    ++logins;
  }
  EXPECT_EQ(logins, 1);
  FallbackGoodsPayAndLogout();
}

// From start-up to payment, with the real-name check and a game ticket, nothing that the services
// handed out or received reaches a log or a file.
TEST_F(DefaultRoadTest, NoSecretReachesTheLogOrTheFiles) {
  Engine::Settings().realNameSecret = "RealNameSecret01234";
  StandIn::RealNameService realName(Engine::Settings().realNameSecret);
  web.SetVerifier(
      [&realName](const std::string& uid) { return realName.Verified().contains(uid); });
  web.SetGates({.realname_switch = 1,
                .real_name_url = realName.SubmitUrl(),
                .real_name_status_url = realName.StatusUrl()});
  web.SetGameLogin("ws://127.0.0.1:9000/game", ParseJson(R"({"ticket":"GameTicket-5f3a"})"));
  // Every line is logged.
  Testing::PutFile(DataFolder() / "PexaConfig.txt", R"({"logEnable": true})");
  PexaSDK::SetListener(listener);
  PexaSDK::Init(false, "");
  EXPECT_EQ(Next({101, 102}).first, 101);
  HotUpdate();

  PexaSDK::LoginChannel();
  StepUntil([] { return Engine::FindObject("bg/QV_Login_LoginBt") != nullptr; });
  Type("bg/QV_Login_AccountItem/Input", std::string(kPhone));
  Type("bg/QV_Login_PwdItem/Input", std::string(kPassword));
  Click("bg/QV_Login_LoginBt");
  StepUntil([] { return Engine::FindObject("PexaRealNameDialogView/Panel") != nullptr; });
  Type("Panel/NameInput", "张三丰");
  Type("Panel/CardInput", "11010519491231002X");
  Click("Panel/SubmitBtn");
  const auto [login, account] = Next({111, 112});
  ASSERT_EQ(login, 111) << account;
  ASSERT_FALSE(web.Server().Requests("/api/p1/direct_login/o_system/android").empty());

  Servers();
  EXPECT_EQ(Next({1501, 1502}).first, 1501);
  PexaSDK::Pay(Payment());
  StepUntil([] { return Engine::FindObject("bg/ConfirmBt") != nullptr; });
  Click("bg/ConfirmBt");
  EXPECT_EQ(Next({121, 122}).first, 121);
  StepUntil([this] { return !web.Server().Requests("/api/p1/payback/o_system/android").empty(); });
  Step(5);

  GatherSecrets({&realName.Server()});
  for (const std::string_view secret : {"GameTicket-5f3a", "张三丰", "11010519491231002X"}) {
    Keep(std::string(secret));
  }
  ExpectNoSecretLeft();
}

class MiniGameRoadTest : public Road<EngineTest> {
 protected:
  MiniGameRoadTest() : Road("") {
    host.info.is_pure_mini_game = true;
    host.page = &page;
    ServeHotUpdate("1");
  }

  // The number of the page's last call of the function, once it has come.
  int32_t CallOf(std::string_view name) {
    StepUntil([&] {
      return std::ranges::any_of(page.calls, [&](const auto& call) { return call.name == name; });
    });
    int32_t id = 0;
    for (const StandInPage::Call& call : page.calls) {
      if (call.name == name) id = call.callback_id;
    }
    return id;
  }

  StandInPage page;
};

TEST_F(MiniGameRoadTest, FromInitToLogout) {
  PexaSDK::SetListener(listener);
  PexaSDK::Init(false, "");
  StandInPage::Answer(fmt::format(R"({{"id":{},"err":null,"args":null}})", CallOf("init")));
  EXPECT_EQ(Next({101, 102}).first, 101);

  PexaSDK::GetInitExtraData();
  StandInPage::Answer(fmt::format(R"({{"id":{},"err":null,"args":"{{\"from\":\"ad\"}}"}})",
                                  CallOf("_getInitExtraData")));
  EXPECT_THAT(Next({2201, 2202}), Pair(2201, R"({"from":"ad"})"));

  StandInPage::Tell(R"({"funcName":"share","err":"","args":"done"})");
  EXPECT_THAT(
      Next({151, 152}),
      Pair(152, R"({"func_name":"share","result":"done","methodName":"share","data":"done"})"));

  HotUpdate();
  AccountLogin();
  Servers();
  FallbackGoodsPayAndLogout();
  // The page's start and the account module's both reported 101; the game saw one.
  EXPECT_EQ(std::ranges::count(listener->Results(), 101, &std::pair<int32_t, std::string>::first),
            1);
}

// The engine ends and starts again in one process, as when a game restarts its runtime.
class RestartTest : public Road<EngineTest> {
 protected:
  RestartTest() : Road("") {}

  // What a game sees of one road from Init to logout: the codes in the order they reached it, the
  // paths it asked the web services for, and the failure codes the SDK gathered.
  struct Seen {
    std::vector<int32_t> codes;
    std::vector<std::string> paths;
    std::vector<int32_t> failCodes;
  };

  Seen Walk() {
    // The settings the game fills on every start.
    PexaSpace::PexaConfig::domain = web.Url();
    PexaSpace::PexaConfig::channelId = "1";
    listener = std::make_shared<ResultListener>();
    const size_t asked = web.Server().Requests().size();
    PexaSDK::SetListener(listener);
    PexaSDK::Init(false, "");
    EXPECT_EQ(Next({101, 102}).first, 101);
    AccountLogin();
    Servers();
    FallbackGoodsPayAndLogout();
    PexaSpace::ToolSDK::GetInstance().GetDeviceInfo();
    Next({PexaSpace::ToolSDK::DEVICEINFO_SUC});
    Step(10);

    Seen seen{.failCodes = PexaSpace::PexaSDKCode::Fail_Code_List};
    for (const auto& [code, text] : listener->Results()) seen.codes.push_back(code);
    const std::vector<StandIn::Request> requests = web.Server().Requests();
    for (auto request = requests.begin() + static_cast<std::ptrdiff_t>(asked);
         request != requests.end(); ++request) {
      seen.paths.push_back(request->path);
    }
    return seen;
  }

  // A new engine on a data folder of its own, so that nothing stored carries the second road.
  void Restart(std::string_view data) {
    runtime.reset();
    host.info.persistent_data_folder = folder.Path() / data;
    runtime.emplace(host);
  }
};

TEST_F(RestartTest, ASecondEngineStartsAnSdkThatBehavesLikeTheFirst) {
  const Seen first = Walk();
  const std::shared_ptr<ResultListener> firstListener = listener;
  EXPECT_EQ(std::ranges::count(first.codes, PexaSpace::ToolSDK::DEVICEINFO_SUC), 1);
  EXPECT_EQ(first.failCodes.size(), 37U);

  Restart("second");
  const size_t heardBefore = firstListener->Results().size();
  const Seen second = Walk();
  EXPECT_EQ(second.codes, first.codes);
  EXPECT_EQ(second.paths, first.paths);
  EXPECT_EQ(second.failCodes, first.failCodes);
  EXPECT_EQ(firstListener->Results().size(), heardBefore);  // the first run's listener is gone
}

}  // namespace
}  // namespace Pexa::Testing
