// Engine.Find, scene objects, widgets and UIDataElement for scripts. Scene objects and components
// are held weakly: once destroyed, using one is an error that names the call.
#include "app/lua/binder.h"
#include "app/lua/bindings.h"
#include "app/ui_data_element.h"
#include "engine/host.h"
#include "engine/view_template.h"
#include "engine/widgets.h"

namespace Pexa::App::Lua {

namespace {

using Engine::Component;
using Engine::SceneObject;

// The class of the Engine functions, which has no objects.
struct EngineFunctions {};

template <class T>
T& WidgetOf(SceneObject& object, std::string_view property) {
  T* widget = object.Get<T>();
  if (!widget) throw ArgumentError("{} has no '{}'", object.Path(), property);
  return *widget;
}

// An input field's text, or a text's.
std::string TextIn(SceneObject& object) {
  if (const auto* field = object.Get<Engine::InputField>()) return field->Text();
  return WidgetOf<Engine::Text>(object, "text").text;
}

void SetTextIn(SceneObject& object, std::string text) {
  if (auto* field = object.Get<Engine::InputField>()) {
    field->SetText(std::move(text));
  } else {
    WidgetOf<Engine::Text>(object, "text").text = std::move(text);
  }
}

void BindObjects(lua_State* L) {
  Class<Engine::Object>(L, "Object").Property("name", &Engine::Object::Name);

  Class<SceneObject, Engine::Object>(L, "SceneObject")
      .Property("name", &SceneObject::Name, &SceneObject::SetName)
      .Property("path", &SceneObject::Path)
      .Property("parent", &SceneObject::Parent)
      .Property("active", &SceneObject::ActiveSelf)
      .Property("isActive", &SceneObject::IsActive)
      .Method("SetActive", &SceneObject::SetActive)
      .Method("Find", [](SceneObject& self, std::string_view path) { return self.Find(path); })
      .Method("GetComponent",
              [](SceneObject& self, std::string_view kind) { return FindWidget(self, kind); })
      .Method("Click", &SceneObject::Click)
      .Method("Destroy", &SceneObject::Destroy)
      .Method("SetAnchors",
              [](SceneObject& self, float min_x, float min_y, float max_x, float max_y) {
                self.layout.anchor_min = {min_x, min_y};
                self.layout.anchor_max = {max_x, max_y};
              })
      .Property("text", TextIn, SetTextIn)
      .Property(
          "isOn", [](SceneObject& self) { return WidgetOf<Engine::Toggle>(self, "isOn").IsOn(); },
          [](SceneObject& self, bool on) { WidgetOf<Engine::Toggle>(self, "isOn").SetIsOn(on); });

  Class<EngineFunctions>(L, "Engine")
      .Static("Find", [](std::string_view path_end) { return Engine::FindObject(path_end); })
      .Static("Instantiate",
              [](std::string_view path) -> SceneObject& { return Engine::Instantiate(path); })
      .Static("Screenshot",
              [](std::string_view png_file) { Engine::GetHost().Screenshot(png_file); })
      .Static("Quit", [](int32_t exit_status) { Engine::GetHost().Quit(exit_status); });
}

void BindWidgets(lua_State* L) {
  Class<Component, Engine::Object>(L, "Component")
      .Property("owner", [](const Component& self) -> SceneObject& { return self.Owner(); })
      .Property("isActive", &Component::IsActive);
  Class<Engine::Text, Component>(L, "Text").Field("text", &Engine::Text::text);
  Class<Engine::Image, Component>(L, "Image");
  Class<Engine::Control, Component>(L, "Control")
      .Field("interactable", &Engine::Control::interactable);
  Class<Engine::Button, Engine::Control>(L, "Button")
      .Method("Click", &Engine::Button::Click)
      .Method("OnClick", [](Engine::Button& self, std::function<void()> listener) {
        self.on_click.Add(std::move(listener));
      });
  Class<Engine::Toggle, Engine::Control>(L, "Toggle")
      .Property("isOn", &Engine::Toggle::IsOn, &Engine::Toggle::SetIsOn);
  Class<Engine::InputField, Engine::Control>(L, "InputField")
      .Property("text", &Engine::InputField::Text,
                [](Engine::InputField& self, std::string text) { self.SetText(std::move(text)); })
      .Field("hint", &Engine::InputField::hint);
  Class<Engine::Dropdown, Engine::Control>(L, "Dropdown")
      .Property("value", &Engine::Dropdown::Value, &Engine::Dropdown::SetValue)
      .Field("options", &Engine::Dropdown::options);
  Class<Engine::ScrollView, Component>(L, "ScrollView");
  Class<UIDataElement, Component>(L, "UIDataElement")
      .Method("Bind", [](const UIDataElement& self, Table t) { self.Bind(t); })
      .Static("TryBindToLuaTable",
              [](Engine::Object* target, Table t) { UIDataElement::TryBindToLuaTable(target, t); });
}

}  // namespace

void BindScene(lua_State* L) {
  BindObjects(L);
  BindWidgets(L);
}

}  // namespace Pexa::App::Lua
