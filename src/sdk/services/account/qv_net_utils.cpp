#include "sdk/services/account/qv_net_utils.h"

#include <exception>
#include <utility>

#include "base/delegate.h"
#include "engine/console.h"
#include "engine/web_request.h"

namespace Pexa::QVSDKSpace {
namespace {

std::string_view WithoutQuery(std::string_view url) { return url.substr(0, url.find('?')); }

}  // namespace

QVNetComponent& QVNetComponent::Instance() {
  static Engine::Weak<QVNetComponent> live;
  if (QVNetComponent* component = live.Get()) return *component;
  Engine::SceneObject& object = Engine::SceneObject::Create(std::string(kObjectName));
  object.KeepAcrossScenes();
  QVNetComponent& made = object.Add<QVNetComponent>();
  live = made;
  return made;
}

Engine::Task QVNetComponent::Get(std::string url, QVNetUtils::OnNetSuccess onNetSuccess,
                                 QVNetUtils::OnNetError onNetError) {
  Engine::WebRequest request(
      Engine::HttpRequest{.url = std::move(url), .timeout = QVNetUtils::kTimeout});
  const Engine::WebResponse response = co_await request;
  if (response.Succeeded()) {
    CallIfSet(onNetSuccess, response.body);
  } else {
    Engine::Console::Log(fmt::format("QV request failed: {}", response.error));
    CallIfSet(onNetError, response.error);
  }
}

void QVNetUtils::doGET(std::string_view url, OnNetSuccess onNetSuccess, OnNetError onNetError) {
  Engine::Console::Log(fmt::format("QV request: {}", WithoutQuery(url)));
  try {
    QVNetComponent& component = QVNetComponent::Instance();
    component.StartTask(component.Get(std::string(url), onNetSuccess, onNetError));
  } catch (const std::exception& error) {
    Engine::Console::Error(fmt::format("QV request not sent: {}", error.what()));
    CallIfSet(onNetError, std::string(error.what()));
  }
}

}  // namespace Pexa::QVSDKSpace
