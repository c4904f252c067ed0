/*
 * Fills widgets from template properties and turns input into state changes and events. The Load
 * methods write the members directly, so a template's starting values raise no event, and a
 * property that is absent leaves its member as it was. Later changes go through SetIsOn, SetText
 * and SetValue, which store the new value before they raise on_value_changed, and only when it
 * differs. Keyboard focus is a single variable that all input fields share.
 */
#include "engine/widgets.h"

#include <algorithm>
#include <charconv>

#include "engine/view_template.h"

namespace Pexa::Engine {
namespace {

// Weak, so a destroyed field does not leave a dangling pointer behind.
Weak<InputField> focused_field;

void ReadColor(const Json& properties, std::string_view key, Color& color) {
  if (properties.contains(key)) color = Color::Parse(TextOf(Member(properties, key)));
}

// `names` are in the order of the enumeration's members.
template <class Enum>
void ReadChoice(const Json& properties, std::string_view key,
                std::initializer_list<std::string_view> names, Enum& choice) {
  if (!properties.contains(key)) return;
  const auto* found = std::ranges::find(names, TextOf(Member(properties, key)));
  if (found == names.end()) throw FormatError("{} must be one of {}", key, fmt::join(names, ", "));
  // The position in the list becomes the enumeration's value: "left" is at index 1 of the
  // alignments, so it gives Alignment::Left. Reordering the enumeration means reordering the
  // names.
  choice = static_cast<Enum>(found - names.begin());
}

}  // namespace

Color Color::Parse(std::string_view text) {
  uint32_t value = 0;
  const char* const end = text.data() + text.size();
  // The length is tested first, so an empty text is never indexed. Parsing must reach the end:
  // "#12G456" stops at the G and is refused.
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#' ||
      std::from_chars(text.data() + 1, end, value, 16).ptr != end) {
    throw FormatError("\"{}\" is not a colour", text);
  }
  // Without an alpha part the colour is opaque: "#FF8000" becomes 0xFF8000FF, which splits into
  // 255, 128, 0, 255.
  if (text.size() == 7) value = value << 8 | 0xFF;
  const auto channel = [value](int shift) { return static_cast<uint8_t>(value >> shift); };
  return {channel(24), channel(16), channel(8), channel(0)};
}

void Canvas::Load(const Json& properties) {
  ReadProperty(properties, "sortingOrder", sorting_order);
}

float CanvasScaler::ScaleFor(ScreenSize screen) const {
  // The smaller ratio keeps both sides on the screen: 1920x1440 against 1280x720 gives 1.5 and 2,
  // so the scale is 1.5.
  return std::min(static_cast<float>(screen.width) / reference_resolution.x,
                  static_cast<float>(screen.height) / reference_resolution.y);
}

void CanvasScaler::Load(const Json& properties) {
  ReadProperty(properties, "referenceResolution", reference_resolution);
}

void Image::Load(const Json& properties) {
  if (properties.contains("sprite")) sprite = Resources().LoadSprite(TextOf(properties["sprite"]));
  ReadChoice(properties, "shape", {"box", "spinner"}, shape);
  ReadColor(properties, "color", color);
  ReadProperty(properties, "cornerRadius", corner_radius);
  ReadProperty(properties, "borderWidth", border_width);
  ReadColor(properties, "borderColor", border_color);
}

void TextStyle::Load(const Json& properties) {
  if (properties.contains("font")) font = Resources().LoadFont(TextOf(properties["font"]));
  ReadProperty(properties, "fontSize", size);
  ReadColor(properties, "color", color);
  ReadChoice(properties, "align", {"center", "left", "right", "topLeft"}, alignment);
}

void Text::Load(const Json& properties) {
  ReadProperty(properties, "text", text);
  style.Load(properties);
}

void Control::Load(const Json& properties) {
  ReadProperty(properties, "interactable", interactable);
}

void Button::OnPointerClick() {
  if (interactable) on_click();
}

void Toggle::SetIsOn(bool is_on) {
  // Setting the value it already has raises nothing, so a listener may write the same value back
  // without a loop.
  if (std::exchange(is_on_, is_on) != is_on) on_value_changed(is_on);
}

void Toggle::Load(const Json& properties) {
  Control::Load(properties);
  ReadProperty(properties, "isOn", is_on_);
  ReadColor(properties, "color", color);
}

void Toggle::OnPointerClick() {
  if (interactable) SetIsOn(!is_on_);
}

InputField* InputField::Focused() {
  InputField* field = focused_field.Get();
  // An inactive field is not reported, but stays stored and has the focus again once it is active.
  return field && field->IsActive() ? field : nullptr;
}

void InputField::ClearFocus() { focused_field = {}; }

void InputField::SetText(std::string text) {
  // The caret moves even when the text is unchanged.
  caret_ = text.size();
  if (text == text_) return;
  text_ = text;
  // Passes the local string, not text_, so a listener that calls SetText does not alter what later
  // listeners receive.
  on_value_changed(text);
}

void InputField::SetCaret(size_t offset) {
  // The loop below steps back over UTF-8 continuation bytes, which look like 10xxxxxx. In "aé",
  // three bytes long, offset 2 becomes 1, while 3 is the end and stays.
  caret_ = std::min(offset, text_.size());
  while (caret_ > 0 && caret_ < text_.size() && (text_[caret_] & 0xC0) == 0x80) --caret_;
}

std::string InputField::ShownText(size_t begin, size_t end) const {
  // `begin` must not exceed the text's size, or substr throws; an `end` beyond the text is cut to
  // it.
  const std::string_view part = std::string_view(text_).substr(begin, end - begin);
  if (!is_password) return std::string(part);
  std::string dots;
  for (const char byte : part) {
    const bool continues_a_character = (byte & 0xC0) == 0x80;
    if (!continues_a_character) dots += "•";
  }
  return dots;
}

void InputField::Focus() { focused_field = this; }

void InputField::Load(const Json& properties) {
  Control::Load(properties);
  ReadProperty(properties, "text", text_);
  caret_ = text_.size();
  ReadProperty(properties, "hint", hint);
  ReadProperty(properties, "password", is_password);
  style.Load(properties);
}

void InputField::OnPointerClick() {
  if (interactable) Focus();
}

void Dropdown::SetValue(int32_t index) {
  // The outer max comes last so that an empty list gives 0 and not -1. With three options, 7
  // becomes 2.
  index = std::max(0, std::min(index, static_cast<int32_t>(options.size()) - 1));
  if (std::exchange(value_, index) != index) on_value_changed(index);
}

void Dropdown::Load(const Json& properties) {
  Control::Load(properties);
  // The chosen index is not a template property; it stays at 0 until SetValue is called.
  ReadProperty(properties, "options", options);
  style.Load(properties);
}

void VerticalLayout::Load(const Json& properties) { ReadProperty(properties, "spacing", spacing); }

}  // namespace Pexa::Engine
