/*
 * Builds a Java String[] and sets a public field by calling Java's reflection classes through the
 * bridge, one Java call per step.
 */
#include "sdk/ui/java_reflection.h"

#include "sdk/core/activity_call.h"

namespace Pexa::PexaSpace::JavaReflection {

using Engine::JavaAs;
using Engine::JavaObject;

JavaObject StringArray(std::span<const std::string> texts) {
  Engine::JavaBridge& java = Engine::Java();
  const auto string_class = JavaAs<JavaObject>(
      java.CallStatic("java.lang.Class", "forName", {JavaText("java.lang.String")}));
  const auto array =
      JavaAs<JavaObject>(java.CallStatic("java.lang.reflect.Array", "newInstance",
                                         {string_class, static_cast<int32_t>(texts.size())}));
  // newInstance leaves each element null, so all are filled here; an empty span gives an array of
  // length zero.
  for (size_t i = 0; i < texts.size(); ++i) {
    java.CallStatic("java.lang.reflect.Array", "set",
                    {array, static_cast<int32_t>(i), JavaText(texts[i])});
  }
  return array;
}

void SetField(const JavaObject& object, std::string_view field, const Engine::JavaValue& value) {
  Engine::JavaBridge& java = Engine::Java();
  const auto type = JavaAs<JavaObject>(java.Call(object, "getClass", {}));
  // getField finds public fields only, inherited ones included; another name raises
  // NoSuchFieldException in Java.
  const auto member = JavaAs<JavaObject>(java.Call(type, "getField", {JavaText(field)}));
  java.Call(member, "set", {object, value});
}

}  // namespace Pexa::PexaSpace::JavaReflection
