// Keys and touches. Clicks go to a scene object instead; see SceneObject::Click. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/geometry.h"

namespace Pexa::Engine {

enum class Key { Tab, Enter, Escape };

enum class TouchPhase : int32_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int32_t finger_id = 0;
  Vector2 position;
  TouchPhase phase = TouchPhase::Began;
  int32_t tap_count = 0;
};

class Input {
 public:
  // Whether the key went down for this frame.
  bool KeyDown(Key key) const;

  // The host reports a key here. It counts for the next frame.
  void PressKey(Key key) { pressed_.push_back(key); }

  // For the Runtime.
  void BeginFrame();

 private:
  std::vector<Key> pressed_;
  std::vector<Key> down_;
};

Input& GetInput();

}  // namespace Pexa::Engine
