// The whole road of a game through the SDK's facade on the fallback channel: initialisation, hot
// update, login through the account module's view, server list, game-server login, goods,
// payment and logout.
#include "road_fixture.h"
#include "support/engine_test.h"

namespace Pexa::Testing {
namespace {

namespace PexaSDK = PexaSpace::PexaSDK;
using ::testing::HasSubstr;

// The fallback channel has no packaged application key: its requests are signed with none.
class DefaultRoadTest : public Road<EngineTest> {
 protected:
  DefaultRoadTest() : Road("") { ServeHotUpdate("1"); }

  static void Type(std::string_view path, std::string text) {
    Visible<Engine::InputField>(path).SetText(std::move(text));
  }
};

TEST_F(DefaultRoadTest, FromInitToLogout) {
  PexaSDK::SetListener(listener);
  PexaSDK::Init(false, "");
  EXPECT_EQ(Next({101, 102}).first, 101);
  HotUpdate();

  PexaSDK::LoginChannel();
  StepUntil([] { return Engine::FindObject("bg/QV_Login_LoginBt") != nullptr; });
  Type("bg/QV_Login_AccountItem/Input", std::string(kPhone));
  Type("bg/QV_Login_PwdItem/Input", std::string(kPassword));
  Visible<Engine::Button>("bg/QV_Login_LoginBt").Click();
  const auto [login, account] = Next({111, 112});
  ASSERT_EQ(login, 111) << account;
  EXPECT_THAT(account, HasSubstr("pexa_uid"));

  Servers();
  const auto [goods, products] = Next({1501, 1502});
  ASSERT_EQ(goods, 1501) << products;
  EXPECT_THAT(products, HasSubstr("com.p.one"));

  const std::shared_ptr<PexaSpace::PexaPayInfo> pay = Payment();
  PexaSDK::Pay(pay);
  StepUntil([] { return Engine::FindObject("bg/ConfirmBt") != nullptr; });
  EXPECT_EQ(Visible<Engine::Text>("bg/Tips").text, "确定花费6.48元购买钻石？");
  Visible<Engine::Button>("bg/ConfirmBt").Click();
  EXPECT_EQ(Next({121, 122}).first, 121);
  EXPECT_TRUE(pay->OrderId.has_value());  // the caller's record was filled in

  PexaSDK::Logout();
  Step();
  Visible<Engine::Button>("DialogPanel/LeftBtn").Click();
  EXPECT_EQ(Next({161}).first, 161);
}

}  // namespace
}  // namespace Pexa::Testing
