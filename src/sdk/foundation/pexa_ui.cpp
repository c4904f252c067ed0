#include "sdk/foundation/pexa_ui.h"

#include "base/type.h"
#include "sdk/foundation/log.h"
#include "sdk/foundation/sdk_context.h"

namespace Pexa::PexaSpace {
namespace {

constexpr int32_t kSortingOrder = 20;
constexpr Engine::Vector2 kLandscape{1280, 720};
constexpr Engine::Vector2 kPortrait{720, 1280};

}  // namespace

namespace Detail {

void LogMissingPath(const std::type_info& type) {
  Log::e("{} this Class is not config res path", Demangled(type.name()));
}

void LogMissingType(const std::type_info& type) {
  Log::e("{} this Class is not config res type", Demangled(type.name()));
}

}  // namespace Detail

PexaUI& PexaUI::GetInstance() {
  static Engine::PerRun<PexaUI> instance;
  instance->GetRootCanvas();
  return *instance;
}

Engine::SceneObject& PexaUI::GetRootCanvas() {
  if (Engine::SceneObject* canvas = rootCanvas_.Get()) return *canvas;
  return CreateRootCanvas();
}

Engine::SceneObject& PexaUI::CreateRootCanvas() {
  Engine::SceneObject& canvas = Engine::SceneObject::Create(std::string(ROOT_CANVAS_NAME));
  canvas.KeepAcrossScenes();
  canvas.local.position = {};
  canvas.local.scale = {1, 1, 1};
  canvas.Add<Engine::Canvas>().sorting_order = kSortingOrder;
  canvas.Add<Engine::CanvasScaler>().reference_resolution =
      CurrentSdkContext()->IsLandscape() ? kLandscape : kPortrait;
  canvas.Add<Engine::GraphicRaycaster>();
  rootCanvas_ = canvas;
  return canvas;
}

void PexaUI::ApplyFont(const Engine::SceneObject& object) const {
  if (!font_) return;
  for (Engine::Text* text : object.GetAllActive<Engine::Text>()) text->style.font = font_;
  for (Engine::InputField* field : object.GetAllActive<Engine::InputField>()) {
    field->style.font = font_;
  }
  for (Engine::Dropdown* dropdown : object.GetAllActive<Engine::Dropdown>()) {
    dropdown->style.font = font_;
  }
}

}  // namespace Pexa::PexaSpace
