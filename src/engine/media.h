// Sound and video: the components that play them, and what a host supplies for that. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/delegate.h"
#include "engine/resources.h"
#include "engine/scene_object.h"

namespace Pexa::Engine {

// A WAV file.
class AudioClip : public Asset {
 public:
  // Throws FormatError when `wav` is none.
  AudioClip(std::string name, std::string wav);

  // In seconds.
  double Length() const { return length_; }

 private:
  double length_;
};

// One voice of the host's sound output. Destroying it stops the sound.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;

  // Plays from the start, in place of what was playing.
  virtual void Play(std::shared_ptr<const AudioClip> clip) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
};

class AudioSource : public Component {
 public:
  // Does nothing without a clip.
  void Play();
  void Stop() { output_->Stop(); }
  bool IsPlaying() const { return output_->IsPlaying(); }

  std::shared_ptr<const AudioClip> clip;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<AudioOutput> output_;
};

// A picture that a video is drawn into.
struct RenderTexture {
  int32_t width = 0;
  int32_t height = 0;
};

struct VideoEvent {
  enum class Kind { Prepared, ReachedEnd, Error };

  Kind kind;
  std::string error;
};

class VideoPlayer;

// The host's decoder for one player.
class VideoOutput {
 public:
  virtual ~VideoOutput() = default;

  // Starts opening the player's address. Ends in a Prepared or an Error event.
  virtual void Prepare(const VideoPlayer& player) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  // In seconds; known once it is prepared.
  virtual double Length() const = 0;
  // The oldest event that has not been taken.
  virtual std::optional<VideoEvent> TakeEvent() = 0;
};

// Raises its events in its per-frame update.
class VideoPlayer : public Component {
 public:
  void Prepare() { output_->Prepare(*this); }
  void Play() { output_->Play(); }
  void Pause() { output_->Pause(); }
  void Stop() { output_->Stop(); }
  bool IsPlaying() const { return output_->IsPlaying(); }
  double Length() const { return output_->Length(); }

  std::string url;
  bool play_on_awake = true;  // plays as soon as it is prepared
  bool is_looping = false;
  std::shared_ptr<RenderTexture> target_texture;

  Event<> on_prepared;
  Event<> on_reached_end;
  Event<const std::string&> on_error;

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<VideoOutput> output_;
};

}  // namespace Pexa::Engine
