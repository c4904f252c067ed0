// The account module's forms against the stand-in account service, through real HTTP.
#include <string>

#include "base/digest.h"
#include "engine/input.h"
#include "engine/preferences.h"
#include "sdk/core/pexa_config.h"
#include "sdk/services/account/qv_constants.h"
#include "sdk/services/account/qv_ui.h"
#include "sdk/services/account/qv_utils.h"
#include "sdk/services/account/qv_views.h"
#include "sdk/services/account_fixture.h"

namespace Pexa::QVSDKSpace {
namespace {

using StandIn::Reply;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr std::string_view kPhoneField = "bg/QV_Login_AccountItem/Input";
constexpr std::string_view kPwdField = "bg/QV_Login_PwdItem/Input";
constexpr std::string_view kLoginBt = "bg/QV_Login_LoginBt";

class AccountViewsTest : public Testing::AccountTest {
 protected:
  void OpenLogin() {
    Init();
    QVSDKInterface::Instance().login();
    Step();
  }

  void TypeLogin(std::string_view phone, std::string_view password) {
    Type(kPhoneField, std::string(phone));
    Type(kPwdField, std::string(password));
  }

  size_t LoginRequests() { return service.Server().Requests("/account/login").size(); }

  // No line of the console holds a secret of the session.
  void ExpectNoSecretLogged(const std::vector<std::string>& secrets) {
    for (const std::string& line : host.Lines()) {
      for (const std::string& secret : secrets) EXPECT_THAT(line, Not(HasSubstr(secret)));
    }
  }
};

TEST_F(AccountViewsTest, InitReportsOnceAndLoginNeedsIt) {
  QVSDKInterface::Instance().login();
  Step();
  EXPECT_EQ(host.Logged("Please call init first!"), 1);
  EXPECT_FALSE(Shows("QV_Login_LoginBt"));

  Init();
  Init();
  EXPECT_EQ(calls.init, 1);
  EXPECT_EQ(host.Logged("QVSDK is inited"), 1);
  EXPECT_TRUE(QVSDK::GetInstance().isInited);
  EXPECT_EQ(QVSDKInterface::Instance().getPid(), "2515");
}

TEST_F(AccountViewsTest, ALoginSendsTheHashAndEndsInOneSuccessAfterTheTip) {
  OpenLogin();
  EXPECT_TRUE(Visible<Engine::InputField>(kPwdField).is_password);
  TypeLogin(kPhone, kPassword);
  Press(kLoginBt);
  Press(kLoginBt);  // a second press before the answer sends a second request
  EXPECT_TRUE(Shows("QVLoading/Image"));
  EXPECT_EQ(NextTip(), "登录成功");
  Step();

  ASSERT_EQ(LoginRequests(), 2u);
  const StandIn::Request request = service.Server().Requests("/account/login").front();
  EXPECT_EQ(request.Param("acc"), kPhone);
  EXPECT_EQ(request.Param("type"), "account");
  EXPECT_EQ(request.Param("pwd"), Md5Hex(kPassword));
  EXPECT_EQ(request.Param("channel_id"), PexaSpace::PexaConfigManager::Instance().GetChannelId());

  const std::string token = service.TokenOf(std::string(kPhone)).value();
  ASSERT_EQ(calls.succeeded.size(), 1u);
  EXPECT_EQ(std::get<0>(calls.succeeded[0]), kPhone);
  EXPECT_EQ(std::get<2>(calls.succeeded[0]), token);
  EXPECT_EQ(QVUser::token, token);
  EXPECT_THAT(calls.failed, IsEmpty());
  EXPECT_FALSE(Shows("QV_Login_LoginBt"));
  EXPECT_FALSE(Shows("QVLoading"));
  EXPECT_EQ(QVUtils::getUser(), std::string(kPhone) + "," + std::string(kPassword));
  EXPECT_EQ(host.Logged("QV Respond Suc: "), 2);
  ExpectNoSecretLogged({token, std::string(kPassword), Md5Hex(kPassword)});
}

TEST_F(AccountViewsTest, ARefusedLoginShowsTheMessageAndKeepsTheForm) {
  OpenLogin();
  TypeLogin(kPhone, "wrong-password");
  Press(kLoginBt);
  EXPECT_EQ(NextTip(), "账号或密码错误");
  EXPECT_TRUE(Shows("QV_Login_LoginBt"));
  EXPECT_EQ(Visible<Engine::InputField>(kPwdField).Text(), "wrong-password");
  EXPECT_THAT(calls.succeeded, IsEmpty());
  EXPECT_THAT(calls.failed, IsEmpty());
}

TEST_F(AccountViewsTest, EveryAnswerEndsInItsTip) {
  struct Case {
    Reply reply;
    std::string tip;
  };
  const Case cases[] = {
      {{"not json"}, "网络请求出错！"},
      {{""}, "网络请求出错！"},
      {{"[1]"}, "网络请求出错！"},
      {{.body = "busy", .status = 503}, "网络请求出错！"},
      {{R"({"m": "no status"})"}, "服务器返回格式不正确"},
      {{R"({"s": 1, "m": "ok", "d": {"user_id": "7"}})"}, "服务器返回格式不正确"},
      {{R"({"s": 1, "m": "ok"})"}, "服务器返回格式不正确"},
      {{R"({"s": "0", "m": "refused"})"}, "refused"},
      {{R"({"s": "one", "m": "odd status"})"}, "odd status"},
  };
  OpenLogin();
  for (const Case& test : cases) {
    service.Server().On("/account/login", test.reply);
    Press(kLoginBt);
    EXPECT_EQ(NextTip(), test.tip) << test.reply.body;
    EXPECT_FALSE(Shows("QVLoading"));
  }
  service.Server().On("/account/login", Reply{R"({"s": 0})"});
  Press(kLoginBt);
  StepUntil([] { return !Shows("QVLoading"); });
  Step(3);
  EXPECT_FALSE(Shows("QV_Tips_Content"));
  EXPECT_THAT(calls.succeeded, IsEmpty());
  EXPECT_TRUE(Shows("QV_Login_LoginBt"));
}

TEST_F(AccountViewsTest, ACancelEndsTheAttemptOnceEvenDuringTheSuccessTip) {
  OpenLogin();
  TypeLogin(kPhone, kPassword);
  Press(kLoginBt);
  StepUntil([] { return Shows("QV_Tips_Content"); });
  Press("bg/QV_Cancel");
  Advance(1);
  EXPECT_THAT(calls.failed, ElementsAre("登录取消"));
  EXPECT_THAT(calls.succeeded, IsEmpty());
  EXPECT_FALSE(Shows("QV_Login_LoginBt"));

  QVSDKInterface::Instance().login();
  Press("bg/QV_Cancel");
  EXPECT_THAT(calls.failed, ElementsAre("登录取消", "登录取消"));
}

TEST_F(AccountViewsTest, AnotherTipDuringTheSuccessTipStillEndsInOneSuccess) {
  OpenLogin();
  TypeLogin(kPhone, kPassword);
  Press(kLoginBt);
  StepUntil([] { return Shows("QV_Tips_Content"); });
  QVTips::GetInstance().showTips("另一条提示", nullptr, 0.5);
  Advance(1);
  EXPECT_EQ(calls.succeeded.size(), 1u);
  EXPECT_FALSE(Shows("QV_Login_LoginBt"));
}

TEST_F(AccountViewsTest, TheAutomaticLoginLogsInAtOnceWithTheRememberedAccount) {
  QVUtils::saveUser(kPhone, kPassword);
  OpenLogin();
  EXPECT_EQ(Visible<Engine::InputField>(kPhoneField).Text(), kPhone);
  EXPECT_EQ(Visible<Engine::InputField>(kPwdField).Text(), kPassword);
  EXPECT_EQ(LoginRequests(), 0u);
  Visible<Engine::Toggle>("bg/QV_Login_AutoLoginTog").SetIsOn(true);
  EXPECT_EQ(Engine::GetPreferences().GetInt(QVLoginView::kAutoLoginKey), 1);
  Press("bg/QV_Cancel");

  QVSDKInterface::Instance().login();
  Step();
  EXPECT_TRUE(Visible<Engine::Toggle>("bg/QV_Login_AutoLoginTog").IsOn());
  EXPECT_EQ(NextTip(), "登录成功");
  Step();
  EXPECT_EQ(calls.succeeded.size(), 1u);

  QVSDKInterface::Instance().login();
  Step();
  Visible<Engine::Toggle>("bg/QV_Login_AutoLoginTog").SetIsOn(false);
  EXPECT_FALSE(Engine::GetPreferences().HasKey(QVLoginView::kAutoLoginKey));
}

TEST_F(AccountViewsTest, TheAutomaticLoginWithoutAnAccountSendsNoPassword) {
  Engine::GetPreferences().SetInt(QVLoginView::kAutoLoginKey, 1);
  OpenLogin();
  EXPECT_EQ(NextTip(), "账号或密码错误");
  ASSERT_EQ(LoginRequests(), 1u);
  const StandIn::Request request = service.Server().Requests("/account/login").front();
  EXPECT_EQ(request.Param("acc"), "");
  EXPECT_FALSE(request.params.contains("pwd"));
}

TEST_F(AccountViewsTest, ANewBaseAddressTakesTheNextLogin) {
  StandIn::AccountService other;
  other.AddAccount(std::string(kPhone), "other-pw");
  OpenLogin();
  QVConstants::SetBaseUrl(other.BaseUrl());
  TypeLogin(kPhone, "other-pw");
  Press(kLoginBt);
  EXPECT_EQ(NextTip(), "登录成功");
  EXPECT_EQ(LoginRequests(), 0u);
  EXPECT_EQ(other.Server().Requests("/account/login").size(), 1u);
}

TEST_F(AccountViewsTest, ARegistrationChecksItsFormAndLeadsBackToTheLogin) {
  OpenLogin();
  Press("bg/QV_Login_RegistBt");
  Step();
  EXPECT_FALSE(Shows("QV_Login_LoginBt"));
  EXPECT_FALSE(Shows("QV_Regist_ProtocolRoot"));

  Type("bg/QV_Regist_PhoneItem/Input", "1390013");
  Press("bg/QV_Regist_PhoneItem/CaptchaBT");
  EXPECT_EQ(NextTip(), "手机号码非法");
  Type("bg/QV_Regist_PhoneItem/Input", "13900139000");
  Press("bg/QV_Regist_PhoneItem/CaptchaBT");
  EXPECT_EQ(NextTip(), "验证码发送成功");
  EXPECT_TRUE(service.CodeSentTo("13900139000", "reg"));

  Type("bg/QV_Regist_PwdItem/Input", "newpass1");
  Type("bg/QV_Regist_CaptchaItem/Input", "newpass1");
  Press("bg/QV_Regist_RegistBt");
  EXPECT_EQ(NextTip(), "请勾选同意用户协议");

  Press("bg/QV_Regist_ProtocolCheck/Button");
  EXPECT_TRUE(Shows("QV_Regist_ProtocolRoot"));
  Press("QV_Regist_ProtocolRoot/QV_Regist_Protocal_ConfirmBt");
  EXPECT_FALSE(Shows("QV_Regist_ProtocolRoot"));
  EXPECT_TRUE(Visible<Engine::Toggle>("bg/QV_Regist_ProtocolCheck").IsOn());

  Type("bg/QV_Regist_CaptchaItem/Input", "Newpass1");
  Press("bg/QV_Regist_RegistBt");
  EXPECT_EQ(NextTip(), "两次密码不一致");

  Type("bg/QV_Regist_CaptchaItem/Input", "newpass1");
  Press("bg/QV_Regist_RegistBt");
  EXPECT_EQ(NextTip(), "注册成功");
  Step();
  EXPECT_EQ(service.PasswordHashOf("13900139000"), Md5Hex("newpass1"));
  const StandIn::Request request = service.Server().Requests("/account/regbyacc").back();
  EXPECT_FALSE(request.params.contains("code"));
  EXPECT_EQ(Visible<Engine::InputField>(kPhoneField).Text(), "13900139000");
  EXPECT_EQ(Visible<Engine::InputField>(kPwdField).Text(), "newpass1");
  EXPECT_FALSE(Shows("bg/QV_Regist_RegistBt"));

  Press("bg/QV_Login_RegistBt");
  Type("bg/QV_Regist_PhoneItem/Input", std::string(kPhone));
  Press("bg/QV_Regist_PhoneItem/CaptchaBT");
  EXPECT_EQ(NextTip(), "该手机号已注册");
  Press("bg/QV_Regist_CancelBt");
  EXPECT_TRUE(Shows("QV_Login_LoginBt"));
  EXPECT_EQ(host.Logged("QV Respond Suc: "), 3);
  ExpectNoSecretLogged({"newpass1", Md5Hex("newpass1")});
}

TEST_F(AccountViewsTest, ThePortraitAgreementPanelHasItsOwnSize) {
  PexaSpace::PexaConfigManager::Instance().GetConfig().isLandscape = false;
  PexaSpace::PexaConfig::isLandscape = false;
  OpenLogin();
  EXPECT_NE(Engine::FindObject("QVPorCanvas/QVLoginView"), nullptr);
  Press("bg/QV_Login_RegistBt");
  Press("bg/QV_Regist_ProtocolCheck/Button");
  const Engine::SceneObject& panel = Visible("QV_Regist_ProtocolRoot");
  EXPECT_EQ(panel.layout.size, QVRegistView::kPortraitProtocolSize);
  Press("QV_Regist_ProtocolRoot/QV_Regist_Protocal_CloseBt");
  EXPECT_FALSE(Visible<Engine::Toggle>("bg/QV_Regist_ProtocolCheck").IsOn());
}

TEST_F(AccountViewsTest, AResetChecksInOrderAndTheNewPasswordLogsIn) {
  OpenLogin();
  Press("bg/QV_Login_ResetBt");
  Step();
  struct Case {
    std::string phone, code, pwd, tip;
  };
  const Case refused[] = {
      {"1380013800", "1234", "newpass1", "手机号码非法"},
      {std::string(kPhone), "12a4", "x", "验证码格式有误"},
      {std::string(kPhone), "1234", "short", "密码不符合要求，请使用6-12位数字或字母"},
      {std::string(kPhone), "0000", "newpass1", "验证码错误"},
  };
  for (const Case& test : refused) {
    Type("bg/QV_Reset_PhoneItem/Input", test.phone);
    Type("bg/QV_Reset_CaptchaItem/Input", test.code);
    Type("bg/QV_Reset_PwdItem/Input", test.pwd);
    Press("bg/QV_Reset_ResetBt");
    EXPECT_EQ(NextTip(), test.tip);
  }
  EXPECT_EQ(service.Server().Requests("/account/getpwdbyphone").size(), 1u);

  Press("bg/QV_Reset_PhoneItem/CaptchaBT");
  EXPECT_EQ(NextTip(), "验证码发送成功");
  Type("bg/QV_Reset_CaptchaItem/Input", service.CodeSentTo(std::string(kPhone), "pwdcode").value());
  Press("bg/QV_Reset_ResetBt");
  EXPECT_EQ(NextTip(), "重置密码成功");
  Step();
  EXPECT_EQ(Visible<Engine::InputField>(kPwdField).Text(), "newpass1");
  Press(kLoginBt);
  EXPECT_EQ(NextTip(), "登录成功");
  Step();
  EXPECT_EQ(calls.succeeded.size(), 1u);
  EXPECT_EQ(host.Logged("QV Respond"), 1);  // only the login's
  ExpectNoSecretLogged(
      {"newpass1", Md5Hex("newpass1"), service.TokenOf(std::string(kPhone)).value()});
}

TEST_F(AccountViewsTest, TabMovesTheFocusRoundTheForm) {
  OpenLogin();
  auto& phone = Visible<Engine::InputField>(kPhoneField);
  auto& pwd = Visible<Engine::InputField>(kPwdField);
  Engine::GetInput().PressKey(Engine::Key::Tab);
  Step();
  EXPECT_TRUE(phone.IsFocused());
  Engine::GetInput().PressKey(Engine::Key::Tab);
  Step();
  EXPECT_TRUE(pwd.IsFocused());
  Engine::GetInput().PressKey(Engine::Key::Tab);
  Step();
  EXPECT_TRUE(phone.IsFocused());
  QVUtils::SwitchFocus({});
}

TEST_F(AccountViewsTest, ALaterTipTakesTheTextAndTheCallbackOfTheFirstTimer) {
  Init();
  int first = 0;
  int second = 0;
  QVTips::GetInstance().showTips("one", [&] { ++first; }, 0.5);
  Advance(0.25);
  QVTips::GetInstance().showTips("two", [&] { ++second; }, 0.5);
  EXPECT_EQ(Visible<Engine::Text>("QV_Tips_Content").text, "two");
  Advance(0.3);
  EXPECT_FALSE(Shows("QV_Tips_Content"));
  Advance(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(AccountViewsTest, TheFontReachesViewsMadeAfterItIsSet) {
  OpenLogin();
  const auto font = std::make_shared<Engine::Font>("font", "");
  QVUI::GetInstance().SetFont(font);
  EXPECT_EQ(Visible<Engine::InputField>(kPhoneField).style.font, nullptr);
  Press("bg/QV_Login_RegistBt");
  EXPECT_EQ(Visible<Engine::InputField>("bg/QV_Regist_PhoneItem/Input").style.font, font);
  EXPECT_EQ(Visible<Engine::Text>("bg/QV_Regist_RegistBt/Text").style.font, font);
}

TEST_F(AccountViewsTest, TheSpinnerTurnsWhileARequestRuns) {
  OpenLogin();
  service.Server().On("/account/login", Reply{.body = R"({"s": 0, "m": "x"})", .stall_after = 0});
  Press(kLoginBt);
  const Engine::Quaternion before = Visible("QVLoading/Image").local.rotation;
  Step(8);
  EXPECT_NE(Visible("QVLoading/Image").local.rotation, before);
  service.Server().ReleaseStalls();
  EXPECT_EQ(NextTip(), "x");
  EXPECT_FALSE(Shows("QVLoading"));
}

TEST_F(AccountViewsTest, TheConfirmationRunsTheChosenSideAndCloses) {
  Init();
  int left = 0;
  int right = 0;
  QVPaySecondConfirm::GetInstance().SetTips("确定？", [&] { ++left; }, [&] { ++right; });
  EXPECT_EQ(Visible<Engine::Text>("QVSecondConfirmView/Tips").text, "确定？");
  Press("QVSecondConfirmView/Confirm");
  EXPECT_EQ(right, 1);
  EXPECT_FALSE(Shows("QVSecondConfirmView"));
  QVPaySecondConfirm::GetInstance().SetTips("?", nullptr, nullptr);
  Press("QVSecondConfirmView/Cancel");
  EXPECT_EQ(left, 0);
  EXPECT_FALSE(Shows("QVSecondConfirmView"));
}

}  // namespace
}  // namespace Pexa::QVSDKSpace
