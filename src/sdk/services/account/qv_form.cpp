#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/text.h"
#include "engine/console.h"
#include "engine/input.h"
#include "sdk/core/channel.h"
#include "sdk/core/pexa_config.h"
#include "sdk/services/account/qv_constants.h"
#include "sdk/services/account/qv_net_utils.h"
#include "sdk/services/account/qv_utils.h"
#include "sdk/services/account/qv_views.h"

namespace Pexa::QVSDKSpace {
namespace {

constexpr std::string_view kCodeSent = "验证码发送成功";

}  // namespace

std::string QVChannelId() {
  if (const std::shared_ptr<PexaSpace::IChannel> channel = PexaSpace::CurrentChannel()) {
    return channel->GetChannelId().value_or("");
  }
  return PexaSpace::PexaConfigManager::Instance().GetChannelId();
}

void QVForm::OnStart() {
  Bind();
  inputs = QVUtils::FindAllInputField(*this);
}

void QVForm::OnUpdate() {
  if (Engine::GetInput().KeyDown(Engine::Key::Tab)) QVUtils::SwitchFocus(inputs);
}

void QVForm::SetLoading(bool on) {
  if (on) {
    QVLoading::show();
  } else {
    QVLoading::hide();
  }
}

void QVForm::Tip(std::string_view text) {
  QVTips::GetInstance().showTips(text, nullptr, kTipSeconds);
}

void QVForm::TipThen(std::string_view text, Action action) {
  Tip(text);
  StartTask(RunLater(kTipSeconds, std::move(action)));
}

Engine::Task QVForm::RunLater(double seconds, Action action) {
  co_await Engine::Seconds(seconds);
  action();
}

void QVForm::Send(std::string_view url, const Json& params, SuccessStep onSuccess) {
  SetLoading(true);
  const auto answered = Engine::WhileAlive(
      *this, [this, onSuccess](const std::string& body) { Answer(body, onSuccess); });
  const auto failed = Engine::WhileAlive(*this, [this](const std::string& error) {
    if (logAnswers) Engine::Console::Log(fmt::format("QV Respond Err: {}", error));
    Tip(kNetworkError);
  });
  QVNetUtils::doGET(
      QVUtils::GetRequestURL(url, params),
      [answered](const std::string& body) {
        SetLoading(false);
        answered(body);
      },
      [failed](const std::string& error) {
        SetLoading(false);
        failed(error);
      });
}

void QVForm::Answer(const std::string& body, const SuccessStep& onSuccess) {
  if (logAnswers) Engine::Console::Log("QV Respond Suc: " + body);
  const std::optional<Json> answer = TryParseJson(body);
  if (!answer || !answer->is_object()) return Tip(kNetworkError);
  if (!answer->contains("s")) return Tip(kBadFormat);
  if (NumberOf<int64_t>((*answer)["s"]) == 1) return onSuccess(*answer);
  if (answer->contains("m")) Tip(TextOf((*answer)["m"]));
}

void QVForm::RequestCode(const std::string& phoneNumber, std::string_view type) {
  if (!QVUtils::checkPhone(phoneNumber)) return Tip(kBadPhone);
  const Json params = {{"type", type}, {"phone", phoneNumber}};
  Send(QVConstants::codeUrl(), params, [](const Json&) { Tip(kCodeSent); });
}

}  // namespace Pexa::QVSDKSpace
