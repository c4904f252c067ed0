// Turns the mouse, the keyboard and the input method into clicks, keys and edits of the scene's
// widgets, as a player would operate them. Main thread.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include <SDL_events.h>

#include "desktop/layout.h"
#include "desktop/typesetter.h"
#include "engine/object.h"
#include "engine/widgets.h"

namespace Pexa::Desktop {

class EventRouter {
 public:
  explicit EventRouter(Typesetter& typesetter) : typesetter_(typesetter) {}

  // Handles one event on a screen of this size. A click reaches the topmost control under the
  // pointer when it is pressed and released there; whatever stops clicks above it, such as a
  // modal view's backdrop, keeps it. Dragging a scroll view, like its wheel, scrolls it, and then
  // clicks nothing. What a widget's handler throws is logged.
  void Handle(const SDL_Event& event, Engine::ScreenSize screen);

  // Ends the events of a frame. The pointer's moves count only where it came to rest, which spares
  // laying out the screen for each. Then the system's text input starts, with the input method
  // placed at the field, when a field gains the keyboard, and stops when none has it.
  void EndEvents(Engine::ScreenSize screen);

  // The drop-down whose options are showing, or null.
  const Engine::Dropdown* OpenDropdown() const;

 private:
  void Press(float x, float y, Engine::ScreenSize screen);
  void Release(float x, float y, Engine::ScreenSize screen);
  void Hover(float x, float y, Engine::ScreenSize screen);
  void Scroll(float x, float y, float notches, Engine::ScreenSize screen);
  // Makes the pressed scroll view follow the pointer, once it has moved further than a tap would.
  // Returns whether it does.
  bool DragTo(float y);
  // Chooses the option under the pointer, if any, and closes the options.
  void ChooseOption(float x, float y, const ScreenLayout& layout);
  void Click(Engine::SceneObject& control);
  void PressKey(const SDL_Keysym& key, bool repeated);
  void Edit(Engine::InputField& field, const SDL_Keysym& key);
  void Type(std::string_view typed);

  Typesetter& typesetter_;
  Engine::Weak<Engine::SceneObject> pressed_;
  Engine::Weak<Engine::SceneObject> hovered_;
  Engine::Weak<Engine::Dropdown> open_dropdown_;
  Engine::Weak<Engine::InputField> typing_;
  std::optional<std::pair<float, float>> pointer_moved_to_;

  // A scroll view that the pointer was pressed in.
  struct Drag {
    Engine::Weak<Engine::ScrollView> view;
    float start_y;
    float start_position;
    float overflow;  // in pixels
    bool moved = false;
  };
  std::optional<Drag> drag_;
};

}  // namespace Pexa::Desktop
