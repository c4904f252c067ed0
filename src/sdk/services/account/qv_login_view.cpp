#include <string>

#include "base/delegate.h"
#include "engine/preferences.h"
#include "sdk/services/account/qv_constants.h"
#include "sdk/services/account/qv_encrypts.h"
#include "sdk/services/account/qv_sdk.h"
#include "sdk/services/account/qv_utils.h"
#include "sdk/services/account/qv_views.h"

namespace Pexa::QVSDKSpace {
namespace {

constexpr std::string_view kLoginSucceeded = "登录成功";
constexpr std::string_view kCancelled = "登录取消";

}  // namespace

void QVLoginView::OnCreate() {
  Engine::SceneObject& owner = Owner();
  phone = &owner.At<Engine::InputField>("bg/QV_Login_AccountItem/Input");
  pwd = &owner.At<Engine::InputField>("bg/QV_Login_PwdItem/Input");
  loginBt = &owner.At<Engine::Button>("bg/QV_Login_LoginBt");
  registBt = &owner.At<Engine::Button>("bg/QV_Login_RegistBt");
  resetBt = &owner.At<Engine::Button>("bg/QV_Login_ResetBt");
  cancelBt = &owner.At<Engine::Button>("bg/QV_Cancel");
  autoLoginTog = &owner.At<Engine::Toggle>("bg/QV_Login_AutoLoginTog");
  logAnswers = true;
}

void QVLoginView::Bind() {
  loginBt->on_click.Add([this] { Login(); });
  registBt->on_click.Add([this] { SwitchTo<QVRegistView>(); });
  resetBt->on_click.Add([this] { SwitchTo<QVResetView>(); });
  cancelBt->on_click.Add([this] { Cancel(); });
  autoLoginTog->on_value_changed.Add([](bool on) {
    if (on) {
      Engine::GetPreferences().SetInt(kAutoLoginKey, 1);
    } else {
      Engine::GetPreferences().DeleteKey(kAutoLoginKey);
    }
  });

  auto [rememberedPhone, rememberedPwd] = QVUtils::getUserParts();
  if (!rememberedPhone.empty() || !rememberedPwd.empty()) {
    phone->SetText(std::move(rememberedPhone));
    pwd->SetText(std::move(rememberedPwd));
  }
  if (Engine::GetPreferences().HasKey(kAutoLoginKey)) {
    autoLoginTog->SetIsOn(true);
    Login();
  }
}

void QVLoginView::Login() {
  Json params = {{"acc", phone->Text()}, {"type", "account"}};
  if (!pwd->Text().empty()) params["pwd"] = QVEncrypts::md5(pwd->Text());
  params["channel_id"] = QVChannelId();
  Send(QVConstants::loginUrl(), params, [this](const Json& answer) { OnLoginAnswer(answer); });
}

void QVLoginView::OnLoginAnswer(const Json& answer) {
  if (succeeded) return;
  const Json& data = Member(answer, "d");
  const Json& uid = Member(data, "user_id");
  const Json& token = Member(data, "token");
  if (uid.is_null() || token.is_null() || TextOf(uid).empty() || TextOf(token).empty()) {
    return Tip(kBadFormat);
  }
  succeeded = true;
  QVUtils::saveUser(phone->Text(), pwd->Text());
  QVUser::phone = phone->Text();
  QVUser::uid = TextOf(uid);
  QVUser::token = TextOf(token);
  TipThen(kLoginSucceeded, [] {
    CallIfSet(QVSDK::GetInstance().callbacks.onLoginSuc, QVUser::phone, QVUser::uid, QVUser::token);
    remove();
  });
}

void QVLoginView::Cancel() {
  CallIfSet(QVSDK::GetInstance().callbacks.onLoginFail, std::string(kCancelled));
  remove();
}

}  // namespace Pexa::QVSDKSpace
