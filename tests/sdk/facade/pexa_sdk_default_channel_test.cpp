// The SDK through its facade on the fallback channel: a test channel that fetches its init address
// from the stand-in web services.
#include <functional>

#include "engine/widgets.h"
#include "facade_fixture.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/facade/pexa_sdk_default.h"
#include "sdk/foundation/device_helpers.h"

namespace Pexa::Testing {
namespace {

using PexaSpace::PexaSDK::ExtendFunc;
using PexaSpace::PexaSDK::ExtendFuncWithJson;
namespace PexaSDKUrls = PexaSpace::PexaSDKUrls;
namespace PexaSDKCache = PexaSpace::PexaSDKCache;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

using DefaultChannelTest = FacadeTest;

TEST_F(DefaultChannelTest, InitFetchesTheAddressesAndHandsTheGameItsLaunchData) {
  Start();

  const Json expected = {{"notice", "hi"}, {"phone_device", PexaSpace::PexaUtils::GetDeviceId()}};
  EXPECT_THAT(listener->Results(), ElementsAre(Pair(101, ToJsonText(expected))));
  const std::vector<StandIn::Request> asked = server.Requests(kInitPath);
  ASSERT_EQ(asked.size(), 1U);
  EXPECT_FALSE(asked[0].Param("f_sign").empty());
  EXPECT_EQ(PexaSDKUrls::Init_Url, server.Url(kInitPath));
  EXPECT_EQ(PexaSDKUrls::Get_Server_Status_Url, server.Url("/server_url"));
  EXPECT_EQ(PexaSDKUrls::Pay_Callback_Url, server.Url("/payback_url"));
  EXPECT_EQ(PexaSDKUrls::Unbind_Char_Url, "");  // optional, and not in the answer
  EXPECT_EQ(PexaSDKCache::channel_id, "7");
  EXPECT_EQ(PexaSDKCache::GameExtraData, R"({"notice":"hi"})");
}

TEST_F(DefaultChannelTest, TheFirstUseOfTheFacadePreparesTheSDK) {
  EXPECT_FALSE(PexaSpace::PexaSDK::IsDebug());
  EXPECT_EQ(host.Logged("PexaSDK is in the process of being prepared"), 1);
  ASSERT_NE(PexaSpace::CurrentChannel(), nullptr);
  EXPECT_EQ(PexaSpace::CurrentChannel()->GetInitUrl(), server.Url(kInitPath));
  EXPECT_EQ(host.Logged("未找到PexaSDK的native代码，执行默认渠道逻辑！！"), 1);
  PexaSpace::PexaSDK::GetLanguage();
  EXPECT_EQ(host.Logged("PexaSDK is in the process of being prepared"), 1);
}

// The fallback channel shows a tip while the SDK is prepared; a broken view template makes that
// preparation throw half-way.
TEST_F(DefaultChannelTest, APreparationThatThrowsFailsEveryCallUntilOneSucceeds) {
  PutResource("PexaSDK/Prefabs/PexaTipsView.json", "{broken");
  PexaSpace::PexaSDK::SetListener(listener);
  PexaSpace::PexaSDK::LoginChannel();
  PexaSpace::PexaSDK::GetServerList(false);
  PexaSpace::PexaSDK::Init(false, "");
  EXPECT_THROW(PexaSpace::PexaSDK::GetLanguage(), StateError);
  Step(2);
  EXPECT_THAT(listener->Results(),
              ElementsAre(Pair(112, "INIT_FAIL"), Pair(1202, "INIT_FAIL"), Pair(102, "INIT_FAIL")));
  EXPECT_EQ(host.Logged("PexaSDK cannot be prepared"), 5);
  EXPECT_TRUE(server.Requests(kInitPath).empty());

  // Once the template is mended the next call prepares the SDK, and the listener stays.
  fs::remove(host.info.resource_folders.front() / "PexaSDK/Prefabs/PexaTipsView.json");
  PexaSpace::PexaSDK::Init(false, "");
  StepUntil([this] { return Has(101); });
  EXPECT_EQ(server.Requests(kInitPath).size(), 1U);
  EXPECT_EQ(PexaSDKCache::channel_id, "7");
}

TEST_F(DefaultChannelTest, InitAtAGivenAddress) {
  server.On("/elsewhere", StandIn::Reply{.body = initAnswer});
  Start(server.Url("/elsewhere"));

  EXPECT_TRUE(Has(101));
  EXPECT_EQ(server.Requests("/elsewhere").size(), 1U);
  EXPECT_TRUE(server.Requests(kInitPath).empty());
}

struct FailedInit {
  const char* name;
  std::function<StandIn::Reply(Json answer)> reply;
  const char* text;  // a key is the localised text
};

class FailedInitTest : public FacadeTest, public ::testing::WithParamInterface<FailedInit> {};

TEST_P(FailedInitTest, AFailedInitAnswerGives102) {
  server.On(std::string(kInitPath), GetParam().reply(InitAnswer()));
  Start();

  const std::string text = GetParam().text;
  EXPECT_THAT(listener->Results(),
              ElementsAre(Pair(102, text == "INIT_FAIL" ? Local(text) : text)));
}

StandIn::Reply Body(const Json& answer) { return {.body = ToJsonText(answer)}; }

INSTANTIATE_TEST_SUITE_P(
    Answers, FailedInitTest,
    ::testing::Values(
        FailedInit{
            "Refused",
            [](Json) { return StandIn::Reply{.body = R"({"status":0,"msg":"维护中","data":{}})"}; },
            "维护中"},
        FailedInit{"NotJson", [](Json) { return StandIn::Reply{.body = "<html>"}; },
                   "数据解析错误"},
        FailedInit{"WithoutARequiredAddress",
                   [](Json answer) {
                     answer["data"]["urls"][0].erase("server_url");
                     return Body(answer);
                   },
                   "INIT_FAIL"},
        FailedInit{"WithoutExtra",
                   [](Json answer) {
                     answer["data"].erase("extra");
                     return Body(answer);
                   },
                   "INIT_FAIL"},
        FailedInit{"WithAKeyTwice",
                   [](Json answer) {
                     answer["data"]["urls"].push_back(
                         {{"host", "http://other"}, {"server_url", "/2"}});
                     return Body(answer);
                   },
                   "INIT_FAIL"},
        FailedInit{"Unreachable", [](Json) { return StandIn::Reply{.status = 500}; }, "INIT_FAIL"}),
    [](const ::testing::TestParamInfo<FailedInit>& info) { return std::string(info.param.name); });

// Every Init ends in one 101 or 102: a retry after a failed init request asks again, and an Init
// after a success answers at once with the same launch data.
TEST_F(DefaultChannelTest, EveryInitAnswersOnceAndARetryAsksAgain) {
  const std::string address = server.Url(kInitPath);
  server.On(std::string(kInitPath), StandIn::Reply{.status = 500});
  Start(address);
  server.On(std::string(kInitPath),
            [this](const StandIn::Request&) { return StandIn::Reply{.body = initAnswer}; });
  PexaSpace::PexaSDK::Init(false, address);
  const std::string launch = Await(101);
  EXPECT_THAT(launch, HasSubstr(R"("notice":"hi")"));
  PexaSpace::PexaSDK::Init(false, address);
  StepUntil([this] { return listener->Results().size() == 3; });
  Step(10);

  EXPECT_THAT(listener->Results(),
              ElementsAre(Pair(102, Local("INIT_FAIL")), Pair(101, launch), Pair(101, launch)));
  EXPECT_EQ(server.Requests(kInitPath).size(), 2U);
  EXPECT_EQ(PexaSDKUrls::Get_Server_Status_Url, server.Url("/server_url"));
}

TEST_F(DefaultChannelTest, TheChannelsLaunchDataComeFromItsService) {
  Start();
  server.On("/channel_extra_url",
            StandIn::Reply{.body = R"({"status":1,"msg":"","data":{"from":"ad"}})"});
  PexaSpace::PexaSDK::GetInitExtraData();
  EXPECT_EQ(Await(2201), R"({"from":"ad"})");
  EXPECT_FALSE(server.Requests("/channel_extra_url")[0].Param("f_sign").empty());

  server.On("/channel_extra_url", StandIn::Reply{.body = R"({"status":0,"msg":"无","data":{}})"});
  Advance(1.1);
  PexaSpace::PexaSDK::GetInitExtraData();
  EXPECT_EQ(Await(2202), "无");

  // Data that is no object is none.
  listener->TakeFresh();
  for (const char* answer :
       {R"({"status":1,"msg":"","data":[1]})", R"({"status":1,"msg":"","data":null})"}) {
    server.On("/channel_extra_url", StandIn::Reply{.body = answer});
    Advance(1.1);
    PexaSpace::PexaSDK::GetInitExtraData();
    StepUntil([this] { return listener->HasFresh({2201, 2202}); });
    EXPECT_THAT(listener->TakeNext({2201, 2202}), ::testing::Optional(Pair(2201, "null")))
        << answer;
  }
}

TEST_F(DefaultChannelTest, ExtensionFunctionsAnswerWithTheMock) {
  Start();

  EXPECT_EQ(ExtendFunc("此处是扩展方法名", Json()), std::nullopt);
  EXPECT_EQ(ExtendFuncWithJson(R"({"funcName":"share","data":"{\"n\":1}"})"), std::nullopt);
  EXPECT_EQ(ExtendFunc("", Json::object()), "{}");
  EXPECT_EQ(ExtendFuncWithJson(R"({"data":"{}"})"), "{}");
  EXPECT_EQ(ExtendFuncWithJson("[1]"), std::nullopt);  // not a call: nothing is reported
  StepUntil([this] { return listener->Results().size() == 5; });

  const Results results = listener->Results();
  EXPECT_THAT(results[1], Pair(151, "此处是该扩展方法的模拟返回值"));
  EXPECT_THAT(results[2], Pair(151, R"(调用扩展方法【share】成功，参数列表：{"n":"1"})"));
  EXPECT_EQ(results[3].first, 152);
  EXPECT_THAT(results[3].second, HasSubstr("funcName"));
  EXPECT_EQ(results[4].first, 152);
}

TEST_F(DefaultChannelTest, TheExitDialogAnswersCancelOrQuits) {
  Start();

  PexaSpace::PexaSDK::ShowExitDialog();
  Step();
  Visible<Engine::Button>("DialogPanel/LeftBtn").Click();
  EXPECT_EQ(AwaitAtHub(142), "EXIT_CANCEL");  // which no interceptor forwards
  EXPECT_EQ(host.ExitStatus(), std::nullopt);

  PexaSpace::PexaSDK::ShowExitDialog();
  Step();
  Visible<Engine::Button>("DialogPanel/RightBtn").Click();
  EXPECT_EQ(Await(141), Local("EXIT_SUC"));
  EXPECT_EQ(host.ExitStatus(), 0);
}

TEST_F(DefaultChannelTest, ServerListsNeedALogin) {
  Start();

  PexaSpace::PexaSDK::GetGroupForServerList(2);
  PexaSpace::PexaSDK::GetAllServersOfRole();
  StepUntil([this] { return listener->Results().size() == 3; });

  EXPECT_THAT(listener->Results()[1],
              Pair(152, R"({"methodName":"GetGroupForServerList","data":"NEED_LOGIN"})"));
  EXPECT_THAT(listener->Results()[2],
              Pair(152, R"({"methodName":"GetAllServersOfRole","data":"NEED_LOGIN"})"));
  EXPECT_EQ(server.Requests().size(), 1U);  // the init request alone
}

class ServerListTest : public FacadeTest {
 protected:
  ServerListTest() {
    Start();
    PexaSDKCache::login_gate = PexaSDKCache::LoginGate::Passed;
    PexaSDKCache::pexa_uid = "u1";
    PexaSDKCache::channel_uid = "c1";
  }

  // The envelope's "data" of the next result, which must be `code`.
  Json NextList(int32_t code) {
    const size_t before = listener->Results().size();
    StepUntil([&] { return listener->Results().size() > before; });
    const auto [got, text] = listener->Results().back();
    EXPECT_EQ(got, code) << text;
    const Json envelope = ParseJson(text);
    return envelope["data"];
  }
};

TEST_F(ServerListTest, AGroupListIsExpandedFromItsColumns) {
  const std::string path = "/api/p7/group_server_list/o_system/android";
  server.On(path, StandIn::Reply{
                      .body = R"({"status":1,"msg":"","data":{"server_header":["server_id","name"],
      "server_list":[["1","Alpha"],["2","Beta"]],"more":3}})"});

  PexaSpace::PexaSDK::GetGroupForServerList(4);
  const Json data = NextList(151);

  EXPECT_EQ(data.get<std::string>(),
            R"({"server_list":[{"server_id":"1","name":"Alpha"},{"server_id":"2","name":"Beta"}],)"
            R"("more":3,"role_info_list":{},"recent_login_server_list":{}})");
  EXPECT_EQ(PexaSDKCache::server_list, data.get<std::string>());
  const std::vector<StandIn::Request> asked = server.Requests(path);
  ASSERT_EQ(asked.size(), 1U);
  EXPECT_EQ(asked[0].Param("server_group"), "4");
  EXPECT_FALSE(asked[0].Param("f_sign").empty());
}

TEST_F(ServerListTest, AnUnusableListAnswerFails) {
  const std::string path = "/api/p7/new_server_list/o_system/android";
  const struct {
    std::string body;
    std::string data;
  } cases[] = {
      {R"({"status":1,"msg":"","data":{"server_list":[],"role_info_list":[]}})",
       "GET_SERVERLIST_FAIL"},
      {R"({"status":1,"msg":"","data":{"server_header":["a"],"server_list":[["1","2"]]}})",
       "GET_SERVERLIST_FAIL"},
      {R"({"status":3,"msg":"关服","data":{}})", "关服"},
      {"<html>", "数据解析错误"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.body);
    server.On(path, StandIn::Reply{.body = each.body});
    PexaSpace::PexaSDK::GetServerListWithNewTag();
    EXPECT_EQ(NextList(152), each.data);
  }
}

TEST_F(ServerListTest, TheServersOfTheRoles) {
  server.On("/get_user_role_info_url", StandIn::Reply{.body = R"({"status":1,"msg":"","data":{
      "role_info_list":[{"server_id":"s1"},{"server_id":"s2"}],"recent_login_server_list":["s2"],
      "first_server_id":"s9"}})"});
  server.On("/server_url", StandIn::Reply{.body = R"({"status":1,"msg":"","data":{
      "server_list":[{"server_id":"s1","status":1}]}})"});

  PexaSpace::PexaSDK::GetAllServersOfRole();
  EXPECT_EQ(NextList(151).get<std::string>(),
            R"({"role_info_list":[{"server_id":"s1"},{"server_id":"s2"}],)"
            R"("recent_login_server_list":["s2"],"server_list":[{"server_id":"s1","status":1}]})");
  EXPECT_EQ(PexaSDKCache::first_server_id, "s9");
  EXPECT_EQ(server.Requests("/get_user_role_info_url")[0].Param("channel_id"), "7");
  EXPECT_EQ(server.Requests("/server_url")[0].Param("server_id"), "s1,s2");

  server.On("/server_url", StandIn::Reply{.body = R"({"status":0,"msg":"忙","data":{}})"});
  PexaSpace::PexaSDK::GetAllServersOfRole();
  EXPECT_EQ(NextList(152), "GET_SERVERLIST_FAIL");

  server.On("/get_user_role_info_url", StandIn::Reply{.body = R"({"status":1,"msg":"","data":{
      "role_info_list":[]}})"});
  PexaSpace::PexaSDK::GetAllServersOfRole();
  EXPECT_EQ(NextList(151), R"({"role_info_list":[],"server_list":[]})");
  EXPECT_EQ(server.Requests("/server_url").size(), 2U);

  server.On("/get_user_role_info_url", StandIn::Reply{.body = R"({"status":1,"msg":"","data":{
      "role_info_list":[{"server_id":5}]}})"});
  PexaSpace::PexaSDK::GetAllServersOfRole();
  EXPECT_THAT(NextList(152).get<std::string>(), HasSubstr("server_id"));
}

// The fallback channel's payment, which the payment handler starts once the order exists, and
// whose results the payment handler passes on; here they are seen at the hub.
class DefaultPayTest : public FacadeTest {
 protected:
  DefaultPayTest() {
    Start();
    pay.OrderId = "o-1";
    pay.Price = 648;
    pay.ProductName = "钻石";
    pay.RoleInfo = std::make_shared<PexaSpace::PexaRoleInfo>();
    pay.RoleInfo->RoleName = "阿青";
    server.On("/payback_url", StandIn::Reply{.body = R"({"status":1,"msg":"","data":{}})"});
  }

  PexaSpace::PexaPayInfo pay;
  PexaSpace::PexaSDKDefault channel;
};

TEST_F(DefaultPayTest, AConfirmedPaymentSucceedsAndTellsTheServices) {
  channel.Pay(pay, {{"price", "648"}, {"name", "钻石"}});
  Step();
  EXPECT_EQ(Visible<Engine::Text>("bg/Tips").text, "确定花费6.48元购买钻石？");
  Visible<Engine::Button>("bg/ConfirmBt").Click();

  EXPECT_EQ(AwaitAtHub(121), "PAY_SUC");
  StepUntil([this] { return !server.Requests("/payback_url").empty(); });
  const StandIn::Request asked = server.Requests("/payback_url")[0];
  EXPECT_EQ(asked.Param("order_id"), "o-1");
  EXPECT_EQ(asked.Param("money"), "648");
}

TEST_F(DefaultPayTest, ACancelledOrUnusablePaymentGives122) {
  channel.Pay(pay, {{"price", 600}, {"name", "月卡"}});
  Step();
  EXPECT_EQ(Visible<Engine::Text>("bg/Tips").text, "确定花费6元购买月卡？");
  Visible<Engine::Button>("bg/CancelBt").Click();
  EXPECT_EQ(AwaitAtHub(122), "PAY_CANCEL");

  for (const Json& product : {Json{{"price", "6.5"}, {"name", "x"}}, Json{{"price", 100}}}) {
    const size_t before = hub->Results().size();
    channel.Pay(pay, product);
    StepUntil([&] { return hub->Results().size() > before; });
    EXPECT_THAT(hub->Results().back(), Pair(122, "PRODUCT_INVALID"));
  }
  EXPECT_TRUE(server.Requests("/payback_url").empty());
}

TEST_F(DefaultPayTest, InDebugModeThePayPanelShowsTheOrder) {
  PexaSpace::PexaSDK::SetIsDebug(true);
  channel.Pay(pay, {{"price", "648"}, {"name", "钻石"}});
  Step();
  const std::string shown = Visible<Engine::Text>("PayPanel/TextPanel/Text").text;
  // A field that holds nothing shows as nothing.
  EXPECT_THAT(shown, HasSubstr("OrderId=o-1\nPrice=648\nProductId=\nProductName=钻石\n"));
  EXPECT_THAT(shown, HasSubstr("角色信息如下：\nRoleId=\nRoleLevel=\nRoleName=阿青\n"));
  Visible<Engine::Button>("PayPanel/PayConfirm").Click();
  EXPECT_EQ(AwaitAtHub(121), "PAY_SUC");
  Step();
  EXPECT_EQ(Engine::FindObject("PayPanel"), nullptr);
}

TEST_F(DefaultPayTest, ARoleReportGoesToTheConsoleAndSucceeds) {
  pay.RoleInfo->MoneyNum = 30;
  channel.ReportRoleInfoToChannel(*pay.RoleInfo);
  EXPECT_EQ(AwaitAtHub(1601), "提交游戏数据成功！");
  EXPECT_EQ(host.Logged("您正在进行数据提交，数据内容：RoleId= RoleLevel= RoleName=阿青 ServerId= "
                        "ServerName= VipLevel=0 Power=0 CreateRoleTime= Extra= MoneyNum=30 "),
            1);
}

TEST(DefaultSDKImpPrice, FenBecomeYuanWithoutTrailingZeros) {
  using PexaSpace::DefaultSDKImp;
  EXPECT_EQ(DefaultSDKImp::YuanText("600"), "6");
  EXPECT_EQ(DefaultSDKImp::YuanText("648"), "6.48");
  EXPECT_EQ(DefaultSDKImp::YuanText("650"), "6.5");
  EXPECT_EQ(DefaultSDKImp::YuanText("5"), "0.05");
  EXPECT_EQ(DefaultSDKImp::YuanText("-1"), std::nullopt);
  EXPECT_EQ(DefaultSDKImp::YuanText("6.5"), std::nullopt);
}

}  // namespace
}  // namespace Pexa::Testing
