// The SDK's toast: one line of text, localised when it is a key, that shows for three seconds of
// game time and then closes for good. Made afresh from its template by Instance after the last
// one closed. Main thread.
#pragma once

#include <initializer_list>
#include <string_view>

#include "engine/task.h"
#include "engine/widgets.h"
#include "sdk/foundation/pexa_ui.h"

namespace Pexa::PexaSpace {

class PexaTips : public PexaSingleUI<PexaTips> {
 public:
  static constexpr PexaResTypeAttr ResType{PexaResType::Template};
  static constexpr PexaResPathAttr ResPath{"PexaSDK/Prefabs/PexaTipsView"};

  // Shows the text of `tips` followed by each of `adds`, and closes the toast `showTime` seconds
  // later. A toast that is up already takes the new text but keeps its first closing time. An
  // empty text shows nothing: a toast that is up stays as it is, and one that has shown no text
  // yet stays hidden.
  void ShowTips(std::string_view tips, std::initializer_list<std::string_view> adds = {});
  // Hides the toast and destroys it.
  void Hide();

  double showTime = 3.0;

 protected:
  // Finds the text; the singleton base's steps do not run.
  void OnCreate() override;

 private:
  Engine::Task HideLater(double seconds);

  Engine::Text* tipsText = nullptr;
  bool shown = false;  // a text has been shown since the toast was made
};

}  // namespace Pexa::PexaSpace
