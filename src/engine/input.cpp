/*
 * Holds reported keys back until BeginFrame, so that each counts until the following BeginFrame.
 */
#include "engine/input.h"

#include <algorithm>

#include "engine/runtime_state.h"

namespace Pexa::Engine {

bool Input::KeyDown(Key key) const { return std::ranges::find(down_, key) != down_.end(); }

void Input::BeginFrame() { down_ = std::exchange(pressed_, {}); }

Input& GetInput() { return State().input; }

}  // namespace Pexa::Engine
