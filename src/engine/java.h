// Calls into the app's Java side. Java answers through Engine::SendMessage. Any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"

namespace Pexa::Engine {

// There is no Java side, no such class or member, or Java threw.
class JavaError : public Error {
 public:
  using Error::Error;
};

// Keeps a Java object alive; only the bridge that made it knows what it points to.
using JavaObject = std::shared_ptr<void>;

// A Java String, which may be null.
using JavaString = std::optional<std::string>;

// std::monostate stands for void.
using JavaValue =
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, JavaString, JavaObject>;
using JavaArguments = std::vector<JavaValue>;

// A member is found by its name and by the types of its arguments. Class names are dotted:
// "android.util.Log". Every operation throws JavaError.
class JavaBridge {
 public:
  virtual ~JavaBridge() = default;

  virtual JavaValue Call(const JavaObject& object, std::string_view method,
                         const JavaArguments& arguments) = 0;
  virtual JavaValue CallStatic(std::string_view class_name, std::string_view method,
                               const JavaArguments& arguments) = 0;
  virtual JavaValue GetField(const JavaObject& object, std::string_view field) = 0;
  virtual JavaValue GetStaticField(std::string_view class_name, std::string_view field) = 0;

  // A thread is attached to the VM by this or by its first call, and detached when it ends.
  virtual void AttachThread() = 0;
};

// The host's bridge. Throws JavaError where there is no Java side.
JavaBridge& Java();
bool HasJava();

// The activity that the game runs in; see DeploymentSettings. Throws JavaError.
JavaObject CurrentActivity();

// A result as the type that the caller expects. Throws JavaError for another type.
template <class T>
T JavaAs(JavaValue value) {
  if (T* held = std::get_if<T>(&value)) return std::move(*held);
  throw JavaError("Java answered with a value of an unexpected type");
}

}  // namespace Pexa::Engine
