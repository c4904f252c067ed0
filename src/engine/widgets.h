// The widgets of a view, as a model that a host draws and feeds with input. Each takes its
// rectangle from its object's Layout; later siblings are drawn on top. docs/view-templates.md
// lists the properties that a template can set. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/delegate.h"
#include "engine/host.h"
#include "engine/resources.h"
#include "engine/scene_object.h"

namespace Pexa::Engine {

struct Color {
  // "#RRGGBB" or "#RRGGBBAA". Throws FormatError.
  static Color Parse(std::string_view text);
  bool operator==(const Color&) const = default;

  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;
};

// Makes the objects under it visible, as an overlay that covers the screen.
class Canvas : public Component {
 public:
  int32_t sorting_order = 0;  // higher ones are drawn on top

 protected:
  void Load(const Json& properties) override;
};

// Scales its canvas so that the reference resolution just fits on the screen.
class CanvasScaler : public Component {
 public:
  float ScaleFor(ScreenSize screen) const;

  Vector2 reference_resolution{1280, 720};

 protected:
  void Load(const Json& properties) override;
};

// Lets the widgets of its canvas take clicks.
class GraphicRaycaster : public Component {};

// A filled shape or a picture. It stops clicks from reaching what lies behind it.
class Image : public Component {
 public:
  enum class Shape { Box, Spinner };

  std::shared_ptr<Sprite> sprite;  // drawn in place of the shape
  Shape shape = Shape::Box;
  Color color;
  float corner_radius = 0;
  float border_width = 0;
  Color border_color;

 protected:
  void Load(const Json& properties) override;
};

struct TextStyle {
  enum class Alignment { Center, Left, Right, TopLeft };

  void Load(const Json& properties);

  std::shared_ptr<Font> font;  // null for the host's own
  float size = 24;
  Color color{0, 0, 0};
  Alignment alignment = Alignment::Center;
};

// Text that wraps at the edges of its rectangle.
class Text : public Component {
 public:
  std::string text;
  TextStyle style;

 protected:
  void Load(const Json& properties) override;
};

// A widget that the player operates.
class Control : public Component {
 public:
  bool interactable = true;

 protected:
  void Load(const Json& properties) override;
};

class Button : public Control {
 public:
  // Clicks as the player would: nothing happens unless it is active and interactable.
  void Click() { Owner().Click(); }

  Event<> on_click;

 protected:
  void OnPointerClick() override;
};

// Drawn as a check box at the left end of its rectangle.
class Toggle : public Control {
 public:
  bool IsOn() const { return is_on_; }
  void SetIsOn(bool is_on);

  Color color;
  Event<bool> on_value_changed;

 protected:
  void Load(const Json& properties) override;
  void OnPointerClick() override;

 private:
  bool is_on_ = false;
};

// One line of text that the player edits.
class InputField : public Control {
 public:
  // The active field that has the keyboard, or null.
  static InputField* Focused();
  static void ClearFocus();

  const std::string& Text() const { return text_; }
  // Moves the caret to the end.
  void SetText(std::string text);
  // The text as it is drawn: a dot for each character of a password. The second form gives the
  // part between two byte offsets into Text().
  std::string ShownText() const { return ShownText(0, text_.size()); }
  std::string ShownText(size_t begin, size_t end) const;

  // Where typed text goes: a byte offset into Text() at the start of a character. SetCaret clamps
  // the offset to the text and moves it back to the start of the character it falls in.
  size_t Caret() const { return caret_; }
  void SetCaret(size_t offset);

  void Focus();
  bool IsFocused() const { return Focused() == this; }

  std::string hint;  // shown while the field is empty
  // What the player's input method is composing at the caret: the host shows it, but it is not
  // yet part of the text.
  std::string composition;
  bool is_password = false;
  TextStyle style{.alignment = TextStyle::Alignment::Left};
  Event<const std::string&> on_value_changed;

 protected:
  void Load(const Json& properties) override;
  void OnPointerClick() override;

 private:
  std::string text_;
  size_t caret_ = 0;
};

class Dropdown : public Control {
 public:
  // The index of the chosen option. SetValue clamps it to the options.
  int32_t Value() const { return value_; }
  void SetValue(int32_t index);

  std::vector<std::string> options;
  TextStyle style{.alignment = TextStyle::Alignment::Left};
  Event<int32_t> on_value_changed;

 protected:
  void Load(const Json& properties) override;

 private:
  int32_t value_ = 0;
};

// Clips its first child to its own rectangle and scrolls it up and down. The child is as tall as
// its text or its stacked rows need.
class ScrollView : public Component {
 public:
  Vector2 normalized_position{0, 1};  // y is 1 at the top and 0 at the bottom
};

// Stacks its object's active children from the top down, each as tall as its own size.
class VerticalLayout : public Component {
 public:
  float spacing = 0;

 protected:
  void Load(const Json& properties) override;
};

}  // namespace Pexa::Engine
