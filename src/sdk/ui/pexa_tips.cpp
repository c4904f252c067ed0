#include "sdk/ui/pexa_tips.h"

#include <string>

#include "sdk/core/pexa_localization_manager.h"

namespace Pexa::PexaSpace {

void PexaTips::OnCreate() { tipsText = &Owner().At<Engine::Text>("Tips/Text"); }

void PexaTips::ShowTips(std::string_view tips, std::initializer_list<std::string_view> adds) {
  std::string text = PexaLocalizationManager::GetLocalText(tips);
  for (const std::string_view add : adds) text += add;
  if (text.empty()) {
    // A toast that Instance has just made for this call stays out of sight until a text comes.
    if (!shown) Owner().SetActive(false);
    return;
  }
  tipsText->text = std::move(text);
  Owner().SetActive(true);
  shown = true;
  StartTask(HideLater(showTime));
}

Engine::Task PexaTips::HideLater(double seconds) {
  co_await Engine::Seconds(seconds);
  Hide();
}

void PexaTips::Hide() {
  Owner().SetActive(false);
  DestroySelf();
}

}  // namespace Pexa::PexaSpace
