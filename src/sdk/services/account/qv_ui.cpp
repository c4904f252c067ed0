#include "sdk/services/account/qv_ui.h"

#include <utility>

#include "engine/clock.h"
#include "sdk/core/pexa_config.h"
#include "sdk/foundation/pexa_ui.h"
#include "sdk/services/account/qv_views.h"

namespace Pexa::QVSDKSpace {

QVUI& QVUI::GetInstance() {
  static Engine::PerRun<QVUI> instance;
  return *instance;
}

void QVUI::init() {
  const bool landscape = PexaSpace::PexaConfigManager::Instance().IsLandscape();
  Engine::SceneObject& canvas = Engine::Instantiate(landscape ? kLandscapeCanvas : kPortraitCanvas);
  canvas.KeepAcrossScenes();
  parent = canvas;
}

Engine::SceneObject& QVUI::getCanvas() {
  if (!parent) init();
  return *parent.Get();
}

std::shared_ptr<Engine::Font> QVUI::Font() const { return PexaSpace::PexaUI::GetInstance().Font(); }

void QVUI::SetFont(std::shared_ptr<Engine::Font> font) {
  PexaSpace::PexaUI::GetInstance().SetFont(std::move(font));
}

void QVUI::Place(Engine::SceneObject& object, bool keep) const {
  if (keep) object.KeepAcrossScenes();
  object.local.position = {};
  object.local.scale = {1, 1, 1};
  const std::shared_ptr<Engine::Font> font = Font();
  if (!font) return;
  for (Engine::Text* text : object.GetAllActive<Engine::Text>()) text->style.font = font;
  for (Engine::InputField* field : object.GetAllActive<Engine::InputField>()) {
    field->style.font = font;
  }
}

void QVUI::ShowLoading() { QVLoading::show(); }

void QVUI::Login() { QVLoginView::GetInstance(); }

void QVTips::OnCreate() { content = &Owner().At<Engine::Text>("QV_Tips_Content"); }

void QVTips::showTips(std::string_view text, TipsCallback callback, double seconds) {
  pending = std::move(callback);
  content->text = std::string(text);
  Owner().SetActive(true);
  isShow = true;
  StartTask(Close(seconds));
}

Engine::Task QVTips::Close(double seconds) {
  co_await Engine::Seconds(seconds);
  CallIfSet(std::exchange(pending, nullptr));
  Owner().SetActive(false);
  isShow = false;
  remove();
}

void QVLoading::show() { GetInstance().Owner().SetActive(true); }

void QVLoading::hide() {
  if (QVLoading* live = Live()) live->Owner().SetActive(false);
  remove();
}

void QVLoading::OnCreate() { image = &Owner().At("Image"); }

void QVLoading::OnUpdate() { image->local.Rotate({0, 0, kDegreesPerSecond * Engine::DeltaTime()}); }

void QVPaySecondConfirm::OnCreate() {
  tips = &Owner().At<Engine::Text>("Tips");
  cancel = &Owner().At<Engine::Button>("Cancel");
  confirm = &Owner().At<Engine::Button>("Confirm");
}

void QVPaySecondConfirm::SetTips(std::string_view text, Callback onLeft, Callback onRight) {
  tips->text = std::string(text);
  OnClickLeftBtn = std::move(onLeft);
  OnClickRightBtn = std::move(onRight);
  cancel->on_click.Clear();
  confirm->on_click.Clear();
  cancel->on_click.Add([this] { Choose(OnClickLeftBtn); });
  confirm->on_click.Add([this] { Choose(OnClickRightBtn); });
}

void QVPaySecondConfirm::Choose(const Callback& callback) {
  const Callback held = callback;
  CallIfSet(held);
  remove();
}

}  // namespace Pexa::QVSDKSpace
