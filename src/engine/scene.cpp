/*
 * Keeps the scene's objects and components in memory and walks the components for each callback.
 * Adding or activating a component sets a flag that StartWaiting uses up, and destroying sets
 * another that FreeDestroyed uses up, so a dead item stays in memory until that sweep.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/console.h"

namespace Pexa::Engine {
namespace {

template <class T>
std::vector<std::shared_ptr<T>> TakeDead(std::vector<std::shared_ptr<T>>& all) {
  // Stable, because the walks promise the order of adding: with B dead, A B C becomes A C B, and B
  // is cut off the end.
  const auto dead = std::ranges::stable_partition(all, &T::IsAlive);
  std::vector<std::shared_ptr<T>> taken(dead.begin(), dead.end());
  all.erase(dead.begin(), dead.end());
  return taken;
}

}  // namespace

void Scene::Adopt(std::shared_ptr<SceneObject> object) { objects_.push_back(std::move(object)); }

void Scene::Adopt(std::shared_ptr<Component> component) {
  components_.push_back(std::move(component));
  may_start_ = true;
}

void Scene::StartWaiting() {
  // The flag is cleared before the pass, so an OnStart that adds or activates a component causes
  // another pass. While starts are blocked it stays set for later.
  while (start_blockers_ == 0 && std::exchange(may_start_, false)) {
    // Keeps a nested StartWaiting, such as one from FindObject inside OnStart, from starting
    // others halfway through.
    const CreationScope starting(*this);
    for (size_t i = 0; i < components_.size(); ++i) {
      Component& component = *components_[i];
      if (component.started_ || !component.IsActive()) continue;
      // Set before the call, so an OnStart that throws is not run again.
      component.started_ = true;
      LogErrors([&] { component.OnStart(); });
    }
  }
}

template <class Function>
void Scene::ForEachActive(Function function) {
  // A component that is added meanwhile gets its first call in the next walk.
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    // A component that an earlier callback activated must start before its own turn comes.
    StartWaiting();
    Component& component = *components_[i];
    if (component.IsActive()) LogErrors([&] { function(component); });
  }
  StartWaiting();
}

void Scene::FixedUpdate() {
  ForEachActive([](Component& component) { component.OnFixedUpdate(); });
}

void Scene::Update() {
  ForEachActive([](Component& component) { component.OnUpdate(); });
}

void Scene::ResumeTasks() {
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->ResumeTasks();
}

void Scene::LateUpdate() {
  ForEachActive([](Component& component) { component.OnLateUpdate(); });
}

void Scene::Focus(bool has_focus) {
  ForEachActive([has_focus](Component& component) { component.OnFocus(has_focus); });
}

void Scene::FreeDestroyed() {
  // A destructor may destroy more.
  while (std::exchange(has_dead_, false)) {
    const auto objects = TakeDead(objects_);
    const auto components = TakeDead(components_);
    // A task's locals may refer to its component's members, so they go first.
    for (const auto& component : components) component->tasks_.clear();
  }
}

void Scene::Clear() {
  while (!objects_.empty()) {
    while (!roots_.empty()) roots_.back()->Destroy();
    FreeDestroyed();
  }
}

}  // namespace Pexa::Engine
