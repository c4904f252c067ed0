/*
 * Decodes a whole WAV clip and hands its samples to SDL's queue, so no callback runs. Play decodes
 * first, notes when the clip will end, opens a device if there is none or the format differs, then
 * replaces what was queued. Stop pauses and empties the device but keeps it open for the next
 * clip.
 */
#include "desktop/audio.h"

#include "desktop/sdl.h"
#include "engine/clock.h"
#include "engine/console.h"

namespace Pexa::Desktop {
namespace {

// The samples of a WAV file, as SDL decodes them.
class Sound {
 public:
  explicit Sound(const Engine::AudioClip& clip) {
    const std::string& wav = clip.Data();
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // The size goes to SDL as an int, so a longer clip is refused before the cast. The 1 has SDL
    // close the reader itself, also when decoding fails.
    if (wav.size() > INT32_MAX ||
        !SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &spec_,
                        &samples, &length)) {
      throw FormatError("cannot play the sound {}: {}", clip.Name(), SDL_GetError());
    }
    samples_.reset(samples);
    length_ = length;
  }

  const SDL_AudioSpec& AudioFormat() const { return spec_; }
  const Uint8* Samples() const { return samples_.get(); }
  Uint32 Length() const { return length_; }

 private:
  SDL_AudioSpec spec_{};
  CHandle<Uint8, SDL_FreeWAV> samples_;
  Uint32 length_ = 0;
};

bool SameFormat(const SDL_AudioSpec& a, const SDL_AudioSpec& b) {
  return a.freq == b.freq && a.format == b.format && a.channels == b.channels;
}

class SdlVoice final : public Engine::AudioOutput {
 public:
  SdlVoice() = default;
  SdlVoice(const SdlVoice&) = delete;
  SdlVoice& operator=(const SdlVoice&) = delete;
  ~SdlVoice() override { Close(); }

  void Play(std::shared_ptr<const Engine::AudioClip> clip) override {
    const Sound sound(*clip);
    // Set before the device is tried, so that IsPlaying holds for the clip's length even when no
    // device opens. A clip that cannot be decoded has thrown by now and leaves the earlier one
    // untouched.
    end_ = Engine::RealTime() + clip->Length();
    if (!device_ || !SameFormat(spec_, sound.AudioFormat())) Open(sound.AudioFormat());
    if (!device_) return;
    // Without this the new clip would wait behind the rest of the last one.
    SDL_ClearQueuedAudio(device_);
    if (SDL_QueueAudio(device_, sound.Samples(), sound.Length()) != 0) {
      throw SdlError(fmt::format("cannot play the sound {}", clip->Name()));
    }
    // SDL opens a device paused, and Stop pauses it too.
    SDL_PauseAudioDevice(device_, 0);
  }

  void Stop() override {
    if (device_) {
      SDL_PauseAudioDevice(device_, 1);
      SDL_ClearQueuedAudio(device_);
    }
    end_ = 0;
  }

  // By the clock, as the sound lasts, rather than by how far the device has got, so that a
  // device that lags does not keep it playing.
  bool IsPlaying() const override { return Engine::RealTime() < end_; }

 private:
  void Open(const SDL_AudioSpec& format) {
    Close();
    SDL_AudioSpec wanted = format;
    wanted.samples = 2048;
    wanted.callback = nullptr;
    // SDL converts to what the hardware takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    spec_ = format;
    if (!device_ && !warned_) {
      warned_ = true;
      Engine::Console::Warning(
          fmt::format("no sound device, so sounds stay silent: {}", SDL_GetError()));
    }
  }

  void Close() {
    // The id becomes 0 first, so a second Close, as from the destructor, does nothing.
    if (device_) SDL_CloseAudioDevice(std::exchange(device_, 0));
  }

  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec spec_{};
  double end_ = 0;
  bool warned_ = false;
};

}  // namespace

std::unique_ptr<Engine::AudioOutput> CreateSdlVoice() { return std::make_unique<SdlVoice>(); }

}  // namespace Pexa::Desktop
