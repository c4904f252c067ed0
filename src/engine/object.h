// The root of scene objects, components and assets, and weak references to them. Main thread.
//
// A destroyed object is dead at once and freed at the end of the frame. So a plain reference is
// good for the rest of the current call, and whatever outlives the call holds a Weak.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace Pexa::Engine {

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  virtual const std::string& Name() const = 0;
  bool IsAlive() const { return alive_; }

 protected:
  Object() = default;
  void MarkDead() { alive_ = false; }

 private:
  bool alive_ = true;
};

// A reference that turns null when its object is destroyed.
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(T* object) : object_(object) {
    if (object) owner_ = object->weak_from_this();
  }
  Weak(T& object) : Weak(&object) {}

  T* Get() const {
    const std::shared_ptr<const Object> owner = owner_.lock();
    return owner && owner->IsAlive() ? object_ : nullptr;
  }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  T* object_ = nullptr;
  std::weak_ptr<const Object> owner_;
};

// A callback that does nothing once `owner` is destroyed, so `function` may capture it.
template <class Function>
auto WhileAlive(const Object& owner, Function function) {
  return [owner = Weak<const Object>(owner), function = std::move(function)]<class... Args>(
             Args&&... args) -> std::void_t<std::invoke_result_t<const Function&, Args...>> {
    if (owner) function(std::forward<Args>(args)...);
  };
}

}  // namespace Pexa::Engine
