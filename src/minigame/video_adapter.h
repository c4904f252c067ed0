// The video adapter: plays one clip at a time into a render texture on an engine video player,
// and reports play, end and error. A host may bring its own; DefaultVideoPlayer serves the native
// build and any host whose engine decodes video. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/delegate.h"
#include "engine/media.h"
#include "engine/object.h"
#include "engine/scene_object.h"

namespace Pexa::WebGLAdapter {

using UrlMapper = std::function<std::string(const std::string&)>;

class AdapterVideo {
 public:
  virtual ~AdapterVideo() = default;

  virtual bool IsPlaying() const = 0;

  std::string VideoURL;
  Action OnPlayCallBack;
  Action OnEndCallBack;
  Action OnErrorCallBack;
  // Told the clip's length in seconds once it is prepared.
  std::function<void(float)> SetPlayEndTimer;
  // Gives the texture to draw into.
  std::function<std::shared_ptr<Engine::RenderTexture>()> ExternalRTFunc;

  // Binds the adapter to the video player of this object, which it adds when there is none.
  virtual void OnAwake(Engine::SceneObject& gameObject) = 0;
  virtual void Init() = 0;
  virtual void PlayVideo() = 0;
  virtual void ClearData() = 0;
  virtual void PauseCurVideo() = 0;
  virtual void ContinueCurVideo() = 0;
  virtual void StopCurVideo() = 0;
  // Sets the address from `commonGetViedoURL` and keeps the callbacks for the next PlayVideo.
  virtual void PrePlayVideo(const std::string& tempUrl, UrlMapper minigameGetViedoURL,
                            UrlMapper commonGetViedoURL, Action onPlay, Action onEnd,
                            Action onError) = 0;
};

class DefaultVideoPlayer : public AdapterVideo {
 public:
  DefaultVideoPlayer();
  // Unsubscribes from a player that is still alive.
  ~DefaultVideoPlayer() override;
  DefaultVideoPlayer(const DefaultVideoPlayer&) = delete;
  DefaultVideoPlayer& operator=(const DefaultVideoPlayer&) = delete;

  // False without a player.
  bool IsPlaying() const override;

  void OnAwake(Engine::SceneObject& gameObject) override;
  // Points the player at VideoURL and ExternalRTFunc's texture, and starts preparing. Once
  // prepared it tells SetPlayEndTimer the length, plays and calls OnPlayCallBack; the end of the
  // clip calls OnEndCallBack, an error OnErrorCallBack; each only when set. The handlers are
  // subscribed once per player. A missing texture is logged and the clip plays anyway. Throws
  // StateError when OnAwake has not bound a player that is still alive.
  void Init() override;
  void PlayVideo() override { Init(); }
  void ClearData() override {}
  // Each does nothing without a player.
  void PauseCurVideo() override;
  void ContinueCurVideo() override;
  void StopCurVideo() override;
  // Does not use `minigameGetViedoURL`; without `commonGetViedoURL` the address is empty.
  void PrePlayVideo(const std::string& tempUrl, UrlMapper minigameGetViedoURL,
                    UrlMapper commonGetViedoURL, Action onPlay, Action onEnd,
                    Action onError) override;

 private:
  void Subscribe(Engine::VideoPlayer& player);
  void Unsubscribe();
  void OnPrepared();

  Engine::Weak<Engine::VideoPlayer> curVideo_;
  Engine::Weak<Engine::VideoPlayer> subscribed_;
  Delegate<void()> prepared_;
  Delegate<void()> reachedEnd_;
  Delegate<void(const std::string&)> error_;
};

// The Alipay host's player, for its factory to build. It does what the default one does.
class AliPayVideoPlayer final : public DefaultVideoPlayer {};

}  // namespace Pexa::WebGLAdapter
