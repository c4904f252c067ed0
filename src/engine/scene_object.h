// The tree of scene objects, and the components that give them behaviour. The scene owns them all;
// see engine/object.h for how long a reference lasts. Main thread.
#pragma once

#include <concepts>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/json.h"
#include "engine/geometry.h"
#include "engine/object.h"
#include "engine/task.h"

namespace Pexa::Engine {

class SceneObject;

enum class TaskId : uint64_t { None };

class Component : public Object {
 public:
  // Known from Load and OnCreate on, not yet in the constructor.
  SceneObject& Owner() const { return *owner_; }
  const std::string& Name() const override;

  // Alive, on an object that is active with all its ancestors.
  bool IsActive() const;

  // Destroys this component alone. Safe from inside its own callbacks.
  void Destroy();

  // Runs the task's first step now; what that step throws reaches the caller. The next steps come
  // once a frame, active or not, until the task ends, is stopped or the component is destroyed.
  TaskId StartTask(Task task);
  void StopTask(TaskId id);

 protected:
  // Reads the component's entry in a view template. All of the template's objects and components
  // exist by then.
  virtual void Load(const Json& /*properties*/) {}

  // The creation hook: runs while the component is being added.
  virtual void OnCreate() {}
  // Runs once, when the component is first active, before any of the four callbacks below.
  virtual void OnStart() {}
  virtual void OnFixedUpdate() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFocus(bool /*has_focus*/) {}
  // The component is dead already. Its object's other components are still in memory.
  virtual void OnDestroy() {}

  // Receives Engine::SendMessage; returns whether it knows the method.
  virtual bool OnMessage(std::string_view /*method*/, std::string_view /*argument*/) {
    return false;
  }
  virtual void OnPointerClick() {}
  virtual void OnPointerExit() {}

 private:
  friend class Scene;
  friend class SceneObject;
  friend class TemplateBuilder;

  struct RunningTask {
    Task task;
    TaskId id;
    int64_t last_frame;
    bool stopped = false;
  };

  void ResumeTasks();

  SceneObject* owner_ = nullptr;
  bool started_ = false;
  uint64_t tasks_started_ = 0;
  std::list<RunningTask> tasks_;
};

// The rectangle of a widget. The anchors span a part of the parent's rectangle, from (0, 0) at its
// bottom left to (1, 1) at its top right. The widget is `size` larger than that span, and its
// centre lies at the span's centre plus the object's local position.
struct Layout {
  Vector2 anchor_min{0.5f, 0.5f};
  Vector2 anchor_max{0.5f, 0.5f};
  Vector2 size;
};

class SceneObject final : public Object {
 public:
  // A new active object, at the root of the scene or as the last child of `parent`.
  static SceneObject& Create(std::string name, SceneObject* parent = nullptr);

  // Destroys the object with its components and children. Safe from inside their callbacks, and
  // harmless a second time.
  void Destroy();

  const std::string& Name() const override { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // The names from the root down, each after a "/".
  std::string Path() const;

  SceneObject* Parent() const { return parent_; }
  // Moves the object to the end of another's children, or to the root. Its local transform stays.
  // Throws ArgumentError for a parent that is destroyed or lies inside this object.
  void SetParent(SceneObject* parent);
  // Copy this before a walk that adds, moves or destroys children.
  const std::vector<SceneObject*>& Children() const { return children_; }

  // The descendant at a path such as "Panel/Title", active or not. Find gives null when there is
  // none; At throws ArgumentError naming the path.
  SceneObject* Find(std::string_view path);
  SceneObject& At(std::string_view path);

  bool ActiveSelf() const { return active_; }
  void SetActive(bool active);
  // Alive, and active with all its ancestors.
  bool IsActive() const;

  // An object at the root that is so marked survives UnloadScene with all that is under it.
  void KeepAcrossScenes() { kept_ = true; }
  bool IsKeptAcrossScenes() const { return kept_; }

  Transform WorldTransform() const;
  void SetWorldPosition(Vector3 position);
  void SetWorldRotation(Quaternion rotation);

  // Adds a component and runs its creation hook. If that throws, the component is destroyed and
  // the error reaches the caller.
  template <std::derived_from<Component> T, class... Args>
  T& Add(Args&&... args) {
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    Attach(component);
    RunCreationHook(*component);
    return *component;
  }

  // The first component of class T, or null.
  template <class T>
  T* Get() const {
    for (Component* component : components_) {
      if (T* found = dynamic_cast<T*>(component)) return found;
    }
    return nullptr;
  }

  // The T of the descendant at `path`. Throws ArgumentError naming the path.
  template <class T>
  T& At(std::string_view path) {
    SceneObject& object = At(path);
    if (T* component = object.Get<T>()) return *component;
    throw ArgumentError("{} lacks the component that is expected there", object.Path());
  }

  // Every T on this object and on those under it that are active, parents before children.
  template <class T>
  std::vector<T*> GetAllActive() const {
    std::vector<T*> all;
    for (Component* component : ActiveComponents()) {
      if (T* found = dynamic_cast<T*>(component)) all.push_back(found);
    }
    return all;
  }

  const std::vector<Component*>& Components() const { return components_; }

  // Pointer events and messages, handed to each component of an active object.
  void Click();
  void PointerExit();
  bool Deliver(std::string_view method, std::string_view argument);

  Transform local;
  Layout layout;

 private:
  friend class Component;
  friend class TemplateBuilder;

  explicit SceneObject(std::string name) : name_(std::move(name)) {}

  void Attach(std::shared_ptr<Component> component);
  static void RunCreationHook(Component& component);
  std::vector<SceneObject*>& Siblings();
  std::vector<Component*> ActiveComponents() const;
  Transform ParentTransform() const;
  template <class Function>
  void Dispatch(Function function);

  std::string name_;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<Component*> components_;
  std::shared_ptr<const Json> template_node_;
  bool active_ = true;
  bool kept_ = false;
};

// The objects without a parent, oldest first.
const std::vector<SceneObject*>& RootObjects();

// The first active object whose path ends with these names, such as "Panel/Title"; or null.
// Components that are waiting to start do so first: what is found is as a player would meet it.
SceneObject* FindObject(std::string_view path_end);

// The first active component of class T in the scene, or null.
template <class T>
T* FindComponent() {
  for (const SceneObject* root : RootObjects()) {
    if (const std::vector<T*> found = root->GetAllActive<T>(); !found.empty()) return found.front();
  }
  return nullptr;
}

// Destroys every root object that is not kept across scenes, as loading another scene does.
void UnloadScene();

}  // namespace Pexa::Engine
