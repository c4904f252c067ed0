// The account module's view root, and its toast, loading and confirmation views. Each view is made
// from its template under the account canvas on first use and destroyed when it closes; at most
// one of a class lives at a time. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/resources.h"
#include "engine/run_state.h"
#include "engine/scene_object.h"
#include "engine/task.h"
#include "engine/view_template.h"
#include "engine/widgets.h"

namespace Pexa::QVSDKSpace {

class QVUI {
 public:
  static constexpr std::string_view kLandscapeCanvas = "QVSDK/Prefabs/QVCanvas";
  static constexpr std::string_view kPortraitCanvas = "QVSDK/Prefabs/QVPorCanvas";

  static QVUI& GetInstance();

  // Builds a new account canvas for the SDK's orientation, which survives scene loads, and makes
  // it the parent of the views made from now on.
  void init();
  // The current canvas; built first when there is none or it was destroyed.
  Engine::SceneObject& getCanvas();

  // The font of every text of the views made from now on, here and in the SDK's own views; null
  // leaves the templates' fonts.
  std::shared_ptr<Engine::Font> Font() const;
  void SetFont(std::shared_ptr<Engine::Font> font);

  // Makes the template under the canvas and adds a T, whose creation hook finds its children.
  // Throws what the engine throws for a template that is missing or wrong.
  template <class T>
  T& LoadView(std::string_view path, bool keep) {
    Engine::SceneObject& object = Engine::Instantiate(path, &getCanvas());
    T& view = object.Add<T>();
    Place(object, keep);
    return view;
  }

  // A bare object of that name with a T under the canvas.
  template <class T>
  T& CreateObject(std::string name, bool keep) {
    Engine::SceneObject& object = Engine::SceneObject::Create(std::move(name), &getCanvas());
    T& component = object.Add<T>();
    Place(object, keep);
    return component;
  }

  static void ShowLoading();
  static void Login();

 private:
  friend class Engine::PerRun<QVUI>;
  QVUI() = default;
  void Place(Engine::SceneObject& object, bool keep) const;

  Engine::Weak<Engine::SceneObject> parent;
};

// The base of a view with one live instance, made from T::kTemplate.
template <class T, class Base = Engine::Component>
class QVView : public Base {
 public:
  static T& GetInstance() {
    if (T* live = instance.Get()) return *live;
    T& made = QVUI::GetInstance().LoadView<T>(T::kTemplate, false);
    instance = made;
    return made;
  }
  // The live view, or null.
  static T* Live() { return instance.Get(); }
  // Destroys the live view, if any, and forgets it.
  static void remove() {
    if (T* live = instance.Get()) live->Engine::Component::Owner().Destroy();
    instance = {};
  }

 private:
  static inline Engine::Weak<T> instance;
};

class QVTips final : public QVView<QVTips> {
 public:
  static constexpr std::string_view kTemplate = "QVSDK/Prefabs/QV_Tips";
  using TipsCallback = std::function<void()>;

  // Shows the text and, `seconds` of game time later, closes the toast for good after calling the
  // pending callback once. A later tip replaces the text and the callback, and the first timer
  // still closes the toast.
  void showTips(std::string_view text, TipsCallback callback, double seconds);

  bool isShow = false;

 protected:
  void OnCreate() override;

 private:
  Engine::Task Close(double seconds);

  Engine::Text* content = nullptr;
  TipsCallback pending;
};

class QVLoading final : public QVView<QVLoading> {
 public:
  static constexpr std::string_view kTemplate = "QVSDK/Prefabs/QVLoading";
  static constexpr float kDegreesPerSecond = -200;

  // Shows the spinner, made when needed.
  static void show();
  // Hides and destroys it; nothing when none is up.
  static void hide();

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  Engine::SceneObject* image = nullptr;
};

class QVPaySecondConfirm final : public QVView<QVPaySecondConfirm> {
 public:
  static constexpr std::string_view kTemplate = "QVSDK/Prefabs/QVSecondConfirmView";
  using Callback = std::function<void()>;

  // Each button runs its callback, when set, and closes the dialog.
  void SetTips(std::string_view text, Callback onLeft, Callback onRight);

  Callback OnClickLeftBtn;
  Callback OnClickRightBtn;

 protected:
  void OnCreate() override;

 private:
  void Choose(const Callback& callback);

  Engine::Text* tips = nullptr;
  Engine::Button* cancel = nullptr;
  Engine::Button* confirm = nullptr;
};

}  // namespace Pexa::QVSDKSpace
