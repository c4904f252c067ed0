/*
 * Shows and hides a turning spinner and keeps at most one auto-hide timer, which show replaces and
 * hide drops.
 */
#include "sdk/ui/pexa_loading.h"

#include "engine/clock.h"

namespace Pexa::PexaSpace {

void PexaLoading::show() {
  Owner().SetActive(true);
  DropTimer();
  // Shown at 0 s and again at 20 s, the view hides at 48 s, not 28.
  timer = std::make_shared<TimmerEntity>(
      [view = Engine::Weak<PexaLoading>(this)] {
        if (PexaLoading* live = view.Get()) live->Owner().SetActive(false);
      },
      false, 1, kAutoHideSeconds, 0, false);
  PexaTimmer::Instance().AddTimmer(timer);
}

void PexaLoading::hide() {
  Owner().SetActive(false);
  DropTimer();
}

void PexaLoading::DropTimer() {
  if (timer) PexaTimmer::Instance().RemoveTimmer(std::exchange(timer, nullptr));
}

void PexaLoading::OnUpdate() {
  Owner().local.Rotate({0, 0, kDegreesPerSecond * Engine::DeltaTime()});
}

}  // namespace Pexa::PexaSpace
