// The account module's three forms: login, registration and password reset. Only one is open at a
// time; each leads to another by opening it first and then removing itself. They send the account
// service's requests and treat every answer by one rule: a body that is no JSON object, or an
// error, shows "网络请求出错！"; one without "s" shows "服务器返回格式不正确"; status 1 runs the
// request's success step; any other status shows "m" when there is one. The loading view hides
// first whatever comes; an answer that arrives after its form closed does nothing more. Main
// thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/delegate.h"
#include "base/json.h"
#include "engine/task.h"
#include "engine/widgets.h"
#include "sdk/services/account/qv_ui.h"

namespace Pexa::QVSDKSpace {

// Tab navigation, the loading view, tips and the answer rule, shared by the forms.
class QVForm : public Engine::Component {
 public:
  static constexpr double kTipSeconds = 0.5;

  // The tips that more than one form shows.
  static constexpr std::string_view kNetworkError = "网络请求出错！";
  static constexpr std::string_view kBadFormat = "服务器返回格式不正确";
  static constexpr std::string_view kBadPhone = "手机号码非法";

 protected:
  using SuccessStep = std::function<void(const Json& answer)>;

  void OnStart() override;
  void OnUpdate() override;

  // Binds the form's controls; runs when the form starts, before its fields are listed.
  virtual void Bind() = 0;

  static void SetLoading(bool on);
  static void Tip(std::string_view text);
  // Shows the tip, and runs the action when it has been up for its time, unless the form has
  // closed by then.
  void TipThen(std::string_view text, Action action);

  // Sends GetRequestURL(url, params) with the loading view up. With logAnswers the answer, secrets
  // masked, and the error text go to the console.
  void Send(std::string_view url, const Json& params, SuccessStep onSuccess);

  // Sends a verification code of the type to a valid phone number, as both code buttons do.
  void RequestCode(const std::string& phoneNumber, std::string_view type);

  // Opens the form T and closes this one.
  template <class T>
  void SwitchTo() {
    T::GetInstance();
    Owner().Destroy();
  }

  std::vector<Engine::InputField*> inputs;
  bool logAnswers = false;  // whether answers and errors go to the console

 private:
  static Engine::Task RunLater(double seconds, Action action);
  void Answer(const std::string& body, const SuccessStep& onSuccess);
};

class QVLoginView final : public QVView<QVLoginView, QVForm> {
 public:
  static constexpr std::string_view kTemplate = "QVSDK/Prefabs/QVLoginView";
  // The engine preference that holds 1 while the automatic-login box is ticked.
  static constexpr std::string_view kAutoLoginKey = "QV_AUTO_LOGIN";

  // Sends the login request with the typed phone and password. No field is checked first.
  void Login();

 protected:
  void OnCreate() override;
  void Bind() override;

 private:
  void OnLoginAnswer(const Json& answer);
  void Cancel();

  Engine::InputField* phone = nullptr;
  Engine::InputField* pwd = nullptr;
  Engine::Button* loginBt = nullptr;
  Engine::Button* registBt = nullptr;
  Engine::Button* resetBt = nullptr;
  Engine::Button* cancelBt = nullptr;
  Engine::Toggle* autoLoginTog = nullptr;
  bool succeeded = false;  // once set, the attempt ends in onLoginSuc unless the user cancels
};

class QVRegistView final : public QVView<QVRegistView, QVForm> {
 public:
  static constexpr std::string_view kTemplate = "QVSDK/Prefabs/QVRegistView";
  static constexpr Engine::Vector2 kPortraitProtocolSize{620, 580};

 protected:
  void OnCreate() override;
  void Bind() override;

 private:
  void ShowProtocol();
  void Register();

  Engine::InputField* phone = nullptr;
  Engine::InputField* pwd = nullptr;
  Engine::InputField* repeat = nullptr;
  Engine::Button* codeBt = nullptr;
  Engine::Toggle* protocolCheck = nullptr;
  Engine::Button* protocolBt = nullptr;
  Engine::Button* registBt = nullptr;
  Engine::Button* closeBt = nullptr;
  Engine::Button* cancelBt = nullptr;
  Engine::SceneObject* protocolRoot = nullptr;
  Engine::Button* protocolCloseBt = nullptr;
  Engine::Button* protocolConfirmBt = nullptr;
};

class QVResetView final : public QVView<QVResetView, QVForm> {
 public:
  static constexpr std::string_view kTemplate = "QVSDK/Prefabs/QVResetView";

 protected:
  void OnCreate() override;
  void Bind() override;

 private:
  void Reset();

  Engine::InputField* phone = nullptr;
  Engine::InputField* code = nullptr;
  Engine::InputField* pwd = nullptr;
  Engine::Button* codeBt = nullptr;
  Engine::Button* resetBt = nullptr;
  Engine::Button* closeBt = nullptr;
  Engine::Button* cancelBt = nullptr;
};

// The text of the channel id that the account requests carry.
std::string QVChannelId();

}  // namespace Pexa::QVSDKSpace
