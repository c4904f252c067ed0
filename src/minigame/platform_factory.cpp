/*
 * Builds the platform objects of one engine run from a single IFactory. GetInstance takes the
 * installed factory, or a DefaultFactory when there is none, and the constructor asks it for the
 * objects and keeps them; later calls return the same instance. InstallFactory therefore has to
 * come before the first GetInstance, wherever that is made. Init turns the proxy's launch query
 * into JSON text for the game, and IsMiniGame tells a host from the native build by the type of
 * the factory.
 */
#include "minigame/platform_factory.h"

#include "base/error.h"
#include "base/json.h"
#include "engine/console.h"
#include "engine/run_state.h"

namespace Pexa::WebGLAdapter {
namespace {

// Hands out the one object of a kind, making it on the first request.
template <class Made, class Kind>
std::shared_ptr<Kind> Once(std::shared_ptr<Kind>& slot) {
  if (!slot) slot = std::make_shared<Made>();
  return slot;
}

// The host's factory until the platform objects are built from it, then those objects; both
// for one run of the engine.
struct Installation {
  // Emptied when built is filled, as the factory then belongs to the platform object.
  std::unique_ptr<IFactory> factory;
  std::unique_ptr<WebGLPlatformFactory> built;
};

Installation& GetInstallation() {
  static Engine::PerRun<Installation> installation;
  return *installation;
}

// The launch query as the game is told it.
std::string LaunchAnswer(const std::string& query) {
  if (query.empty()) return {};
  Json answer = Json::object();
  answer["queryStr"] = query;
  const std::optional<Json> parsed = TryParseJson(query);
  // The query {"from":"ad"} gives an answer with both "queryStr" and "from"; the query a=1 is no
  // JSON and gives {"queryStr":"a=1"} alone.
  if (parsed && parsed->is_object() && parsed->contains("from")) {
    answer["from"] = TextOf(parsed->at("from"));
  }
  return ToJsonText(answer);
}

}  // namespace

std::shared_ptr<WebGLProxy> DefaultFactory::CreateWebGLProxy() {
  return Once<DefaultWebGLProxy>(wxAdapter_);
}

std::shared_ptr<PlayerPrefsProxy> DefaultFactory::CreatePlayerPrefsProxy() {
  return Once<DefaultPlayerPrefs>(playerPrefsProxy_);
}

std::shared_ptr<ITouchListHandler> DefaultFactory::CreateTouchListAdapter() {
  return Once<DefaultTouchList>(touchListHandler_);
}

std::shared_ptr<ITouchHandler> DefaultFactory::CreateSDKTouchAdapter() {
  return Once<DefaultSDKTouch>(sdkTouchHandler_);
}

std::shared_ptr<AdapterVideo> DefaultFactory::CreateVideoAdapter() {
  return Once<DefaultVideoPlayer>(videoAdapter_);
}

std::shared_ptr<DefaultAdvPrama> DefaultFactory::CreateAdvPrama() {
  return Once<DefaultAdvPrama>(defaultAdvPrama_);
}

void WebGLPlatformFactory::InstallFactory(std::unique_ptr<IFactory> factory) {
  if (!factory) throw ArgumentError("no factory to install");
  Installation& installation = GetInstallation();
  // After the build nothing would read a new factory, so a late install is refused instead of
  // being ignored.
  if (installation.built) throw StateError("the platform objects are built already");
  installation.factory = std::move(factory);
}

WebGLPlatformFactory& WebGLPlatformFactory::GetInstance() {
  Installation& installation = GetInstallation();
  if (!installation.built) {
    std::unique_ptr<IFactory> factory =
        installation.factory ? std::move(installation.factory) : std::make_unique<DefaultFactory>();
    // The constructor is private, so std::make_unique could not call it.
    installation.built.reset(new WebGLPlatformFactory(std::move(factory)));
  }
  return *installation.built;
}

WebGLPlatformFactory::WebGLPlatformFactory(std::unique_ptr<IFactory> factory)
    : iFactory_(std::move(factory)) {
  playerPrefsProxy_ = iFactory_->CreatePlayerPrefsProxy();
  touchListHandler_ = iFactory_->CreateTouchListAdapter();
  platformProxy_ = iFactory_->CreateWebGLProxy();
  iFactory_->CreateInputfield();
  videoAdapter_ = iFactory_->CreateVideoAdapter();
  iFactory_->CreateUITouchAdapter();
  // Runs after platformProxy_ is set, since the list is given that proxy. The cast yields null for
  // a missing list as well as for one that is no ITouchHandler.
  if (auto* handler = dynamic_cast<ITouchHandler*>(touchListHandler_.get())) {
    handler->Init(platformProxy_);
  }
}

void WebGLPlatformFactory::Init(std::function<void(const std::string&)> callback) {
  if (!platformProxy_) throw StateError("the host's factory gave no platform proxy");
  // The callback moves into the listener, which may run after Init has returned.
  platformProxy_->Init([callback = std::move(callback)](const std::string& query) {
    Engine::Console::Log("GetLaunchOption: " + query);
    CallIfSet(callback, LaunchAnswer(query));
  });
}

bool WebGLPlatformFactory::IsMiniGame(const Action& yes, const Action& no) const {
  // A factory derived from DefaultFactory counts as the native build too, so a host's own must
  // implement IFactory without that base.
  const bool hosted = dynamic_cast<const DefaultFactory*>(iFactory_.get()) == nullptr;
  CallIfSet(hosted ? yes : no);
  return hosted;
}

void WeChatWASM_HideLoadingPage() {
  WebGLPlatformFactory& factory = WebGLPlatformFactory::GetInstance();
  if (WebGLProxy* proxy = factory.GetProxy(); proxy && factory.IsMiniGame({}, {})) {
    proxy->HideLoadingPage();
  }
}

}  // namespace Pexa::WebGLAdapter
