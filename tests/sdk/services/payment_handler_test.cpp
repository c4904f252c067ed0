#include "sdk/services/payment_handler.h"

#include "sdk/services/service_fixture.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char* const kGoods = R"([
  {"id":"g1","product_id":"com.p.one","price":600,"name":"Gems","desc":"60 gems","currency":"CNY"},
  {"id":"g2","product_id":"com.p.two","price":3000,"name":"Pack","desc":"a pack","currency":"CNY"}
])";

class PaymentTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    service.SetGoods(ParseJson(kGoods));
    channel->sdkExtension = ParseJson(R"({"ls_a":"1","tgs_b":"2","shop":"main"})");
  }

  // A logged-in user on a server, with the goods list fetched.
  void Ready() {
    ASSERT_EQ(LogIn().first, 111);
    PexaSDKCache::server_id = "s7";
    handler.GetProductList("zh-CN", std::nullopt);
    StepUntil([&] { return !channel->productLists.empty(); });
  }

  static std::shared_ptr<PexaPayInfo> Payment(std::string id) {
    auto payment = std::make_shared<PexaPayInfo>();
    payment->Id = std::move(id);
    payment->Price = 1;
    payment->CpOrderId = "cp-1";
    payment->CpExtra = "";
    payment->RoleInfo = std::make_shared<PexaRoleInfo>();
    payment->RoleInfo->RoleId = "r1";
    payment->RoleInfo->ServerId = "s7";
    return payment;
  }

  void AnswerOrder(std::string data) {
    service.Server().On("/api/p1/create_order/o_system/android",
                        StandIn::Reply{.body = R"({"status":1,"msg":"ok","data":)" + data + "}"});
  }

  PaymentHandler handler{channel};
};

TEST_F(PaymentTest, TheGoodsListNeedsAUserOnAServer) {
  handler.GetProductList("zh-CN", std::nullopt);
  EXPECT_THAT(Until({1502}), ElementsAre(Result{1502, Text("NEED_LOGIN")}));
  ASSERT_EQ(LogIn().first, 111);
  handler.GetProductList("zh-CN", std::nullopt);
  EXPECT_THAT(Until({1502}), ElementsAre(Result{1502, Text("NEED_LOGIN")}));
  EXPECT_THAT(Requests("goods_list"), IsEmpty());
}

TEST_F(PaymentTest, TheGoodsListGoesToTheChannelWithTheCurrencyOnlyWhenGiven) {
  Ready();
  EXPECT_EQ(ParseJson(channel->productLists.at(0)),
            ParseJson(std::string(R"({"product_list":)") + kGoods + "}"));
  EXPECT_EQ(ParseJson(PexaSDKCache::Product_List), ParseJson(kGoods));
  handler.GetProductList("zh-CN", "");
  StepUntil([&] { return channel->productLists.size() == 2; });
  const std::vector<StandIn::Request> requests = Requests("goods_list");
  EXPECT_FALSE(requests.at(0).params.contains("currency"));
  EXPECT_TRUE(requests.at(1).params.contains("currency"));
  EXPECT_EQ(requests.at(1).Param("server_id"), "s7");

  // An answer without goods tells the game what the envelope of an unreadable answer says; the
  // reason goes to the log.
  service.Server().On("/api/p1/goods_list/o_system/android",
                      StandIn::Reply{.body = R"({"status":1,"msg":"ok","data":{}})"});
  handler.GetProductList("zh-CN", std::nullopt);
  EXPECT_THAT(Until({1501, 1502}), ElementsAre(Result{1502, "数据解析错误"}));
  EXPECT_EQ(host.Logged("goods answer unusable: the answer lacks \"product_list\""), 1);
}

TEST_F(PaymentTest, TheStoresDataIsMergedIntoTheGoodsList) {
  Ready();
  PexaListenerHandler::Instance().OnResult(
      1505, R"([{"productId":"com.p.one","price":"¥6"},{"productId":"com.p.one","price":"x"}])");
  const Json list = ParseJson(Until({1501, 1502}).at(0).second)["product_list"];
  EXPECT_EQ(list[0]["local"], ParseJson(R"({"price":"¥6"})"));
  EXPECT_FALSE(list[1].contains("local"));
  EXPECT_EQ(ParseJson(PexaSDKCache::Product_List), ParseJson(kGoods));

  PexaListenerHandler::Instance().OnResult(1505, "[]");
  EXPECT_EQ(ParseJson(Until({1501, 1502}).at(0).second)["product_list"], ParseJson(kGoods));
  for (const char* bad : {"{}", "[1]", "not json"}) {
    PexaListenerHandler::Instance().OnResult(1505, bad);
    EXPECT_THAT(Until({1501, 1502}), ElementsAre(Result{1502, "数据解析错误"})) << bad;
  }
}

TEST_F(PaymentTest, APaymentCreatesAnOrderFromTheGoodsEntryAndHandsItToTheChannel) {
  Ready();
  const std::shared_ptr<PexaPayInfo> payment = Payment("g2");
  handler.Pay(payment);
  StepUntil([&] { return !channel->paid.empty(); });
  EXPECT_EQ(payment->Price, 3000);
  EXPECT_EQ(payment->ProductId, "com.p.two");
  const auto& [paid, entry] = channel->paid.at(0);
  EXPECT_EQ(paid.OrderId.value_or("").substr(0, 6), "order-");
  EXPECT_EQ(paid.Extension.value_or(Json()).contains("notify"), true);
  EXPECT_EQ(entry["id"], "g2");

  const StandIn::Request order = Requests("create_order").at(0);
  EXPECT_EQ(order.Param("price"), "3000");
  EXPECT_EQ(order.Param("role_id"), "r1");
  EXPECT_FALSE(order.params.contains("cp_extra"));
  const Json extension = ParseJson(order.Param("sdk_extension"));
  EXPECT_EQ(extension,
            ParseJson(R"({"shop":"main","pexa_phone_device":")" + host.info.device_id + R"("})"));
}

TEST_F(PaymentTest, UnknownGoodsAndUnusableOrdersFail) {
  Ready();
  handler.Pay(Payment("g9"));
  handler.Pay(Payment(" "));
  EXPECT_THAT(Until({122}), ElementsAre(Result{122, Text("PRODUCT_INVALID")},
                                        Result{122, Text("PRODUCT_INVALID")}));
  EXPECT_THAT(Requests("create_order"), IsEmpty());

  AnswerOrder(R"({"order_id":12345,"extension":{}})");
  handler.Pay(Payment("g1"));
  StepUntil([&] { return !channel->paid.empty(); });
  EXPECT_EQ(channel->paid.at(0).first.OrderId, "12345");

  for (const char* data :
       {R"({"extension":{}})", R"({"order_id":1.5,"extension":{}})", R"({"order_id":"o1"})"}) {
    AnswerOrder(data);
    handler.Pay(Payment("g1"));
    EXPECT_THAT(Until({121, 122}), ElementsAre(Result{122, Text("CREATE_ORDER_FAIL")})) << data;
  }
  EXPECT_EQ(channel->paid.size(), 1u);

  auto roleless = Payment("g1");
  roleless->RoleInfo.reset();
  EXPECT_THROW(handler.Pay(roleless), StateError);
}

TEST_F(PaymentTest, EachOrderAnswerCompletesThePaymentThatAskedForIt) {
  Ready();
  handler.Pay(Payment("g1"));
  handler.Pay(Payment("g2"));
  StepUntil([&] { return channel->paid.size() == 2; });
  std::vector<std::string> paid;
  for (const auto& [payment, entry] : channel->paid) {
    EXPECT_EQ(payment.Id, entry["id"].get<std::string>());
    paid.push_back(*payment.Id);
  }
  std::ranges::sort(paid);
  EXPECT_THAT(paid, ElementsAre("g1", "g2"));
}

}  // namespace
}  // namespace Pexa::PexaSpace
