// Which of an object's animation clips are playing. The game's renderer plays them. Main thread.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene_object.h"

namespace Pexa::Engine {

struct AnimationState {
  std::string name;
  bool playing = false;
};

class Animation : public Component {
 public:
  bool IsPlaying(std::string_view name) const {
    const auto state = std::ranges::find(states, name, &AnimationState::name);
    return state != states.end() && state->playing;
  }

  std::vector<AnimationState> states;
};

}  // namespace Pexa::Engine
