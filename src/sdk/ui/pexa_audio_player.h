// Plays one voice clip, downloaded as WAV from an address on first use. It keeps that clip: once
// one has loaded, every StartAudio plays it again, whatever address it is given. Made once and
// kept for the process. Main thread; the download runs in the object's per-frame task.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/media.h"
#include "engine/task.h"
#include "sdk/foundation/pexa_ui.h"

namespace Pexa::PexaSpace {

class PexaAudioPlayer : public PexaSingleUI<PexaAudioPlayer> {
 public:
  static constexpr PexaResTypeAttr ResType{PexaResType::NewObject};
  static constexpr PexaResPathAttr ResPath{"pexa_audio_layer"};

  using OnPlay = std::function<void()>;
  using OnStop = std::function<void()>;

  // Plays the loaded clip and runs onPlay, or first downloads it. Each call before a clip has
  // loaded starts a download of its own; the first to load plays and runs its onPlay, unless
  // StopAudio came before it. A failed download is logged as a warning and runs nothing.
  void StartAudio(std::string_view url, OnPlay onPlay);
  // Stops a clip that is playing and runs onStop; does nothing otherwise.
  void StopAudio(OnStop onStop);

 protected:
  // Gives the object its audio source; the singleton base's steps do not run.
  void OnCreate() override;

 private:
  Engine::Task Fetch(std::string url, OnPlay onPlay);
  void Play(const OnPlay& onPlay);

  Engine::AudioSource* audioSource = nullptr;
  bool IsLoaded = false;
  bool IsStop = false;
};

}  // namespace Pexa::PexaSpace
