/*
 * Downloads a clip on demand and plays it through the object's audio source. StartAudio plays at
 * once when IsLoaded is set and otherwise starts Fetch, which stores the clip, sets IsLoaded and
 * plays.
 */
#include "sdk/ui/pexa_audio_player.h"

#include <exception>

#include "base/delegate.h"
#include "engine/web_request.h"
#include "sdk/foundation/log.h"

namespace Pexa::PexaSpace {

void PexaAudioPlayer::OnCreate() {
  audioSource = &Owner().Add<Engine::AudioSource>();
  IsStop = false;
  IsLoaded = false;
}

void PexaAudioPlayer::StartAudio(std::string_view url, OnPlay onPlay) {
  Log::i("准备播放...");
  if (IsLoaded) {
    Play(onPlay);
  } else {
    StartTask(Fetch(std::string(url), std::move(onPlay)));
  }
}

void PexaAudioPlayer::Play(const OnPlay& onPlay) {
  audioSource->Play();
  CallIfSet(onPlay);
}

// Takes its arguments by value, because the coroutine outlives the StartAudio call that passed
// them.
Engine::Task PexaAudioPlayer::Fetch(std::string url, OnPlay onPlay) {
  Log::i("加载音频资源...");
  std::shared_ptr<const Engine::AudioClip> clip;
  std::string error;
  try {
    Engine::HttpRequest get;
    get.url = url;
    Engine::WebRequest request(std::move(get));
    const Engine::WebResponse response = co_await request;
    if (response.Succeeded()) {
      clip = std::make_shared<const Engine::AudioClip>(url, response.body);
    } else {
      error = response.error;
    }
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  if (!clip) {
    Log::w("Load Audio Error: {}", error);
    co_return;
  }
  audioSource->clip = std::move(clip);
  IsLoaded = true;
  // When two downloads overlap, the second to finish replaces the clip but starts nothing while
  // the first plays, or if StopAudio has just ended it.
  if (!IsStop && !audioSource->IsPlaying()) Play(onPlay);
  IsStop = false;
}

void PexaAudioPlayer::StopAudio(OnStop onStop) {
  if (!IsLoaded || !audioSource->IsPlaying()) return;
  Log::i("停止播放...");
  IsStop = true;
  audioSource->Stop();
  CallIfSet(onStop);
}

}  // namespace Pexa::PexaSpace
