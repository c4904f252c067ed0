/*
 * Carries text from the host's soft keyboard into a text field. A click shows the keyboard and
 * registers three listeners; typed text reaches OnInput, and confirm or complete leads to
 * HideKeyboard, which takes the same listeners off again. isShowKeyboard_ guards both directions,
 * so a second show or hide in a row does nothing.
 */
#include "minigame/input_field_adapter.h"

#include "base/error.h"
#include "engine/console.h"
#include "minigame/platform_factory.h"

namespace Pexa::WebGLAdapter {
namespace {

WebGLProxy& FactoryProxy() {
  WebGLProxy* proxy = WebGLPlatformFactory::GetInstance().GetProxy();
  if (!proxy) throw StateError("the platform factory has no proxy for the keyboard");
  return *proxy;
}

}  // namespace

InputFieldAdapter::InputFieldAdapter()
    : onInput_([this](const OnKeyboardInputListenerResult& result) { OnInput(result); }),
      onConfirm_([this](const OnKeyboardInputListenerResult&) { HideKeyboard(); }),
      onComplete_([this](const OnKeyboardInputListenerResult&) { HideKeyboard(); }) {}

void InputFieldAdapter::ShowKeyboard() {
  if (isShowKeyboard_) return;
  WebGLProxy& proxy = FactoryProxy();
  proxy.ShowKeyboard({.confirmType = "go", .defaultValue = "", .maxLength = 20});
  proxy.OnKeyboardConfirm(onConfirm_);
  proxy.OnKeyboardComplete(onComplete_);
  proxy.OnKeyboardInput(onInput_);
  // Set last: when a proxy call above throws, the keyboard still counts as hidden and the next
  // click tries again.
  isShowKeyboard_ = true;
}

void InputFieldAdapter::HideKeyboard() {
  if (!isShowKeyboard_) return;
  WebGLProxy& proxy = FactoryProxy();
  proxy.HideKeyboard({});
  proxy.OffKeyboardInput(onInput_);
  proxy.OffKeyboardConfirm(onConfirm_);
  proxy.OffKeyboardComplete(onComplete_);
  isShowKeyboard_ = false;
}

void InputFieldAdapter::OnInput(const OnKeyboardInputListenerResult& result) {
  Engine::InputField* field = input.Get();
  // The host's value replaces the whole text of the field; input for a field that is gone or not
  // focused is dropped.
  if (field && field->IsFocused()) field->SetText(result.value);
}

void InputFieldAdapter::OnStart() {
  // A field assigned before the start is kept.
  if (!input) input = Owner().Get<Engine::InputField>();
}

void InputFieldAdapter::OnPointerClick() {
  Engine::Console::Log("OnPointerClick");
  ShowKeyboard();
}

void InputFieldAdapter::OnPointerExit() { Engine::Console::Log("OnPointerExit"); }

void InputFieldAdapter::OnDestroy() {
  Engine::LogErrors([this] { HideKeyboard(); });
}

void WInputField::OnCreate() { CallIfSet(InputFieldImplAction, Owner()); }

}  // namespace Pexa::WebGLAdapter
