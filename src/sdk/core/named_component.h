// Find-or-make for the SDK's components that live on a named object of their own at the root of
// the scene. Main thread.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene_object.h"

namespace Pexa::PexaSpace {

// The T on the root object of this name, adopting an object that other code made and giving it a
// T when it has none; or a new object of that name with a T, which survives scene loads.
template <class T>
T& FindOrMakeNamed(std::string_view name) {
  for (Engine::SceneObject* root : Engine::RootObjects()) {
    if (root->IsAlive() && root->Name() == name) {
      if (T* found = root->Get<T>()) return *found;
      return root->Add<T>();
    }
  }
  Engine::SceneObject& made = Engine::SceneObject::Create(std::string(name));
  made.KeepAcrossScenes();
  return made.Add<T>();
}

}  // namespace Pexa::PexaSpace
