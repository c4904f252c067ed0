// The component of a view that lists, by name, the objects its script needs: texts, buttons,
// images, sub-views. Binding it into a Lua table makes each listed object a field of the table,
// and each listed sub-view with a UIDataElement of its own a sub-table filled the same way, so
// scripts reach their widgets without searching the scene. Binding copies references into the
// table and keeps nothing; the scene owns the listed objects.
//
// In a view template it reads "elements": a list of {"name", "path", "component"}, where "path"
// leads from the component's object to the listed one ("" for the object itself) and
// "component", when given, picks one of that object's widgets ("Text", "Button", "Toggle",
// "InputField", "Image", "Dropdown", "ScrollView" or "UIDataElement") in place of the object.
// Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/scene_object.h"

namespace Pexa::App {

namespace Lua {
class Table;
}

// The widget of that kind on the object ("Text", "Button", "Toggle", "InputField", "Image",
// "Dropdown", "ScrollView" or "UIDataElement"), or null when it has none. Throws ArgumentError for
// another kind.
Engine::Component* FindWidget(Engine::SceneObject& object, std::string_view kind);

struct DataElement {
  DataElement() = default;
  // An empty name takes the object's own.
  DataElement(Engine::Object& object, std::string_view name);

  std::string mName;
  Engine::Weak<Engine::Object> mObj;
};

class UIDataElement : public Engine::Component {
 public:
  // Absent on a component made in code until something is added.
  std::optional<std::vector<DataElement>> dataelements;

  // Writes every listed object into `t`, in list order, under its name; a later entry of the same
  // name overwrites an earlier one. A listed UIDataElement fills t[name], a table reused when
  // there is one. Destroyed objects are skipped. Throws StateError when the list is absent, and
  // ArgumentError when sub-views list each other, and Error with Lua's message when a write into
  // the table fails, as a strict table's does. The Lua stack is as before when it returns.
  void Bind(const Lua::Table& t) const;
  // The UIDataElement of a scene object, or of a component's object, bound into `t`; nothing for
  // a missing or destroyed target or one without a UIDataElement.
  static void TryBindToLuaTable(Engine::Object* target, const Lua::Table& t);

  // The object of the first entry of that name; null for an empty name or an absent list.
  virtual Engine::Object* GetObject(std::string_view name) const;
  bool CompriseObject(const Engine::Object* object) const;
  // Removes the entry at the index, when there is one.
  void RemoveAt(int32_t index);
  void Add(DataElement element);
  // Logs an error and adds nothing for a missing object or one that is listed already.
  void AddObject(Engine::Object* object) { AddObject("", object); }
  void AddObject(std::string_view name, Engine::Object* object);

 protected:
  void Load(const Json& properties) override;

 private:
  void BindInto(const Lua::Table& t, std::vector<const UIDataElement*>& path) const;
};

}  // namespace Pexa::App
