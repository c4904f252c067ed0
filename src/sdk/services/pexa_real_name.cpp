#include "sdk/services/pexa_real_name.h"

#include <optional>
#include <utility>

#include "base/delegate.h"
#include "engine/deployment_settings.h"
#include "engine/input.h"
#include "sdk/core/pexa_localization_manager.h"
#include "sdk/core/pexa_sdk_cache.h"
#include "sdk/core/pexa_sdk_urls.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/pexa_network.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/services/real_name_utils.h"
#include "sdk/ui/pexa_tips.h"

namespace Pexa::PexaSpace {
namespace {

constexpr std::string_view kNetError = "NET_ERROR";
constexpr std::string_view kUnreadable = "数据解析错误";

Engine::Weak<PexaRealName>& LivePanel() {
  static Engine::Weak<PexaRealName> live;
  return live;
}

// An answer of the real-name service. `flag` is none when "data" has none.
struct Verdict {
  int32_t status = 0;
  std::string msg;
  std::optional<int32_t> flag;
  std::string crc;

  bool Accepted() const { return status == 1; }
  bool IsVerified() const { return Accepted() && flag.value_or(0) > 0; }
};

// None for an answer that is no object, lacks a whole-number "status" or a "msg", has a "flag"
// that is no whole number, or calls the user verified without a "crc".
std::optional<Verdict> ReadVerdict(std::string_view text) {
  const std::optional<Json> answer = TryParseJson(text);
  if (!answer || !answer->is_object() || !answer->contains("msg")) return std::nullopt;
  const std::optional<int32_t> status = NumberOf<int32_t>(Member(*answer, "status"));
  if (!status) return std::nullopt;
  Verdict verdict{.status = *status, .msg = TextOf((*answer)["msg"])};
  const Json& data = Member(*answer, "data");
  if (const Json& flag = Member(data, "flag"); !flag.is_null()) {
    verdict.flag = NumberOf<int32_t>(flag);
    if (!verdict.flag) return std::nullopt;
  }
  if (verdict.IsVerified()) {
    const Json& crc = Member(data, "crc");
    if (crc.is_null()) return std::nullopt;
    verdict.crc = TextOf(crc);
  }
  return verdict;
}

void Tip(std::string_view text) { PexaTips::Instance().ShowTips(text); }

// The ids of the user whom the login that opened the panel has set.
Json UserParams() {
  return {{"gid", PexaSDKCache::gid},
          {"open_id", PexaSDKCache::channel_uid},
          {"pid", PexaSDKCache::channel_id},
          {"time", std::to_string(PexaUtils::GetTimestamp())}};
}

}  // namespace

void PexaRealName::OnCreate() {
  Engine::SceneObject& owner = Owner();
  title = &owner.At<Engine::Text>("Panel/Text");
  content = &owner.At<Engine::Text>("Panel/Content");
  nameTitle = &owner.At<Engine::Text>("Panel/NameTitle");
  cardTitle = &owner.At<Engine::Text>("Panel/CardTitle");
  nameInput = &owner.At<Engine::InputField>("Panel/NameInput");
  cardInput = &owner.At<Engine::InputField>("Panel/CardInput");
  confirmBtn = &owner.At<Engine::Button>("Panel/SubmitBtn");
  confirmText = &owner.At<Engine::Text>("Panel/SubmitBtn/Text");
  mainPanel = &owner.At<Engine::Image>("Panel");
  closeBtn = &owner.At<Engine::Button>("Panel/CloseBtn");
  LivePanel() = *this;
}

void PexaRealName::OnStart() {
  inputs = PexaUtils::FindAllInputField<Engine::InputField>(*this);
  ChangeImageAtPath(mainPanel, "Images/CustomStyle/Pexa_bg");
  ChangeImageAtPath(Owner().At("Panel/SubmitBtn").Get<Engine::Image>(),
                    "Images/CustomStyle/Pexa_right");
}

void PexaRealName::OnUpdate() {
  if (Engine::GetInput().KeyDown(Engine::Key::Tab)) PexaUtils::SwitchFocus(inputs);
}

void PexaRealName::show(OnRealNameSuc realNameSuc, OnRealNameFail realNameFail,
                        OnRealNameClose realNameClose) {
  PexaUtils::SetTextWithLocal(*title, PexaTextCode::REAL_NAME_TITLE);
  PexaUtils::SetTextWithLocal(*content, PexaTextCode::REAL_NAME_TIPS);
  nameInput->hint = PexaLocalizationManager::GetLocalText(PexaTextCode::REAL_NAME_NAME_HINT);
  cardInput->hint = PexaLocalizationManager::GetLocalText(PexaTextCode::REAL_NAME_ID_HINT);
  PexaUtils::SetTextWithLocal(*nameTitle, PexaTextCode::NAME);
  PexaUtils::SetTextWithLocal(*cardTitle, PexaTextCode::CARD_ID);
  PexaUtils::SetTextWithLocal(*confirmText, PexaTextCode::REAL_NAME_SUBMIT);
  onRealNameSuc = std::move(realNameSuc);
  onRealNameFail = std::move(realNameFail);
  onRealNameClose = std::move(realNameClose);
  if (!std::exchange(bound, true)) {
    confirmBtn->on_click.Add([this] { onConfirmClick(); });
    closeBtn->on_click.Add([this] { OnClickClose(); });
  }
  Owner().SetActive(true);
}

void PexaRealName::onConfirmClick() {
  Log::i("on real name confirm btn click");
  const std::string card = cardInput->Text();
  if (!PexaUtils::checkIdCard(card)) {
    Log::i("请输入正确的身份证号码！");
    return Tip(PexaTextCode::INPUT_CORRECT_ID);
  }
  const Json user = UserParams();
  Json params = {{"card_id", card},    {"name", nameInput->Text()},  {"gid", user["gid"]},
                 {"pid", user["pid"]}, {"open_id", user["open_id"]}, {"time", user["time"]}};
  Send(PexaSDKUrls::Real_Name_URL, std::move(params), &PexaRealName::OnSubmitAnswer,
       [](PexaRealName& panel, const std::string&) { panel.OnSubmitError(); });
}

void PexaRealName::Send(const std::string& url, Json params, Handler onAnswer, Handler onError) {
  params["sign"] = PexaUtils::GetSign(params, Engine::Settings().realNameSecret).value_or("");
  const Engine::Weak<PexaRealName> panel(*this);
  const auto deliver = [panel](Handler handler) {
    return [panel, handler](const std::string& text) {
      if (PexaRealName* live = panel.Get()) handler(*live, text);
    };
  };
  // The user's name is a secret of this request only; elsewhere "name" names files and goods.
  const Log::SecretScope secret({"name"});
  PexaNetwork::Instance().DoGet(PexaUtils::GetRequestURL(url, params), deliver(onAnswer),
                                deliver(onError), true, false);
}

void PexaRealName::OnSubmitAnswer(const std::string& result) {
  const std::optional<Verdict> verdict = ReadVerdict(result);
  if (!verdict) return OnSubmitError();
  if (!verdict->Accepted()) {
    Tip(verdict->msg);
    return Failed(verdict->msg);
  }
  if (!verdict->flag) return;
  Tip(verdict->msg);
  if (verdict->IsVerified()) return Verified(*verdict->flag, verdict->crc);
  startQueryRealNameStatus();
}

void PexaRealName::OnSubmitError() {
  Tip(kNetError);
  Failed(std::string(kNetError));
}

void PexaRealName::startQueryRealNameStatus() {
  StopTask(countdown);
  countdown = StartTask(Time());
}

Engine::Task PexaRealName::Time() {
  confirmBtn->interactable = false;
  isQueryStatus = true;
  totalTime = kQuerySeconds;
  co_await Engine::Seconds(1);
  while (true) {
    const int32_t count = totalTime--;
    if (count == 26 || count == 16 || count == 1) queryUserRealNameStatus();
    if (!isQueryStatus) co_return;
    if (totalTime < 0) break;
    co_await Engine::Seconds(1);
  }
  // Thirty seconds have passed without a verdict.
  Tip(PexaTextCode::REAL_NAME_FAIL_CHECK);
  clearQueryStatus();
  Failed(std::string(PexaTextCode::REAL_NAME_FAIL_CHECK));
}

void PexaRealName::queryUserRealNameStatus() {
  Send(PexaSDKUrls::Query_Real_Name_Status_URL, UserParams(), &PexaRealName::OnStatusAnswer,
       &PexaRealName::OnStatusError);
}

void PexaRealName::OnStatusAnswer(const std::string& result) {
  const std::optional<Verdict> verdict = ReadVerdict(result);
  if (!verdict) return OnStatusError(std::string(kUnreadable));
  if (verdict->IsVerified()) {
    Tip(verdict->msg);
    clearQueryStatus();
    return Verified(*verdict->flag, verdict->crc);
  }
  if (verdict->Accepted()) return;
  Tip(verdict->msg);
  if (totalTime == 0 && onRealNameFail) {
    Tip(PexaTextCode::REAL_NAME_FAIL_CHECK);
    clearQueryStatus();
    Failed(verdict->msg);
  }
}

void PexaRealName::OnStatusError(const std::string& error) {
  if (totalTime != 0 || !onRealNameFail) return;
  clearQueryStatus();
  Failed(error);
}

void PexaRealName::clearQueryStatus() {
  totalTime = kQuerySeconds;
  isQueryStatus = false;
  confirmBtn->interactable = true;
}

void PexaRealName::Verified(int32_t flag, const std::string& crc) {
  const OnRealNameSuc callback = onRealNameSuc;
  CallIfSet(callback, flag, crc);
  remove();
}

void PexaRealName::Failed(const std::string& msg) {
  const OnRealNameFail callback = onRealNameFail;
  CallIfSet(callback, msg);
}

void PexaRealName::OnClickClose() {
  if (!onRealNameClose) return;
  const OnRealNameClose callback = onRealNameClose;
  callback();
  remove();
}

void PexaRealName::remove() {
  if (PexaRealName* live = LivePanel().Get()) live->DestroySelf();
  LivePanel() = {};
}

}  // namespace Pexa::PexaSpace
