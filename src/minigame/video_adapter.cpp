#include "minigame/video_adapter.h"

#include "base/error.h"
#include "engine/console.h"

namespace Pexa::WebGLAdapter {

DefaultVideoPlayer::DefaultVideoPlayer()
    : prepared_([this] { OnPrepared(); }),
      reachedEnd_([this] { CallIfSet(OnEndCallBack); }),
      // The player's error text is not passed on.
      error_([this](const std::string&) { CallIfSet(OnErrorCallBack); }) {}

DefaultVideoPlayer::~DefaultVideoPlayer() { Unsubscribe(); }

bool DefaultVideoPlayer::IsPlaying() const {
  const Engine::VideoPlayer* player = curVideo_.Get();
  return player && player->IsPlaying();
}

void DefaultVideoPlayer::OnAwake(Engine::SceneObject& gameObject) {
  Engine::VideoPlayer* player = gameObject.Get<Engine::VideoPlayer>();
  curVideo_ = player ? player : &gameObject.Add<Engine::VideoPlayer>();
}

void DefaultVideoPlayer::Init() {
  Engine::VideoPlayer* player = curVideo_.Get();
  if (!player) throw StateError("no video player to play on: OnAwake binds one");
  player->url = VideoURL;
  player->play_on_awake = false;
  player->target_texture = ExternalRTFunc ? ExternalRTFunc() : nullptr;
  if (!player->target_texture) Engine::Console::Error("渲染出错 targetTexture is null");
  if (subscribed_.Get() != player) Subscribe(*player);
  player->is_looping = false;
  player->Prepare();
}

void DefaultVideoPlayer::Subscribe(Engine::VideoPlayer& player) {
  // The handlers follow the bound player, so an earlier one can no longer report as this video.
  Unsubscribe();
  player.on_prepared.Add(prepared_);
  player.on_reached_end.Add(reachedEnd_);
  player.on_error.Add(error_);
  subscribed_ = player;
}

void DefaultVideoPlayer::Unsubscribe() {
  Engine::VideoPlayer* player = subscribed_.Get();
  if (!player) return;
  player->on_prepared.Remove(prepared_);
  player->on_reached_end.Remove(reachedEnd_);
  player->on_error.Remove(error_);
  subscribed_ = {};
}

void DefaultVideoPlayer::OnPrepared() {
  Engine::VideoPlayer* player = subscribed_.Get();
  if (!player) return;
  CallIfSet(SetPlayEndTimer, static_cast<float>(player->Length()));
  player->Play();
  CallIfSet(OnPlayCallBack);
}

void DefaultVideoPlayer::PauseCurVideo() {
  Engine::VideoPlayer* player = curVideo_.Get();
  if (player && player->IsPlaying()) player->Pause();
}

void DefaultVideoPlayer::ContinueCurVideo() {
  Engine::VideoPlayer* player = curVideo_.Get();
  if (player && !player->IsPlaying()) player->Play();
}

void DefaultVideoPlayer::StopCurVideo() {
  if (Engine::VideoPlayer* player = curVideo_.Get()) player->Stop();
}

void DefaultVideoPlayer::PrePlayVideo(const std::string& tempUrl, UrlMapper,
                                      UrlMapper commonGetViedoURL, Action onPlay, Action onEnd,
                                      Action onError) {
  VideoURL = commonGetViedoURL ? commonGetViedoURL(tempUrl) : std::string();
  OnPlayCallBack = std::move(onPlay);
  OnEndCallBack = std::move(onEnd);
  OnErrorCallBack = std::move(onError);
}

}  // namespace Pexa::WebGLAdapter
