// The SDK's two modal prompts. PexaDialog shows a title, a message and either a left and a right
// button or one middle button; any click closes it for good and then runs that button's callback.
// PexaConfirmDialog asks for a second confirmation of a step with a cancel and a confirm button;
// it runs the callback first and closes after it. Both are made afresh from their templates by
// Instance after the last one closed. Main thread.
#pragma once

#include <functional>
#include <string_view>

#include "engine/widgets.h"
#include "sdk/foundation/pexa_ui.h"

namespace Pexa::PexaSpace {

class PexaDialog : public PexaSingleUI<PexaDialog> {
 public:
  static constexpr PexaResTypeAttr ResType{PexaResType::Template};
  static constexpr PexaResPathAttr ResPath{"PexaSDK/Prefabs/PexaDialogView"};

  // Custom styles that an app may ship in place of the template's pictures.
  static constexpr std::string_view kPanelStyle = "Images/CustomStyle/Pexa_bg";
  static constexpr std::string_view kLeftStyle = "Images/CustomStyle/Pexa_left";
  static constexpr std::string_view kRightStyle = "Images/CustomStyle/Pexa_right";

  using OnClickLeftBtn = std::function<void()>;
  using OnClickRightBtn = std::function<void()>;
  using OnClickMiddleBtn = std::function<void()>;

  // Localises the texts, shows the middle button alone and sets its label.
  void SetAll(std::string_view title, std::string_view msg, std::string_view middleBtnText);
  // Localises the texts and sets the left and right labels; which buttons show stays as it is,
  // which for a new dialog is the left and the right one.
  void SetAll(std::string_view title, std::string_view msg, std::string_view leftBtnText,
              std::string_view rightBtnText);

  // Each sets one text as it stands.
  void SetTitle(std::string_view text);
  void SetMessage(std::string_view text);
  void SetLeftBtnText(std::string_view text);
  void SetRightBtnText(std::string_view text);
  void SetMiddleBtnText(std::string_view text);

  // Any of them may be empty.
  void SetCallback(OnClickLeftBtn onClickLeft, OnClickRightBtn onClickRight,
                   OnClickMiddleBtn onClickMiddle);

  void Show();
  void Hide();

 protected:
  // Finds the widgets and hides the view; the singleton base's steps do not run.
  void OnCreate() override;
  // The first show: the buttons take clicks and the custom styles apply.
  void OnStart() override;

 private:
  static void SetLabel(Engine::Button& button, std::string_view text);
  void Clicked(const std::function<void()>& callback);

  Engine::Text* titleText = nullptr;
  Engine::Text* messageText = nullptr;
  Engine::Button* leftBtn = nullptr;
  Engine::Button* rightBtn = nullptr;
  Engine::Button* middleBtn = nullptr;
  Engine::Image* dialogPanel = nullptr;
  OnClickLeftBtn onClickLeft;
  OnClickRightBtn onClickRight;
  OnClickMiddleBtn onClickMiddle;
};

class PexaConfirmDialog : public PexaSingleUI<PexaConfirmDialog> {
 public:
  static constexpr PexaResTypeAttr ResType{PexaResType::Template};
  static constexpr PexaResPathAttr ResPath{"PexaSDK/Prefabs/PexaSecondConfirmView"};

  using OnClickLeftBtn = std::function<void()>;
  using OnClickRightBtn = std::function<void()>;

  // Sets the tip as it stands and the callbacks of cancel and confirm, in place of earlier ones.
  void SetTips(std::string_view tipContent, OnClickLeftBtn onClickLeftBtn,
               OnClickRightBtn onClickRightBtn);

  // Destroys the confirmation made last, if it is still there.
  static void remove();

 protected:
  // Finds the widgets and records the view as the one made last; the singleton base's steps do
  // not run.
  void OnCreate() override;

 private:
  void Clicked(const std::function<void()>& callback);

  static inline Engine::Weak<PexaConfirmDialog> instance;

  Engine::Text* tips = nullptr;
  Engine::Button* cancelBt = nullptr;
  Engine::Button* confirmBt = nullptr;
  bool listening = false;
  OnClickLeftBtn onClickLeft;
  OnClickRightBtn onClickRight;
};

}  // namespace Pexa::PexaSpace
