/*
 * Finds the running host's Java bridge, asking IsRunning first because GetHost throws without a
 * Runtime; callers then get a JavaError instead.
 */
#include "engine/java.h"

#include "engine/deployment_settings.h"
#include "engine/runtime.h"

namespace Pexa::Engine {

bool HasJava() { return IsRunning() && GetHost().Java() != nullptr; }

JavaBridge& Java() {
  if (!HasJava()) throw JavaError("there is no Java VM");
  return *GetHost().Java();
}

JavaObject CurrentActivity() {
  return JavaAs<JavaObject>(
      Java().GetStaticField(Settings().playerActivityClass, "currentActivity"));
}

}  // namespace Pexa::Engine
