/*
 * Turns a view's list of named objects into fields of a Lua table, and keeps that list. Load fills
 * the list from a view template, or code adds entries one at a time. Bind then walks it,
 * descending into listed sub-views and carrying along the chain of views being bound so that a
 * cycle is caught. The list holds weak references, so each reader has to allow for an object that
 * has been destroyed since it was listed.
 */
#include "app/ui_data_element.h"

#include <algorithm>
#include <functional>
#include <map>

#include "app/lua/binder.h"
#include "core/framework_log.h"
#include "engine/widgets.h"

namespace Pexa::App {

namespace {

using Engine::Component;
using Engine::SceneObject;

using WidgetOf = std::function<Component*(SceneObject&)>;

template <class T>
WidgetOf Widget() {
  return [](SceneObject& object) -> Component* { return object.Get<T>(); };
}

// Built once, on the first call. The transparent comparator lets FindWidget search with a
// string_view without making a string.
const std::map<std::string, WidgetOf, std::less<>>& Widgets() {
  static const std::map<std::string, WidgetOf, std::less<>> widgets = {
      {"Text", Widget<Engine::Text>()},
      {"Button", Widget<Engine::Button>()},
      {"Toggle", Widget<Engine::Toggle>()},
      {"InputField", Widget<Engine::InputField>()},
      {"Image", Widget<Engine::Image>()},
      {"Dropdown", Widget<Engine::Dropdown>()},
      {"ScrollView", Widget<Engine::ScrollView>()},
      {"UIDataElement", Widget<UIDataElement>()},
  };
  return widgets;
}

// Gives the chain for the cycle message, ending with the view that closes it: "A -> B -> A".
std::string PathOf(const std::vector<const UIDataElement*>& path, const UIDataElement& last) {
  std::string text;
  for (const UIDataElement* element : path) text += element->Owner().Path() + " -> ";
  return text + last.Owner().Path();
}

}  // namespace

Component* FindWidget(SceneObject& object, std::string_view kind) {
  const auto widget = Widgets().find(kind);
  if (widget == Widgets().end()) throw ArgumentError("no widget is called {}", kind);
  return widget->second(object);
}

// The name is copied here, so renaming the object later does not change the entry.
DataElement::DataElement(Engine::Object& object, std::string_view name)
    : mName(name.empty() ? object.Name() : std::string(name)), mObj(object) {}

void UIDataElement::Bind(const Lua::Table& t) const {
  const Lua::StackGuard guard(t.State());
  std::vector<const UIDataElement*> path;
  BindInto(t, path);
}

void UIDataElement::BindInto(const Lua::Table& t, std::vector<const UIDataElement*>& path) const {
  if (!dataelements) throw StateError("{} has no list of elements to bind", Owner().Path());
  // The path holds only the views still being bound, not every view seen. If A lists B and C and
  // both list D, D is bound twice without an error; only a view that reaches itself throws.
  if (std::ranges::find(path, this) != path.end()) {
    throw ArgumentError("sub-views list each other: {}", PathOf(path, *this));
  }
  path.push_back(this);
  lua_State* L = t.State();
  for (const DataElement& element : *dataelements) {
    Engine::Object* object = element.mObj.Get();
    if (!object) continue;
    // Each level of nesting keeps its table on the Lua stack while its children are bound, so room
    // is asked for at every element and not just once.
    if (!lua_checkstack(L, 4)) throw ArgumentError("sub-views nest too deeply");
    if (const auto* sub_view = dynamic_cast<const UIDataElement*>(object)) {
      // Drops the sub-table after each sub-view, so siblings do not pile up on the stack.
      const Lua::StackGuard guard(L);
      sub_view->BindInto(t.GetOrAddTable(element.mName), path);
    } else {
      Lua::Stack<Engine::Object>::Push(L, *object);
      t.SetField(element.mName);
    }
  }
  path.pop_back();
}

void UIDataElement::TryBindToLuaTable(Engine::Object* target, const Lua::Table& t) {
  if (!target || !target->IsAlive()) return;
  SceneObject* object = dynamic_cast<SceneObject*>(target);
  if (const auto* component = dynamic_cast<Component*>(target)) object = &component->Owner();
  if (!object) return;
  if (const UIDataElement* element = object->Get<UIDataElement>()) element->Bind(t);
}

// Only the first entry of the name counts: if its object is destroyed the result is null, even
// when a later entry of that name is alive.
Engine::Object* UIDataElement::GetObject(std::string_view name) const {
  if (name.empty() || !dataelements) return nullptr;
  const auto found = std::ranges::find(*dataelements, name, &DataElement::mName);
  return found == dataelements->end() ? nullptr : found->mObj.Get();
}

bool UIDataElement::CompriseObject(const Engine::Object* object) const {
  // A null must be turned away first, since it would match the entry of any destroyed object.
  if (!dataelements || !object) return false;
  return std::ranges::any_of(
      *dataelements, [&](const DataElement& element) { return element.mObj.Get() == object; });
}

void UIDataElement::RemoveAt(int32_t index) {
  if (!dataelements || index < 0 || index >= static_cast<int32_t>(dataelements->size())) return;
  dataelements->erase(dataelements->begin() + index);
}

void UIDataElement::Add(DataElement element) {
  if (!dataelements) dataelements.emplace();
  dataelements->push_back(std::move(element));
}

// Duplicates are judged by object, not by name: two objects may share a name, and a scene object
// and its own Text count as different.
void UIDataElement::AddObject(std::string_view name, Engine::Object* object) {
  if (!object) {
    Vorth::Log::Log::Error("[UIDataElement.AddObject]__添加异常__对象为空");
  } else if (CompriseObject(object)) {
    Vorth::Log::Log::Error("[UIDataElement.AddObject]__添加异常__对象已存在");
  } else {
    Add(DataElement(*object, name));
  }
}

void UIDataElement::Load(const Json& properties) {
  const Json& elements = Member(properties, "elements");
  // A null leaves the list as it was, while an empty array makes a present but empty list, which
  // Bind accepts.
  if (elements.is_null()) return;
  dataelements.emplace();
  for (const Json& entry : elements) {
    const std::string path = TextOf(Member(entry, "path"));
    SceneObject& object = path.empty() ? Owner() : Owner().At(path);
    Engine::Object* listed = &object;
    // Only an entry whose component is "UIDataElement" becomes a sub-table. With a path alone, the
    // scene object itself is listed and Bind writes it as a plain field.
    if (const std::string component = TextOf(Member(entry, "component")); !component.empty()) {
      listed = FindWidget(object, component);
      if (!listed) throw FormatError("{} has no {}", object.Path(), component);
    }
    dataelements->push_back(DataElement(*listed, TextOf(Member(entry, "name"))));
  }
}

}  // namespace Pexa::App
