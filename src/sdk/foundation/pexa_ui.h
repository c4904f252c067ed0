// The SDK's view root and the singleton base of its views and service objects. A class declares
// how its object is made, and its first Instance makes it under the SDK's own overlay canvas:
//
//   class PexaNetwork : public PexaSingleUI<PexaNetwork> {
//    public:
//     static constexpr PexaResTypeAttr ResType{PexaResType::NewObject};
//     static constexpr PexaResPathAttr ResPath{"pexa_network"};
//   };
//
// Main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/resources.h"
#include "engine/run_state.h"
#include "engine/scene_object.h"
#include "engine/view_template.h"
#include "engine/widgets.h"

namespace Pexa::PexaSpace {

enum class PexaResType {
  Template = 0,   // a view template, loaded by its resource path
  NewObject = 1,  // a new empty object of that name
};

// The two class attributes. A derived class inherits them.
struct PexaResPathAttr {
  std::string_view Path;
};
struct PexaResTypeAttr {
  PexaResType Type;
};

namespace Detail {

// Log the error that a class lacks an attribute.
void LogMissingPath(const std::type_info& type);
void LogMissingType(const std::type_info& type);

}  // namespace Detail

class PexaUI {
 public:
  static constexpr std::string_view ROOT_CANVAS_NAME = "PexaUICanvas";

  // The view root; the first call builds the root canvas.
  static PexaUI& GetInstance();

  // The object that every SDK view lies under. It survives scene loads; should it be destroyed all
  // the same, the next call builds it again.
  Engine::SceneObject& GetRootCanvas();

  // Makes T's object as T's attributes say, and returns its T. Throws what the engine throws for a
  // template that is missing or wrong.
  template <class T>
  T& Init() {
    const std::string path = GetResPath<T>();
    if (GetResType<T>() == PexaResType::NewObject) return InitNewObject<T>(path, false);
    return InitTemplate<T>(path, false);
  }

  template <class T>
  T& InitNewObject(const std::string& path, bool dontDestroy) {
    Engine::SceneObject& object = Engine::SceneObject::Create(path);
    if (dontDestroy) object.KeepAcrossScenes();
    T& component = object.Add<T>();
    return Place(object, component);
  }

  template <class T>
  T& InitTemplate(const std::string& path, bool dontDestroy) {
    Engine::SceneObject& object = Engine::Instantiate(path);
    if (dontDestroy) object.KeepAcrossScenes();
    T& component = object.Add<T>();
    return Place(object, component);
  }

  // T's path, or the empty text with an error log.
  template <class T>
  static std::string GetResPath() {
    if constexpr (requires { T::ResPath.Path; }) {
      return std::string(T::ResPath.Path);
    } else {
      Detail::LogMissingPath(typeid(T));
      return {};
    }
  }

  // T's kind, or Template with an error log.
  template <class T>
  static PexaResType GetResType() {
    if constexpr (requires { T::ResType.Type; }) {
      return T::ResType.Type;
    } else {
      Detail::LogMissingType(typeid(T));
      return PexaResType::Template;
    }
  }

  // The font of the texts of every object made from now on; null leaves their own.
  const std::shared_ptr<Engine::Font>& Font() const { return font_; }
  void SetFont(std::shared_ptr<Engine::Font> font) { font_ = std::move(font); }

 private:
  friend class Engine::PerRun<PexaUI>;
  PexaUI() = default;

  Engine::SceneObject& CreateRootCanvas();

  template <class T>
  T& Place(Engine::SceneObject& object, T& component) {
    // The creation hook may have destroyed a second object of a singleton class.
    if (object.IsAlive()) {
      object.SetParent(&GetRootCanvas());
      object.local.position = {};
      object.local.scale = {1, 1, 1};
      ApplyFont(object);
    }
    return component;
  }

  void ApplyFont(const Engine::SceneObject& object) const;

  Engine::Weak<Engine::SceneObject> rootCanvas_;
  std::shared_ptr<Engine::Font> font_;
};

// The base of a class that has one live object at a time.
template <class T>
class PexaSingleUI : public Engine::Component {
 public:
  // The live T, made first when there is none or it was destroyed.
  static T& Instance() {
    if (T* live = m_instance.Get()) return *live;
    T& made = PexaUI::GetInstance().Init<T>();
    m_instance = &made;
    return made;
  }

  // Forgets the singleton and destroys its object at once.
  void DestroySelf() {
    if (m_instance.Get() == this) m_instance = {};
    Owner().Destroy();
  }

  // Gives an image the sprite at a resource path; nothing without an image or such a sprite.
  static void ChangeImageAtPath(Engine::Image* image, std::string_view path) {
    if (!image) return;
    if (std::shared_ptr<Engine::Sprite> sprite = Engine::Resources().LoadSprite(path)) {
      image->sprite = std::move(sprite);
    }
  }

 protected:
  virtual void Startup() {}

  // Runs once, when the first object of the class is made.
  virtual void InitData() {}

  // A class that replaces this hook does not run these steps.
  void OnCreate() override {
    T* live = m_instance.Get();
    if (!live) {
      m_instance = static_cast<T*>(this);
      Owner().KeepAcrossScenes();
      InitData();
    } else if (live != this) {
      Owner().Destroy();
    }
  }

 private:
  static inline Engine::Weak<T> m_instance;
};

namespace PexaUtils {

// Every active T on the component's object and under it, parents before children.
template <class T>
std::vector<T*> FindAllInputField(const Engine::Component& component) {
  return component.Owner().GetAllActive<T>();
}

}  // namespace PexaUtils

}  // namespace Pexa::PexaSpace
