// Owns the scene's objects and components, and runs their callbacks. Private to the engine layer.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene_object.h"

namespace Pexa::Engine {

class Scene {
 public:
  // While one of these exists no component starts, so that none does before its creation hook has
  // returned.
  class CreationScope {
   public:
    explicit CreationScope(Scene& scene) : scene_(scene) { ++scene_.start_blockers_; }
    CreationScope(const CreationScope&) = delete;
    CreationScope& operator=(const CreationScope&) = delete;
    ~CreationScope() { --scene_.start_blockers_; }

   private:
    Scene& scene_;
  };

  void Adopt(std::shared_ptr<SceneObject> object);
  void Adopt(std::shared_ptr<Component> component);
  std::vector<SceneObject*>& Roots() { return roots_; }

  void NoteActivated() { may_start_ = true; }
  void NoteDestroyed() { has_dead_ = true; }

  // Starts the active components that have not started yet.
  void StartWaiting();

  // Each visits the components in the order they were added.
  void FixedUpdate();
  void Update();
  void ResumeTasks();
  void LateUpdate();
  void Focus(bool has_focus);

  void FreeDestroyed();

  // Destroys and frees everything.
  void Clear();

 private:
  template <class Function>
  void ForEachActive(Function function);

  // Only FreeDestroyed removes from these two, so a walk by index survives any callback.
  std::vector<std::shared_ptr<SceneObject>> objects_;
  std::vector<std::shared_ptr<Component>> components_;
  std::vector<SceneObject*> roots_;
  int start_blockers_ = 0;
  bool may_start_ = false;
  bool has_dead_ = false;
};

}  // namespace Pexa::Engine
