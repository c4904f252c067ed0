// The platform objects of a mini-game host, built once per run of the engine by one factory: the
// proxy, the preferences store, the touch adapters, the video adapter and the advertising
// parameters. A host installs its own IFactory before the first use; otherwise DefaultFactory
// builds the native build's objects. Everything lives until the engine ends. Main thread.
#pragma once

#include <functional>
#include <memory>

#include "base/delegate.h"
#include "minigame/adv_prama.h"
#include "minigame/player_prefs.h"
#include "minigame/touch_adapters.h"
#include "minigame/video_adapter.h"
#include "minigame/webgl_proxy.h"

namespace Pexa::WebGLAdapter {

// A host's builder of its platform objects. Any of them may be null where the host has none.
class IFactory {
 public:
  virtual ~IFactory() = default;

  virtual std::shared_ptr<WebGLProxy> CreateWebGLProxy() = 0;
  virtual std::shared_ptr<PlayerPrefsProxy> CreatePlayerPrefsProxy() = 0;
  virtual std::shared_ptr<ITouchListHandler> CreateTouchListAdapter() = 0;
  virtual std::shared_ptr<ITouchHandler> CreateSDKTouchAdapter() = 0;
  virtual void CreateUITouchAdapter() = 0;
  virtual void CreateInputfield() = 0;
  virtual std::shared_ptr<AdapterVideo> CreateVideoAdapter() = 0;
  virtual std::shared_ptr<DefaultAdvPrama> CreateAdvPrama() = 0;
};

// The native build's objects, each made on its first request and handed out again after.
class DefaultFactory : public IFactory {
 public:
  // A DefaultWebGLProxy.
  std::shared_ptr<WebGLProxy> CreateWebGLProxy() override;
  // A DefaultPlayerPrefs.
  std::shared_ptr<PlayerPrefsProxy> CreatePlayerPrefsProxy() override;
  // A DefaultTouchList.
  std::shared_ptr<ITouchListHandler> CreateTouchListAdapter() override;
  // A DefaultSDKTouch.
  std::shared_ptr<ITouchHandler> CreateSDKTouchAdapter() override;
  // These two make nothing.
  void CreateUITouchAdapter() override {}
  void CreateInputfield() override {}
  // A DefaultVideoPlayer.
  std::shared_ptr<AdapterVideo> CreateVideoAdapter() override;
  // An empty DefaultAdvPrama.
  std::shared_ptr<DefaultAdvPrama> CreateAdvPrama() override;

 private:
  std::shared_ptr<PlayerPrefsProxy> playerPrefsProxy_;
  std::shared_ptr<ITouchListHandler> touchListHandler_;
  std::shared_ptr<ITouchHandler> sdkTouchHandler_;
  std::shared_ptr<WebGLProxy> wxAdapter_;
  std::shared_ptr<AdapterVideo> videoAdapter_;
  std::shared_ptr<DefaultAdvPrama> defaultAdvPrama_;
};

class WebGLPlatformFactory {
 public:
  // Gives the host's factory for the first GetInstance of this run of the engine to build with.
  // Throws StateError once the factory is built, and ArgumentError for null.
  static void InstallFactory(std::unique_ptr<IFactory> factory);

  // Builds the platform objects on the first call of a run: the store, the touch list, the proxy,
  // the input field, the video adapter and the UI touch adapter, in that order; then it gives the
  // touch list the proxy, when the list is also an ITouchHandler.
  static WebGLPlatformFactory& GetInstance();

  // Answers with the host's launch query as {"queryStr": q}, with "from" added when q is a JSON
  // object holding it; or the empty text when q is empty, as it always is in the native build.
  // Throws StateError when the host's factory gave no proxy.
  void Init(std::function<void(const std::string&)> callback);

  // Null where the host's factory gave none.
  WebGLProxy* GetProxy() const { return platformProxy_.get(); }
  PlayerPrefsProxy* MPlayerPrefsProxy() const { return playerPrefsProxy_.get(); }
  ITouchListHandler* GetTouchHandler() const { return touchListHandler_.get(); }
  // Always null: the factory makes no SDK touch adapter of its own.
  ITouchHandler* GetSDKTouchHandler() const { return sdkTouchHandler_.get(); }
  AdapterVideo* VideoAdapter() const { return videoAdapter_.get(); }

  // Whether a host's factory is installed. Runs `yes` when it is and `no` otherwise, when given.
  bool IsMiniGame(const Action& yes, const Action& no) const;

  std::shared_ptr<DefaultAdvPrama> GetAdvPrama() { return iFactory_->CreateAdvPrama(); }

 private:
  explicit WebGLPlatformFactory(std::unique_ptr<IFactory> factory);

  std::unique_ptr<IFactory> iFactory_;
  std::shared_ptr<PlayerPrefsProxy> playerPrefsProxy_;
  std::shared_ptr<ITouchListHandler> touchListHandler_;
  std::shared_ptr<WebGLProxy> platformProxy_;
  std::shared_ptr<AdapterVideo> videoAdapter_;
  std::shared_ptr<ITouchHandler> sdkTouchHandler_;
};

// Hides the host's loading page through a host's proxy; does nothing in the native build.
void WeChatWASM_HideLoadingPage();

}  // namespace Pexa::WebGLAdapter
