#include "sdk/core/pexa_config.h"
#include "sdk/services/account/qv_constants.h"
#include "sdk/services/account/qv_encrypts.h"
#include "sdk/services/account/qv_utils.h"
#include "sdk/services/account/qv_views.h"

namespace Pexa::QVSDKSpace {
namespace {

constexpr std::string_view kAgreementOff = "请勾选同意用户协议";
constexpr std::string_view kPasswordsDiffer = "两次密码不一致";
constexpr std::string_view kRegistered = "注册成功";

}  // namespace

void QVRegistView::OnCreate() {
  Engine::SceneObject& owner = Owner();
  phone = &owner.At<Engine::InputField>("bg/QV_Regist_PhoneItem/Input");
  pwd = &owner.At<Engine::InputField>("bg/QV_Regist_PwdItem/Input");
  repeat = &owner.At<Engine::InputField>("bg/QV_Regist_CaptchaItem/Input");
  codeBt = &owner.At<Engine::Button>("bg/QV_Regist_PhoneItem/CaptchaBT");
  protocolCheck = &owner.At<Engine::Toggle>("bg/QV_Regist_ProtocolCheck");
  protocolBt = &owner.At<Engine::Button>("bg/QV_Regist_ProtocolCheck/Button");
  registBt = &owner.At<Engine::Button>("bg/QV_Regist_RegistBt");
  closeBt = &owner.At<Engine::Button>("bg/QV_Regist_CloseBt");
  cancelBt = &owner.At<Engine::Button>("bg/QV_Regist_CancelBt");
  protocolRoot = &owner.At("QV_Regist_ProtocolRoot");
  protocolCloseBt = &owner.At<Engine::Button>("QV_Regist_ProtocolRoot/QV_Regist_Protocal_CloseBt");
  protocolConfirmBt =
      &owner.At<Engine::Button>("QV_Regist_ProtocolRoot/QV_Regist_Protocal_ConfirmBt");
  logAnswers = true;
}

void QVRegistView::Bind() {
  codeBt->on_click.Add([this] { RequestCode(phone->Text(), "reg"); });
  protocolBt->on_click.Add([this] { ShowProtocol(); });
  protocolCloseBt->on_click.Add([this] { protocolRoot->SetActive(false); });
  protocolConfirmBt->on_click.Add([this] {
    protocolRoot->SetActive(false);
    protocolCheck->SetIsOn(true);
  });
  registBt->on_click.Add([this] { Register(); });
  closeBt->on_click.Add([this] { SwitchTo<QVLoginView>(); });
  cancelBt->on_click.Add([this] { SwitchTo<QVLoginView>(); });
  protocolRoot->SetActive(false);
}

void QVRegistView::ShowProtocol() {
  protocolRoot->SetActive(true);
  protocolRoot->At<Engine::ScrollView>("ContentPanel").normalized_position = {1, 1};
  if (!PexaSpace::PexaConfigManager::Instance().IsLandscape()) {
    protocolRoot->layout.size = kPortraitProtocolSize;
  }
}

void QVRegistView::Register() {
  if (!protocolCheck->IsOn()) return Tip(kAgreementOff);
  if (pwd->Text() != repeat->Text()) return Tip(kPasswordsDiffer);
  Json params = {{"account", phone->Text()}};
  if (!pwd->Text().empty()) params["pwd"] = QVEncrypts::md5(pwd->Text());
  params["channel_id"] = QVChannelId();
  Send(QVConstants::registerUrl(), params, [this](const Json&) {
    QVUtils::saveUser(phone->Text(), pwd->Text());
    TipThen(kRegistered, [this] { SwitchTo<QVLoginView>(); });
  });
}

}  // namespace Pexa::QVSDKSpace
