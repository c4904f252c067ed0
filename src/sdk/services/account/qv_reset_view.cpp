#include "sdk/services/account/qv_constants.h"
#include "sdk/services/account/qv_encrypts.h"
#include "sdk/services/account/qv_utils.h"
#include "sdk/services/account/qv_views.h"

namespace Pexa::QVSDKSpace {
namespace {

constexpr std::string_view kBadCode = "验证码格式有误";
constexpr std::string_view kBadPassword = "密码不符合要求，请使用6-12位数字或字母";
constexpr std::string_view kReset = "重置密码成功";

}  // namespace

void QVResetView::OnCreate() {
  Engine::SceneObject& owner = Owner();
  phone = &owner.At<Engine::InputField>("bg/QV_Reset_PhoneItem/Input");
  code = &owner.At<Engine::InputField>("bg/QV_Reset_CaptchaItem/Input");
  pwd = &owner.At<Engine::InputField>("bg/QV_Reset_PwdItem/Input");
  codeBt = &owner.At<Engine::Button>("bg/QV_Reset_PhoneItem/CaptchaBT");
  resetBt = &owner.At<Engine::Button>("bg/QV_Reset_ResetBt");
  closeBt = &owner.At<Engine::Button>("bg/QV_Reset_CloseBt");
  cancelBt = &owner.At<Engine::Button>("bg/QV_Reset_CancelBt");
}

void QVResetView::Bind() {
  closeBt->on_click.Add([this] { SwitchTo<QVLoginView>(); });
  codeBt->on_click.Add([this] { RequestCode(phone->Text(), "pwdcode"); });
  resetBt->on_click.Add([this] { Reset(); });
  cancelBt->on_click.Add([this] { SwitchTo<QVLoginView>(); });
}

void QVResetView::Reset() {
  if (!QVUtils::checkPhone(phone->Text())) return Tip(kBadPhone);
  if (!QVUtils::checkCaptcha(code->Text())) return Tip(kBadCode);
  if (!QVUtils::checkPwd(pwd->Text())) return Tip(kBadPassword);
  const Json params = {
      {"phone", phone->Text()}, {"pwd", QVEncrypts::md5(pwd->Text())}, {"code", code->Text()}};
  Send(QVConstants::changePwdUrl(), params, [this](const Json&) {
    QVUtils::saveUser(phone->Text(), pwd->Text());
    TipThen(kReset, [this] { SwitchTo<QVLoginView>(); });
  });
}

}  // namespace Pexa::QVSDKSpace
