#include "sdk/services/account/qv_sdk.h"

#include <utility>

#include "base/delegate.h"
#include "engine/console.h"
#include "sdk/services/account/qv_ui.h"
#include "sdk/services/account/qv_views.h"

namespace Pexa::QVSDKSpace {

QVSDK& QVSDK::GetInstance() {
  static Engine::PerRun<QVSDK> instance;
  return *instance;
}

void QVSDK::Init() {
  if (isInited) {
    Engine::Console::Log("QVSDK is inited");
    return;
  }
  CallIfSet(callbacks.onInitSuc);
  isInited = true;
}

QVSDKInterface& QVSDKInterface::Instance() {
  static Engine::PerRun<QVSDKInterface> instance;
  return *instance;
}

void QVSDKInterface::init(std::string_view productId, std::string_view /*mark*/,
                          QVSDKCallback callbacks) {
  core = &QVSDK::GetInstance();
  pid = std::string(productId);
  core->callbacks = std::move(callbacks);
  QVUI::GetInstance().init();
  core->Init();
}

void QVSDKInterface::login() {
  if (!core || !core->isInited) {
    Engine::Console::Log("Please call init first!");
    return;
  }
  QVUI::GetInstance().getCanvas();
  QVLoginView::GetInstance();
}

}  // namespace Pexa::QVSDKSpace
