// What a Runtime owns. Private to the engine layer.
#pragma once

#include <atomic>

#include "engine/host.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/preferences.h"
#include "engine/scene.h"
#include "engine/timer.h"

namespace Pexa::Engine {

struct RuntimeState {
  explicit RuntimeState(Host& owner)
      : host(owner),
        started(host.MonotonicSeconds()),
        preferences(host.Info().persistent_data_folder / "preferences.json") {}

  Host& host;

  const double started;
  double frame_real_time = 0;
  double fixed_time = 0;
  std::atomic<double> time = 0;
  std::atomic<int64_t> frame_count = 0;
  float delta_time = 0;
  float time_scale = 1;

  Preferences preferences;
  Input input;
  TimerList timers;
  HttpSession http;
  Scene scene;
};

// Throws StateError while no Runtime exists.
RuntimeState& State();

}  // namespace Pexa::Engine
