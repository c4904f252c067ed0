/*
 * Routes SDL's events to the widgets under the pointer or to the field with the keyboard. The
 * handlers that look for a widget lay the screen out afresh, since an earlier event may have
 * changed the scene. Press, DragTo and Release share the pressed control and the drag, and
 * together decide between a click and a scroll. Widgets are remembered through weak references, as
 * they may be destroyed between two events. EndEvents has to follow the frame's last event, to
 * settle the hover and the text input.
 */
#include "desktop/event_router.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "desktop/characters.h"
#include "desktop/shapes.h"
#include "engine/console.h"
#include "engine/input.h"

namespace Pexa::Desktop {
namespace {

using Engine::SceneObject;

// How far one notch of the wheel scrolls, in canvas units.
constexpr float kWheelStep = 60;
// How far, in pixels, the pointer may move between press and release and still tap.
constexpr float kTapSlop = 8;

// The nearest control at or above the widget that was hit.
SceneObject* ControlAt(const Placed* hit) {
  // The hit is often a label or a picture inside a control, so the search climbs through the
  // parents.
  for (SceneObject* object = hit ? hit->object : nullptr; object; object = object->Parent()) {
    if (object->Get<Engine::Control>()) return object;
  }
  return nullptr;
}

// The nearest scroll view at or above the widget that was hit.
Engine::ScrollView* ScrollViewAt(const Placed* hit) {
  for (SceneObject* object = hit ? hit->object : nullptr; object; object = object->Parent()) {
    if (auto* view = object->Get<Engine::ScrollView>()) return view;
  }
  return nullptr;
}

// A field that takes what the player types.
Engine::InputField* EditedField() {
  Engine::InputField* field = Engine::InputField::Focused();
  return field && field->interactable ? field : nullptr;
}

// What may go into a field of one line: no control characters, and so no line breaks.
std::string Printable(std::string_view typed) {
  std::string printable;
  std::ranges::copy_if(typed, std::back_inserter(printable), [](char byte) {
    // The bytes of a character beyond ASCII are 0x80 or more, so such characters pass whole.
    // Without the cast they could compare as negative and be dropped.
    const auto c = static_cast<uint8_t>(byte);
    return c >= 0x20 && c != 0x7F;
  });
  return printable;
}

}  // namespace

void EventRouter::Handle(const SDL_Event& event, Engine::ScreenSize screen) {
  // Wrapped around a single event, so that a handler that throws does not cost the events after
  // it.
  Engine::LogErrors([&] {
    switch (event.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
          Press(static_cast<float>(event.button.x), static_cast<float>(event.button.y), screen);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
          Release(static_cast<float>(event.button.x), static_cast<float>(event.button.y), screen);
        }
        break;
      case SDL_MOUSEMOTION:
        if ((event.motion.state & SDL_BUTTON_LMASK) != 0)
          DragTo(static_cast<float>(event.motion.y));
        pointer_moved_to_.emplace(static_cast<float>(event.motion.x),
                                  static_cast<float>(event.motion.y));
        break;
      case SDL_MOUSEWHEEL:
        Scroll(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY),
               event.wheel.preciseY, screen);
        break;
      case SDL_KEYDOWN:
        PressKey(event.key.keysym, event.key.repeat != 0);
        break;
      case SDL_TEXTINPUT:
        Type(event.text.text);
        break;
      case SDL_TEXTEDITING:
        if (Engine::InputField* field = EditedField()) field->composition = event.edit.text;
        break;
      default:
        break;
    }
  });
}

void EventRouter::EndEvents(Engine::ScreenSize screen) {
  // Emptied as it is read, so a frame in which the pointer stayed still needs no layout for the
  // hover.
  if (const auto moved_to = std::exchange(pointer_moved_to_, std::nullopt)) {
    Hover(moved_to->first, moved_to->second, screen);
  }
  Engine::InputField* field = Engine::InputField::Focused();
  // This is null when the field was destroyed. With no new field the two pointers then match, and
  // only the comparison with SDL's state shows that the text input must still be stopped.
  Engine::InputField* left = typing_.Get();
  // A field that was destroyed while it had the keyboard leaves the text input on.
  if (field == left && (field != nullptr) == (SDL_IsTextInputActive() == SDL_TRUE)) return;
  // What was half composed belongs to the field that lost the keyboard and would otherwise stay on
  // show there.
  if (left && left != field) left->composition.clear();
  typing_ = field;
  if (!field) return SDL_StopTextInput();
  const ScreenLayout layout(screen, typesetter_);
  // A field that is not laid out still gets the text input, only without a place for the input
  // method.
  if (const Placed* placed = layout.Find(field->Owner())) {
    const SDL_Rect rect = ToPixels(placed->rect);
    SDL_SetTextInputRect(&rect);
  }
  SDL_StartTextInput();
}

const Engine::Dropdown* EventRouter::OpenDropdown() const {
  const Engine::Dropdown* dropdown = open_dropdown_.Get();
  return dropdown && dropdown->IsActive() ? dropdown : nullptr;
}

void EventRouter::Press(float x, float y, Engine::ScreenSize screen) {
  const ScreenLayout layout(screen, typesetter_);
  // Cleared before the options are looked at, so that the release after choosing one clicks
  // nothing.
  pressed_ = {};
  if (OpenDropdown()) return ChooseOption(x, y, layout);
  const Placed* hit = layout.HitTest(x, y);
  SceneObject* control = ControlAt(hit);
  const Engine::InputField* field = Engine::InputField::Focused();
  // A press on the focused field itself keeps the focus; one on another control, or on none, takes
  // it away.
  if (field && &field->Owner() != control) Engine::InputField::ClearFocus();
  pressed_ = control;
  drag_.reset();
  if (Engine::ScrollView* view = ScrollViewAt(hit)) {
    // A drag exists only where there is something to scroll, which also keeps DragTo from dividing
    // by zero.
    if (const float overflow = layout.Overflow(*view); overflow > 0) {
      drag_ = Drag{view, y, view->normalized_position.y, overflow};
    }
  }
}

void EventRouter::Release(float x, float y, Engine::ScreenSize screen) {
  SceneObject* pressed = std::exchange(pressed_, {}).Get();
  // The release may lie further on than the last move that was reported, so it counts as a move as
  // well.
  const bool dragged = drag_ && DragTo(y);
  drag_.reset();
  if (!pressed || dragged) return;
  const ScreenLayout layout(screen, typesetter_);
  // Controls are compared, not the widgets hit, so a press on a button's label and a release on
  // its edge still click.
  if (ControlAt(layout.HitTest(x, y)) == pressed) Click(*pressed);
}

void EventRouter::Hover(float x, float y, Engine::ScreenSize screen) {
  const ScreenLayout layout(screen, typesetter_);
  const Placed* hit = layout.HitTest(x, y);
  SceneObject* hovered = hit ? hit->object : nullptr;
  SceneObject* left = hovered_.Get();
  if (left == hovered) return;
  // Stored before the handler runs, so that if it throws, the same exit is not sent again.
  hovered_ = hovered;
  if (left) left->PointerExit();
}

void EventRouter::Scroll(float x, float y, float notches, Engine::ScreenSize screen) {
  const ScreenLayout layout(screen, typesetter_);
  const Placed* hit = layout.HitTest(x, y);
  Engine::ScrollView* view = ScrollViewAt(hit);
  if (!view) return;
  // Position 1 is the top of the content and 0 its bottom, so a positive notch scrolls up. One
  // notch at scale 2 over an overflow of 600 pixels adds 60 * 2 / 600 = 0.2.
  if (const float overflow = layout.Overflow(*view); overflow > 0) {
    float& position = view->normalized_position.y;
    position = std::clamp(position + notches * kWheelStep * hit->scale / overflow, 0.0f, 1.0f);
  }
}

bool EventRouter::DragTo(float y) {
  Engine::ScrollView* view = drag_ ? drag_->view.Get() : nullptr;
  if (!view) return false;
  // Measured from the press rather than from the last move. With an overflow of 500, a pointer
  // that goes from 400 to 300 takes the position from 1 to 1 - 100 / 500 = 0.8, which shifts the
  // content up by the same 100 pixels.
  const float moved = y - drag_->start_y;
  // A move of 7 pixels is still a tap and one of 8 is a drag. Once it is a drag it stays one, even
  // if the pointer comes back to where it started.
  if (!drag_->moved && std::abs(moved) < kTapSlop) return false;
  drag_->moved = true;
  // The content follows the pointer: up shows what lies further down.
  view->normalized_position.y =
      std::clamp(drag_->start_position + moved / drag_->overflow, 0.0f, 1.0f);
  return true;
}

void EventRouter::ChooseOption(float x, float y, const ScreenLayout& layout) {
  // Closes the options before anything else, so that a press outside the rows closes them too.
  // Press calls this only while OpenDropdown finds one, so the pointer is not null.
  Engine::Dropdown* dropdown = std::exchange(open_dropdown_, {}).Get();
  const Placed* placed = layout.Find(dropdown->Owner());
  if (!placed || !dropdown->interactable) return;
  const std::vector<Rect> rows = layout.OptionRows(*placed);
  const auto row =
      std::ranges::find_if(rows, [=](const Rect& rect) { return rect.Contains(x, y); });
  // The row's index is the option's: a press in the third row sets the value 2.
  if (row != rows.end()) dropdown->SetValue(static_cast<int32_t>(row - rows.begin()));
}

void EventRouter::Click(SceneObject& control) {
  // A drop-down that is not interactable stays shut, but its Click is still called.
  if (auto* dropdown = control.Get<Engine::Dropdown>(); dropdown && dropdown->interactable) {
    open_dropdown_ = dropdown;
  }
  control.Click();
}

void EventRouter::PressKey(const SDL_Keysym& key, bool repeated) {
  // A key that is held down repeats its edit, but goes down only once.
  const auto press = [repeated](Engine::Key pressed) {
    if (!repeated) Engine::GetInput().PressKey(pressed);
  };
  switch (key.sym) {
    case SDLK_TAB:
      return press(Engine::Key::Tab);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return press(Engine::Key::Enter);
    case SDLK_ESCAPE:
      // Closes the options even when the key only repeats.
      open_dropdown_ = {};
      return press(Engine::Key::Escape);
    default:
      break;
  }
  // While the input method composes, the keys are its own.
  if (Engine::InputField* field = EditedField(); field && field->composition.empty()) {
    Edit(*field, key);
  }
}

void EventRouter::Edit(Engine::InputField& field, const SDL_Keysym& key) {
  const std::string& text = field.Text();
  const size_t caret = field.Caret();
  switch (key.sym) {
    case SDLK_BACKSPACE: {
      // The caret counts bytes. After an ASCII letter and a two-byte character it stands at 3, and
      // the start found is 1, so both bytes go at once. At 0 the start is 0 and nothing is
      // removed.
      const size_t start = PreviousCharacter(text, caret);
      field.SetText(text.substr(0, start) + text.substr(caret));
      return field.SetCaret(start);
    }
    case SDLK_DELETE:
      // At the end of the text NextCharacter stays put, so nothing is removed.
      field.SetText(text.substr(0, caret) + text.substr(NextCharacter(text, caret)));
      return field.SetCaret(caret);
    case SDLK_LEFT:
      return field.SetCaret(PreviousCharacter(text, caret));
    case SDLK_RIGHT:
      return field.SetCaret(NextCharacter(text, caret));
    case SDLK_HOME:
      return field.SetCaret(0);
    case SDLK_END:
      return field.SetCaret(text.size());
    case SDLK_v:
      // A plain v is left alone here, since it arrives as typed text. The paste goes through Type,
      // which strips its line breaks.
      if ((key.mod & KMOD_CTRL) != 0) {
        const CHandle<char, SDL_free> pasted(SDL_GetClipboardText());
        if (pasted) Type(pasted.get());
      }
      return;
    default:
      return;
  }
}

void EventRouter::Type(std::string_view typed) {
  Engine::InputField* field = EditedField();
  if (!field) return;
  // The text that was committed takes the place of the composition, and emptying it lets PressKey
  // edit again.
  field->composition.clear();
  const std::string printable = Printable(typed);
  const size_t caret = field->Caret();
  const std::string& text = field->Text();
  field->SetText(text.substr(0, caret) + printable + text.substr(caret));
  // Moves on by bytes, not characters: from 2, a three-byte character takes the caret to 5.
  field->SetCaret(caret + printable.size());
}

}  // namespace Pexa::Desktop
