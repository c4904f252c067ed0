// The real-name panel against the stand-in real-name service, through real HTTP, and the
// signature of its requests.
#include <string>

#include "base/digest.h"
#include "engine/deployment_settings.h"
#include "sdk/core/pexa_localization_manager.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/foundation/pexa_timmer.h"
#include "sdk/foundation/test_context.h"
#include "sdk/services/pexa_real_name.h"
#include "sdk/services/real_name_utils.h"
#include "services/real_name_service.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using StandIn::RealNameService;
using StandIn::Reply;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr std::string_view kSecret = "Secret0123456789abc";
constexpr std::string_view kCard = "11010519491231002X";

TEST(RealNameSignTest, SignsSortedEntriesFollowedByTheSecret) {
  const Json params = {{"card_id", kCard}, {"name", "张 三"}, {"gid", "9"},
                       {"pid", 1},         {"open_id", "77"}, {"time", "1700000000000"}};
  EXPECT_EQ(PexaUtils::GetSign(params, kSecret), "8ef381ccf9140c043a3a42d273adc538");

  Json reordered = PexaUtils::DictionaryOrder(params);
  reordered["sign"] = "ignored";
  EXPECT_EQ(PexaUtils::GetSign(reordered, kSecret), "8ef381ccf9140c043a3a42d273adc538");
  EXPECT_EQ(reordered.begin().key(), "card_id");

  const Json two = {{"b", "2"}, {"a", "1"}};
  EXPECT_EQ(PexaUtils::GetSign(two, ""), Md5Hex("a=1&b=2"));
  EXPECT_EQ(PexaUtils::GetSignNotOrder(two, "s"), Md5Hex("b=2&a=1s"));
  EXPECT_EQ(PexaUtils::GetSign(Json::object(), kSecret), std::nullopt);
  EXPECT_EQ(PexaUtils::GetSign(Json(), kSecret), std::nullopt);
}

class RealNameTest : public Testing::EngineTest {
 protected:
  RealNameTest() {
    PexaLocalizationManager::GetInstance();
    PexaLocalizationManager::SetLanguage("zh-CN");
    PexaTimmer::Instance().StartTimmer();
    Engine::Settings().realNameSecret = kSecret;
    PexaSDKCache::gid = "9";
    PexaSDKCache::channel_id = "1";
    PexaSDKCache::channel_uid = "77";
    PexaSDKUrls::Real_Name_URL = service.SubmitUrl();
    PexaSDKUrls::Query_Real_Name_Status_URL = service.StatusUrl();
  }

  PexaRealName& Show() {
    PexaRealName& panel = PexaRealName::Instance();
    panel.show([this](int32_t flag, const std::string& crc) { verified.emplace_back(flag, crc); },
               [this](const std::string& msg) { failed.push_back(msg); }, [this] { ++closed; });
    Step();
    return panel;
  }

  void Submit(std::string_view name, std::string_view card) {
    Visible<Engine::InputField>("Panel/NameInput").SetText(std::string(name));
    Visible<Engine::InputField>("Panel/CardInput").SetText(std::string(card));
    Visible<Engine::Button>("Panel/SubmitBtn").Click();
  }

  // Runs frames, with the clock standing still, until the service has been asked so often and
  // the answers are in.
  void Answered(std::string_view path, size_t requests) {
    WaitUntil([&] { return service.Server().Requests(path).size() == requests; });
    WaitUntil([&] { return context.hidden == context.shown; });
  }

  size_t Queries() { return service.Server().Requests("/realname/status").size(); }

  static bool PanelShows() { return Engine::FindObject("PexaRealNameDialogView/Panel"); }
  static bool SubmitEnabled() { return Visible<Engine::Button>("Panel/SubmitBtn").interactable; }
  static std::string Tip() { return Visible<Engine::Text>("PexaTipsView/Tips/Text").text; }

  // Submits a valid card, which the service neither accepts nor refuses yet.
  void SubmitPending() {
    service.AnswerSubmitsWith({.status = 1, .flag = 0, .msg = "认证中"});
    Submit("张三", kCard);
    Answered("/realname/submit", 1);
    ASSERT_FALSE(SubmitEnabled());
  }

  Testing::TestContext& context = Testing::TestContext::Install();
  RealNameService service{std::string(kSecret)};
  std::vector<std::pair<int32_t, std::string>> verified;
  std::vector<std::string> failed;
  int closed = 0;
};

TEST_F(RealNameTest, ShowSetsTheLocalTextsAndRefusesABadCardNumber) {
  Show();
  EXPECT_EQ(Visible<Engine::Text>("Panel/Text").text, "实名认证");
  EXPECT_EQ(Visible<Engine::Text>("Panel/NameTitle").text, "姓名");
  EXPECT_EQ(Visible<Engine::InputField>("Panel/NameInput").hint, "请输入真实姓名");
  EXPECT_EQ(Visible<Engine::Text>("Panel/SubmitBtn/Text").text, "提交");
  Submit("张三", "11010519491231002x");
  Step();
  EXPECT_EQ(Tip(), PexaLocalizationManager::GetLocalText("INPUT_CORRECT_ID"));
  EXPECT_THAT(service.Server().Requests(), IsEmpty());
  EXPECT_THAT(failed, IsEmpty());
}

TEST_F(RealNameTest, AVerifiedSubmitSignsTheNameAsTypedAndClosesThePanel) {
  Show();
  Submit("张 三", kCard);
  Answered("/realname/submit", 1);
  const StandIn::Request request = service.Server().Requests("/realname/submit").front();
  EXPECT_THAT(request.target, HasSubstr("?card_id=11010519491231002X&name=%e5%bc%a0%20%e4%b8%89"
                                        "&gid=9&pid=1&open_id=77&time="));
  EXPECT_EQ(request.Param("name"), "张 三");
  EXPECT_EQ(context.shown, 1);
  ASSERT_EQ(verified.size(), 1u);
  EXPECT_EQ(verified[0].first, 1);
  EXPECT_FALSE(verified[0].second.empty());
  EXPECT_EQ(service.Verified(), std::set<std::string>{"77"});
  EXPECT_EQ(Tip(), "实名认证成功");
  EXPECT_FALSE(PanelShows());
  for (const std::string& line : host.Lines()) {
    EXPECT_THAT(line, Not(HasSubstr(std::string(kCard))));
    EXPECT_THAT(line, Not(HasSubstr(std::string(kSecret))));
  }
}

TEST_F(RealNameTest, ARefusedOrFailedSubmitKeepsThePanelOpen) {
  struct Case {
    std::function<void()> arrange;
    std::string fail;
    std::string tip;
  };
  const Case cases[] = {
      {[&] { service.AnswerSubmitsWith({.status = 0, .flag = 0, .msg = "身份信息不符"}); },
       "身份信息不符", "身份信息不符"},
      {[&] { Engine::Settings().realNameSecret = "WrongSecret"; }, "签名错误", "签名错误"},
      {[&] { service.Server().On("/realname/submit", Reply{.status = 500}); }, "NET_ERROR",
       PexaLocalizationManager::GetLocalText("NET_ERROR")},
      {[&] { service.Server().On("/realname/submit", Reply{R"({"status": 1})"}); }, "NET_ERROR",
       PexaLocalizationManager::GetLocalText("NET_ERROR")},
      {[&] { PexaSDKUrls::Real_Name_URL.clear(); }, "NET_ERROR",
       PexaLocalizationManager::GetLocalText("NET_ERROR")},
  };
  Show();
  for (const Case& test : cases) {
    failed.clear();
    test.arrange();
    Submit("张三", kCard);
    WaitUntil([&] { return !failed.empty(); });
    EXPECT_THAT(failed, ElementsAre(test.fail));
    EXPECT_EQ(Tip(), test.tip);
    EXPECT_TRUE(PanelShows());
    EXPECT_TRUE(SubmitEnabled());
  }
  EXPECT_THAT(verified, IsEmpty());
}

TEST_F(RealNameTest, StatusQueriesGoOutAfterFiveFifteenAndThirtySeconds) {
  Show();
  SubmitPending();
  EXPECT_EQ(Tip(), "认证中");
  Advance(4.8);
  EXPECT_EQ(Queries(), 0u);
  Advance(0.4);
  Answered("/realname/status", 1);
  Advance(9.4);
  EXPECT_EQ(Queries(), 1u);
  Advance(0.6);
  Answered("/realname/status", 2);
  Advance(14.4);
  EXPECT_EQ(Queries(), 2u);
  EXPECT_FALSE(SubmitEnabled());
  Advance(0.8);
  Answered("/realname/status", 3);
  const StandIn::Request query = service.Server().Requests("/realname/status").back();
  EXPECT_FALSE(query.params.contains("card_id"));
  EXPECT_THAT(failed, IsEmpty());

  // No verdict by the end: the panel says so and lets the user try again.
  Advance(1.2);
  EXPECT_EQ(Queries(), 3u);
  EXPECT_EQ(Tip(), PexaLocalizationManager::GetLocalText("REAL_NAME_FAIL_CHECK"));
  EXPECT_TRUE(SubmitEnabled());
  EXPECT_THAT(failed, ElementsAre("REAL_NAME_FAIL_CHECK"));
  Advance(20);
  EXPECT_EQ(Queries(), 3u);
  EXPECT_EQ(failed.size(), 1u);
}

TEST_F(RealNameTest, AVerifiedStatusEndsThePolling) {
  service.AnswerStatusWith(
      {{.status = 0, .flag = 0, .msg = "稍后再试"}, {.status = 1, .flag = 2, .msg = "认证通过"}});
  Show();
  SubmitPending();
  Advance(5.2);
  Answered("/realname/status", 1);
  EXPECT_EQ(Tip(), "稍后再试");
  EXPECT_TRUE(PanelShows());
  Advance(10.2);
  Answered("/realname/status", 2);
  ASSERT_EQ(verified.size(), 1u);
  EXPECT_EQ(verified[0].first, 2);
  EXPECT_FALSE(PanelShows());
  Advance(20);
  EXPECT_EQ(Queries(), 2u);
  EXPECT_THAT(failed, IsEmpty());
}

TEST_F(RealNameTest, ARefusalOfTheLastQueryFailsAndEnablesTheSubmit) {
  service.AnswerStatusWith({{.status = 0, .flag = 0, .msg = "未通过"}});
  Show();
  SubmitPending();
  Advance(15.2);
  Answered("/realname/status", 2);
  EXPECT_THAT(failed, IsEmpty());
  Advance(15.2);
  Answered("/realname/status", 3);
  EXPECT_THAT(failed, ElementsAre("未通过"));
  EXPECT_TRUE(SubmitEnabled());
  EXPECT_EQ(Tip(), PexaLocalizationManager::GetLocalText("REAL_NAME_FAIL_CHECK"));
  Advance(5);
  EXPECT_EQ(failed.size(), 1u);
}

TEST_F(RealNameTest, ClosingDuringThePollingStopsItAndDropsTheAnswers) {
  Show();
  SubmitPending();
  service.Server().On(
      "/realname/status",
      Reply{.body = R"({"status": 1, "msg": "ok", "data": {"flag": 1, "crc": "c"}})",
            .stall_after = 0});
  Advance(5.2);
  WaitUntil([&] { return Queries() == 1; });
  Visible<Engine::Button>("Panel/CloseBtn").Click();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(PanelShows());
  service.Server().ReleaseStalls();
  WaitUntil([&] { return context.hidden == context.shown; });
  Advance(30);
  EXPECT_EQ(Queries(), 1u);
  EXPECT_THAT(verified, IsEmpty());
}

TEST_F(RealNameTest, ShowingTwiceBindsTheButtonsOnce) {
  Show();
  Show();
  Submit("张三", kCard);
  Answered("/realname/submit", 1);
  Step(3);
  EXPECT_EQ(service.Server().Requests("/realname/submit").size(), 1u);
  EXPECT_EQ(verified.size(), 1u);
}

}  // namespace
}  // namespace Pexa::PexaSpace
