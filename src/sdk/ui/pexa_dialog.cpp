/*
 * Fills two modal views, wires their buttons and closes them on a click. In both, the click
 * listeners read the callback members at the moment of the click, so SetCallback or a later
 * SetTips takes effect on listeners already added. Each Clicked copies the callback before running
 * it; PexaDialog destroys itself first, PexaConfirmDialog last.
 */
#include "sdk/ui/pexa_dialog.h"

#include <string>

#include "sdk/core/pexa_localization_manager.h"

namespace Pexa::PexaSpace {
namespace {

std::string Localised(std::string_view key) { return PexaLocalizationManager::GetLocalText(key); }

}  // namespace

void PexaDialog::OnCreate() {
  Engine::SceneObject& view = Owner();
  titleText = &view.At<Engine::Text>("DialogPanel/Title");
  messageText = &view.At<Engine::Text>("DialogPanel/Message");
  leftBtn = &view.At<Engine::Button>("DialogPanel/LeftBtn");
  rightBtn = &view.At<Engine::Button>("DialogPanel/RightBtn");
  middleBtn = &view.At<Engine::Button>("DialogPanel/MiddleBtn");
  dialogPanel = &view.At<Engine::Image>("DialogPanel");
  // Hidden until Show, so a caller can set texts and callbacks before anything is seen.
  view.SetActive(false);
}

void PexaDialog::OnStart() {
  leftBtn->on_click.Add([this] { Clicked(onClickLeft); });
  rightBtn->on_click.Add([this] { Clicked(onClickRight); });
  middleBtn->on_click.Add([this] { Clicked(onClickMiddle); });
  // The middle button shares the right button's style picture.
  ChangeImageAtPath(middleBtn->Owner().Get<Engine::Image>(), kRightStyle);
  ChangeImageAtPath(dialogPanel, kPanelStyle);
  ChangeImageAtPath(leftBtn->Owner().Get<Engine::Image>(), kLeftStyle);
  ChangeImageAtPath(rightBtn->Owner().Get<Engine::Image>(), kRightStyle);
}

void PexaDialog::Clicked(const std::function<void()>& callback) {
  // The callback may open a new dialog, which must not find this one.
  const std::function<void()> held = callback;
  // The parameter refers to a member of this dialog, so only the copy is used once DestroySelf has
  // run.
  Hide();
  DestroySelf();
  if (held) held();
}

void PexaDialog::SetAll(std::string_view title, std::string_view msg,
                        std::string_view middleBtnText) {
  SetTitle(Localised(title));
  SetMessage(Localised(msg));
  SetMiddleBtnText(Localised(middleBtnText));
  leftBtn->Owner().SetActive(false);
  rightBtn->Owner().SetActive(false);
  middleBtn->Owner().SetActive(true);
}

void PexaDialog::SetAll(std::string_view title, std::string_view msg, std::string_view leftBtnText,
                        std::string_view rightBtnText) {
  SetTitle(Localised(title));
  SetMessage(Localised(msg));
  SetLeftBtnText(Localised(leftBtnText));
  SetRightBtnText(Localised(rightBtnText));
}

// The label is the Text on the button's first child; without a child, or without a Text on that
// one, the call changes nothing.
void PexaDialog::SetLabel(Engine::Button& button, std::string_view text) {
  const std::vector<Engine::SceneObject*>& children = button.Owner().Children();
  if (children.empty()) return;
  if (auto* label = children.front()->Get<Engine::Text>()) label->text = text;
}

void PexaDialog::SetTitle(std::string_view text) { titleText->text = text; }
void PexaDialog::SetMessage(std::string_view text) { messageText->text = text; }
void PexaDialog::SetLeftBtnText(std::string_view text) { SetLabel(*leftBtn, text); }
void PexaDialog::SetRightBtnText(std::string_view text) { SetLabel(*rightBtn, text); }
void PexaDialog::SetMiddleBtnText(std::string_view text) { SetLabel(*middleBtn, text); }

// All three are replaced together, so an empty argument clears the callback set before.
void PexaDialog::SetCallback(OnClickLeftBtn onClickLeft, OnClickRightBtn onClickRight,
                             OnClickMiddleBtn onClickMiddle) {
  this->onClickLeft = std::move(onClickLeft);
  this->onClickRight = std::move(onClickRight);
  this->onClickMiddle = std::move(onClickMiddle);
}

void PexaDialog::Show() { Owner().SetActive(true); }
void PexaDialog::Hide() { Owner().SetActive(false); }

void PexaConfirmDialog::OnCreate() {
  Engine::SceneObject& view = Owner();
  tips = &view.At<Engine::Text>("bg/Tips");
  cancelBt = &view.At<Engine::Button>("bg/CancelBt");
  confirmBt = &view.At<Engine::Button>("bg/ConfirmBt");
  // Lets the static remove find this view; the weak reference yields null once it is gone.
  instance = this;
}

void PexaConfirmDialog::SetTips(std::string_view tipContent, OnClickLeftBtn onClickLeftBtn,
                                OnClickRightBtn onClickRightBtn) {
  tips->text = tipContent;
  onClickLeft = std::move(onClickLeftBtn);
  onClickRight = std::move(onClickRightBtn);
  // The listeners are added once: a second SetTips only swaps the callbacks, since adding them
  // again would run a callback twice for one click.
  if (listening) return;
  listening = true;
  cancelBt->on_click.Add([this] { Clicked(onClickLeft); });
  confirmBt->on_click.Add([this] { Clicked(onClickRight); });
}

void PexaConfirmDialog::Clicked(const std::function<void()>& callback) {
  // The copy stays valid if the callback calls SetTips on this view and so replaces the member
  // that is running.
  const std::function<void()> held = callback;
  if (held) held();
  // This view, which is the one made last unless the callback has made another.
  Owner().Destroy();
}

void PexaConfirmDialog::remove() {
  if (PexaConfirmDialog* live = instance.Get()) live->Owner().Destroy();
}

}  // namespace Pexa::PexaSpace
