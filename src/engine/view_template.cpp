/*
 * Turns a JSON template into live scene objects. Resolve first expands the whole tree into plain
 * JSON, then TemplateBuilder creates objects from it and runs the components' hooks. Each object
 * keeps a shared pointer to its own resolved node, which is what lets InstantiateAgain rebuild it
 * without loading or resolving anything. The component table is shared by all builds, so a
 * component must be registered before a template that names it is built.
 */
#include "engine/view_template.h"

#include <array>
#include <map>

#include "engine/runtime_state.h"
#include "engine/widgets.h"

namespace Pexa::Engine {
namespace {

// A template that uses itself would recurse without end; this limit turns that into a FormatError.
constexpr int kMaxTemplateDepth = 64;

template <class T>
std::shared_ptr<Component> Make() {
  return std::make_shared<T>();
}

// The table is a local static, so it is filled on first use and RegisterComponent can be called
// even while other statics are being initialised. Registering a name again replaces its factory.
std::map<std::string, ComponentFactory>& Factories() {
  static std::map<std::string, ComponentFactory> factories = {
      {"Button", Make<Button>},
      {"Canvas", Make<Canvas>},
      {"CanvasScaler", Make<CanvasScaler>},
      {"Dropdown", Make<Dropdown>},
      {"GraphicRaycaster", Make<GraphicRaycaster>},
      {"Image", Make<Image>},
      {"InputField", Make<InputField>},
      {"ScrollView", Make<ScrollView>},
      {"Text", Make<Text>},
      {"Toggle", Make<Toggle>},
      {"VerticalLayout", Make<VerticalLayout>},
  };
  return factories;
}

// Asks the given source first, then the Runtime's own resources. The address comparison avoids
// asking the same source twice.
Json LoadNode(std::string_view path, const ResourceSource& source) {
  std::optional<Json> node = source.LoadJson(path);
  if (!node && &source != &Resources()) node = Resources().LoadJson(path);
  if (!node) throw IoError("there is no view template {}", path);
  return std::move(*node);
}

// Replaces "use" and "portrait", here and in all children, by what they stand for.
Json Resolve(Json node, const ResourceSource& source, int depth) {
  if (!node.is_object()) throw FormatError("a node must be a JSON object");
  if (depth > kMaxTemplateDepth) throw FormatError("it nests too deep, or uses itself");
  if (node.contains("use")) {
    // The base is resolved completely before the merge, its own "portrait" included, so what this
    // node sets wins over both.
    Json base = Resolve(LoadNode(TextOf(node["use"]), source), source, depth + 1);
    node.erase("use");
    // A merge patch goes key by key through objects, but replaces arrays whole and removes keys
    // whose new value is null. A base with "size" [10, 20] and "active" false, used with "size"
    // [30, 40], keeps "active" and gets [30, 40].
    base.merge_patch(node);
    node = std::move(base);
  }
  if (node.contains("portrait")) {
    // Copied, because the erase below destroys the original. The patch comes before the children
    // are walked, so children that it adds are resolved too.
    const Json changes = node["portrait"];
    node.erase("portrait");
    if (GetHost().Screen().IsPortrait()) node.merge_patch(changes);
  }
  if (node.contains("children")) {
    for (Json& child : node["children"]) child = Resolve(std::move(child), source, depth + 1);
  }
  return node;
}

// "anchor" holds min x, min y, max x, max y; without it both corners sit at 0.5, the parent's
// centre.
void Place(SceneObject& object, const Json& node) {
  std::array anchor{0.5f, 0.5f, 0.5f, 0.5f};
  Vector2 position;
  ReadProperty(node, "anchor", anchor);
  ReadProperty(node, "position", position);
  ReadProperty(node, "size", object.layout.size);
  object.layout.anchor_min = {anchor[0], anchor[1]};
  object.layout.anchor_max = {anchor[2], anchor[3]};
  object.local.position = {position.x, position.y, 0};
  object.SetActive(node.value("active", true));
}

}  // namespace

// Builds in three passes (objects and components, properties, creation hooks), so that a component
// can refer to anything else in its template.
class TemplateBuilder {
 public:
  using Node = std::shared_ptr<const Json>;

  static SceneObject& Build(std::string name, const Node& node, SceneObject* parent) {
    const Scene::CreationScope creating(State().scene);
    SceneObject& root = SceneObject::Create(std::move(name), parent);
    try {
      TemplateBuilder builder;
      builder.Fill(root, node);
      for (const auto& [component, properties] : builder.made_) component->Load(*properties);
      for (const auto& [component, properties] : builder.made_) {
        // An earlier OnCreate may have destroyed this component.
        if (component->IsAlive()) component->OnCreate();
      }
    } catch (...) {
      root.Destroy();
      throw;
    }
    return root;
  }

  static const Node& NodeOf(const SceneObject& object) { return object.template_node_; }

 private:
  void Fill(SceneObject& object, const Node& node) {
    object.template_node_ = node;
    Place(object, *node);
    for (const auto& [name, properties] : Member(*node, "components").items()) {
      const auto factory = Factories().find(name);
      if (factory == Factories().end()) throw FormatError("there is no component {}", name);
      const std::shared_ptr<Component> component = factory->second();
      object.Attach(component);
      // The pointer goes into the JSON tree that template_node_ keeps alive. Parents are recorded
      // before their children, so Load and OnCreate run in that order.
      made_.emplace_back(component.get(), &properties);
    }
    for (const auto& [name, child] : Member(*node, "children").items()) {
      // This pointer shares ownership of the whole tree but points at the child, so nothing is
      // copied and any descendant can be instantiated again by itself.
      Fill(SceneObject::Create(name, &object), Node(node, &child));
    }
  }

  std::vector<std::pair<Component*, const Json*>> made_;
};

SceneObject& Instantiate(std::string_view path, SceneObject* parent, const ResourceSource& source) {
  try {
    // The screen's orientation is read here, once; InstantiateAgain repeats that choice even if
    // the screen has turned since. For the name, "views/Shop" gives "Shop", and a path without a
    // slash is used whole, as npos + 1 wraps to 0.
    const auto node = std::make_shared<const Json>(Resolve(LoadNode(path, source), source, 0));
    return TemplateBuilder::Build(std::string(path.substr(path.rfind('/') + 1)), node, parent);
  } catch (const FormatError& error) {
    throw FormatError("view template {}: {}", path, error.what());
  } catch (const Json::exception& error) {
    throw FormatError("view template {}: {}", path, error.what());
  }
}

SceneObject& InstantiateAgain(const SceneObject& original, SceneObject* parent) {
  const TemplateBuilder::Node& node = TemplateBuilder::NodeOf(original);
  if (!node) throw ArgumentError("{} did not come from a template", original.Path());
  return TemplateBuilder::Build(original.Name(), node, parent);
}

void RegisterComponent(std::string name, ComponentFactory factory) {
  Factories()[std::move(name)] = factory;
}

void from_json(const Json& json, Vector2& vector) {
  // An array that is too short throws a Json exception, which Instantiate turns into a
  // FormatError; further elements are ignored.
  vector = {json.at(0).get<float>(), json.at(1).get<float>()};
}

}  // namespace Pexa::Engine
