// The SDK's busy view: a spinner that the HTTP component shows around the requests that ask for
// it. It hides itself 28 seconds of game time after the last show, so a request that never ends
// cannot leave it up. Made once and kept for the process. Needs the SDK's timer service to have
// started. Main thread.
#pragma once

#include <memory>

#include "sdk/foundation/pexa_timmer.h"
#include "sdk/foundation/pexa_ui.h"

namespace Pexa::PexaSpace {

class PexaLoading : public PexaSingleUI<PexaLoading> {
 public:
  static constexpr PexaResTypeAttr ResType{PexaResType::Template};
  static constexpr PexaResPathAttr ResPath{"PexaSDK/Prefabs/PexaLoadingView"};

  static constexpr int32_t kAutoHideSeconds = 28;
  // Clockwise.
  static constexpr float kDegreesPerSecond = -200;

  // Shows the view and starts the automatic hide again.
  void show();
  // Hides the view and drops the automatic hide.
  void hide();

 protected:
  void OnUpdate() override;

 private:
  void DropTimer();

  std::shared_ptr<TimmerEntity> timer;
};

}  // namespace Pexa::PexaSpace
