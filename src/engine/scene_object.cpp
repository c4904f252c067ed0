/*
 * Builds, searches and takes apart the object tree, and runs the tasks and events of its
 * components. The tree's links are plain pointers, while the scene holds the ownership: destroying
 * marks an item dead and unlinks it at once, but its memory lasts until Scene::FreeDestroyed. That
 * is why callbacks may destroy their own component or object.
 */
#include "engine/scene_object.h"

#include <algorithm>

#include "base/text.h"
#include "engine/clock.h"
#include "engine/console.h"
#include "engine/runtime_state.h"

namespace Pexa::Engine {
namespace {

Scene& GetScene() { return State().scene; }

// Compares from the last name upwards through the parents, so Panel, Title matches
// /Menu/Panel/Title. Running out of ancestors before names is a mismatch.
bool PathEndsWith(const SceneObject* object, std::span<const std::string_view> names) {
  for (auto name = names.rbegin(); name != names.rend(); ++name, object = object->Parent()) {
    if (!object || object->Name() != *name) return false;
  }
  return true;
}

SceneObject* FindAmong(const std::vector<SceneObject*>& objects,
                       std::span<const std::string_view> names) {
  for (SceneObject* object : objects) {
    // Skips the whole subtree. The walk arrives only through active parents, so the object's own
    // flag is enough.
    if (!object->ActiveSelf()) continue;
    if (PathEndsWith(object, names)) return object;
    if (SceneObject* found = FindAmong(object->Children(), names)) return found;
  }
  return nullptr;
}

}  // namespace

const std::string& Component::Name() const { return owner_->Name(); }

bool Component::IsActive() const { return IsAlive() && owner_->IsActive(); }

void Component::Destroy() {
  if (!IsAlive()) return;
  // Dead before OnDestroy runs, so a second Destroy from there returns at once.
  MarkDead();
  std::erase(owner_->components_, this);
  GetScene().NoteDestroyed();
  LogErrors([this] { OnDestroy(); });
}

TaskId Component::StartTask(Task task) {
  if (!IsAlive()) return TaskId::None;
  // The list keeps this reference valid if the first step starts more tasks. Ids begin at 1, as 0
  // is None, and the stored frame stops ResumeTasks from stepping the task again in this frame.
  RunningTask& running =
      tasks_.emplace_back(std::move(task), TaskId{++tasks_started_}, FrameCount());
  running.task.Step();
  return running.id;
}

void Component::StopTask(TaskId id) {
  // The task may be the caller, so it is only marked here.
  const auto found = std::ranges::find(tasks_, id, &RunningTask::id);
  if (found != tasks_.end()) found->stopped = true;
}

void Component::ResumeTasks() {
  for (RunningTask& running : tasks_) {
    // A step may have destroyed the component. Its tasks are left in place here, since the one
    // that did so may be suspended in the middle of its work; FreeDestroyed clears them.
    if (!IsAlive()) return;
    if (running.stopped || running.last_frame == FrameCount()) continue;
    running.last_frame = FrameCount();
    if (!LogErrors([&] { running.task.Step(); })) running.stopped = true;
  }
  // Removed only after the walk, as a step may stop any task, itself included.
  tasks_.remove_if([](const RunningTask& task) { return task.stopped || task.task.IsDone(); });
}

SceneObject& SceneObject::Create(std::string name, SceneObject* parent) {
  if (parent && !parent->IsAlive()) throw ArgumentError("the parent of {} is destroyed", name);
  const std::shared_ptr<SceneObject> object(new SceneObject(std::move(name)));
  object->parent_ = parent;
  GetScene().Adopt(object);
  object->Siblings().push_back(object.get());
  return *object;
}

void SceneObject::Destroy() {
  if (!IsAlive()) return;
  // With the object dead, IsActive is already false for its components and descendants while they
  // are destroyed in turn.
  MarkDead();
  std::erase(Siblings(), this);
  GetScene().NoteDestroyed();
  while (!components_.empty()) components_.back()->Destroy();
  while (!children_.empty()) children_.back()->Destroy();
}

std::string SceneObject::Path() const {
  return fmt::format("{}/{}", parent_ ? parent_->Path() : "", name_);
}

void SceneObject::SetParent(SceneObject* parent) {
  if (!IsAlive()) return;
  // Climbs from the new parent to the root before anything changes, so a refusal leaves the tree
  // as it was. A null parent skips the check.
  for (const SceneObject* above = parent; above; above = above->parent_) {
    if (above == this || !above->IsAlive()) {
      throw ArgumentError("{} cannot be put under {}", Path(), parent->Path());
    }
  }
  // Siblings() depends on parent_: this call must see the old list, and the one after the
  // assignment the new list.
  std::erase(Siblings(), this);
  parent_ = parent;
  Siblings().push_back(this);
  // The new ancestors may all be active where the old were not, so waiting components may now be
  // able to start.
  GetScene().NoteActivated();
}

SceneObject* SceneObject::Find(std::string_view path) {
  SceneObject* object = this;
  for (const std::string_view name : Split(path, '/')) {
    // Takes the first child of that name and never goes back: if only the second of two Rows has
    // an Icon, Row/Icon gives null.
    const auto child = std::ranges::find(object->children_, name, &SceneObject::name_);
    if (child == object->children_.end()) return nullptr;
    object = *child;
  }
  return object;
}

SceneObject& SceneObject::At(std::string_view path) {
  if (SceneObject* object = Find(path)) return *object;
  throw ArgumentError("{} has no child {}", Path(), path);
}

void SceneObject::SetActive(bool active) {
  active_ = active;
  if (active) GetScene().NoteActivated();
}

bool SceneObject::IsActive() const {
  return IsAlive() && active_ && (!parent_ || parent_->IsActive());
}

Transform SceneObject::WorldTransform() const {
  return parent_ ? ParentTransform().Apply(local) : local;
}

void SceneObject::SetWorldPosition(Vector3 position) {
  // Only the position is taken from the result, so the local rotation stays as it is.
  local.position = ParentTransform().Undo({.position = position}).position;
}

void SceneObject::SetWorldRotation(Quaternion rotation) {
  local.rotation = ParentTransform().Undo({.rotation = rotation}).rotation;
}

template <class Function>
void SceneObject::Dispatch(Function function) {
  GetScene().StartWaiting();
  // Walks a copy, since a handler may add or destroy components. One destroyed meanwhile is still
  // in memory and fails IsActive. What a handler throws ends the walk and reaches the caller.
  for (Component* component : std::vector(components_)) {
    if (component->IsActive()) function(*component);
  }
}

void SceneObject::Click() {
  Dispatch([](Component& component) { component.OnPointerClick(); });
}

void SceneObject::PointerExit() {
  Dispatch([](Component& component) { component.OnPointerExit(); });
}

bool SceneObject::Deliver(std::string_view method, std::string_view argument) {
  bool received = false;
  // The call is made whatever `received` holds, so later components get the message even after one
  // has accepted it.
  Dispatch([&](Component& component) { received |= component.OnMessage(method, argument); });
  return received;
}

void SceneObject::Attach(std::shared_ptr<Component> component) {
  if (!IsAlive()) throw StateError("{} is destroyed and takes no component", name_);
  component->owner_ = this;
  components_.push_back(component.get());
  GetScene().Adopt(std::move(component));
}

void SceneObject::RunCreationHook(Component& component) {
  try {
    // Creation may nest, so the scope counts: nothing starts until the outermost hook has
    // returned.
    const Scene::CreationScope creating(GetScene());
    component.OnCreate();
  } catch (...) {
    component.Destroy();
    throw;
  }
}

std::vector<SceneObject*>& SceneObject::Siblings() {
  return parent_ ? parent_->children_ : GetScene().Roots();
}

std::vector<Component*> SceneObject::ActiveComponents() const {
  // Looks at this object and below, not at its ancestors.
  if (!active_) return {};
  std::vector<Component*> all = components_;
  for (const SceneObject* child : children_) {
    std::ranges::copy(child->ActiveComponents(), std::back_inserter(all));
  }
  return all;
}

Transform SceneObject::ParentTransform() const {
  return parent_ ? parent_->WorldTransform() : Transform();
}

const std::vector<SceneObject*>& RootObjects() { return GetScene().Roots(); }

SceneObject* FindObject(std::string_view path_end) {
  GetScene().StartWaiting();
  return FindAmong(RootObjects(), Split(path_end, '/'));
}

void UnloadScene() {
  // A copy, since Destroy erases from the list of roots. A root that another's OnDestroy has
  // already destroyed is harmless here.
  for (SceneObject* root : std::vector(RootObjects())) {
    if (!root->IsKeptAcrossScenes()) root->Destroy();
  }
}

}  // namespace Pexa::Engine
