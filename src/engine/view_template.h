// Makes scene objects from view templates, the JSON resources that docs/view-templates.md
// describes. Main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/json.h"
#include "engine/resources.h"
#include "engine/scene_object.h"

namespace Pexa::Engine {

// Builds the template at a resource path, under `parent` or at the root. The object is named after
// the path's last part. Throws IoError for a template that is missing and FormatError for one that
// is wrong, both naming the path; nothing is left behind.
SceneObject& Instantiate(std::string_view path, SceneObject* parent = nullptr,
                         const ResourceSource& source = Resources());

// Builds an object that came from a template once more, as the template has it. Throws
// ArgumentError for any other object.
SceneObject& InstantiateAgain(const SceneObject& original, SceneObject* parent);

using ComponentFactory = std::shared_ptr<Component> (*)();
void RegisterComponent(std::string name, ComponentFactory factory);

// Lets templates carry a T under this name. The widgets are known already.
template <std::derived_from<Component> T>
void RegisterComponent(std::string name) {
  RegisterComponent(std::move(name),
                    []() -> std::shared_ptr<Component> { return std::make_shared<T>(); });
}

// [x, y]
void from_json(const Json& json, Vector2& vector);

// For Component::Load: reads a property, and leaves `value` alone when the template has none.
template <class T>
void ReadProperty(const Json& properties, std::string_view key, T& value) {
  if (const Json& property = Member(properties, key); !property.is_null()) property.get_to(value);
}

}  // namespace Pexa::Engine
