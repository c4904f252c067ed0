// Text fields that take their text from a mini-game host's soft keyboard. Main thread.
#pragma once

#include <functional>

#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "minigame/webgl_proxy.h"

namespace Pexa::WebGLAdapter {

// Put on a text field's object: a tap opens the host's keyboard through the platform factory's
// proxy, what is typed goes into the field while it is being edited, and confirming or completing
// closes the keyboard again.
class InputFieldAdapter : public Engine::Component {
 public:
  InputFieldAdapter();

  // Opens the keyboard, unless it is shown already, and registers the three keyboard handlers.
  // What the proxy throws reaches the caller, with the keyboard counted as hidden: the native
  // build's proxy throws NotImplementedError.
  void ShowKeyboard();
  // Closes the keyboard, if shown, and unregisters the handlers.
  void HideKeyboard();

  bool IsShowKeyboard() const { return isShowKeyboard_; }

  // The field the text goes to; by default the one on this object.
  Engine::Weak<Engine::InputField> input;

 protected:
  void OnStart() override;
  void OnPointerClick() override;
  void OnPointerExit() override;
  // Closes the keyboard of a field that goes away with it shown, so no handler outlives it.
  void OnDestroy() override;

 private:
  void OnInput(const OnKeyboardInputListenerResult& result);

  KeyboardListener onInput_;
  KeyboardListener onConfirm_;
  KeyboardListener onComplete_;
  bool isShowKeyboard_ = false;
};

// Hands its own object to InputFieldImplAction when it is created, so that a host's input
// adaptation can fit the field out.
class WInputField : public Engine::Component {
 public:
  // None until a host's input adaptation installs it.
  static inline std::function<void(Engine::SceneObject&)> InputFieldImplAction;

 protected:
  void OnCreate() override;
};

// Marks a text field for the start-up module; it does nothing itself.
class InputFieldAdaptor : public Engine::Component {};

}  // namespace Pexa::WebGLAdapter
