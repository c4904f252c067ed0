/*
 * Measures a clip's length from its WAV chunks, and joins the sound and video components to
 * outputs that the host makes in OnCreate. Playing needs that output, while each OnDestroy allows
 * for having none. Video events are polled from OnUpdate and passed on to the handlers.
 */
#include "engine/media.h"

#include <algorithm>

#include "engine/host.h"

namespace Pexa::Engine {
namespace {

uint32_t LittleEndian32(std::string_view bytes) {
  uint32_t value = 0;
  for (size_t i = 4; i-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes[i]);
  return value;
}

double WavLength(std::string_view wav) {
  constexpr size_t kFileHeader = 12;
  constexpr size_t kChunkHeader = 8;
  constexpr size_t kByteRateOffset = 8;
  if (wav.size() < kFileHeader || !wav.starts_with("RIFF") || wav.substr(8, 4) != "WAVE") {
    throw FormatError("not a WAV file");
  }
  uint32_t bytes_per_second = 0;
  for (wav.remove_prefix(kFileHeader); wav.size() >= kChunkHeader;) {
    // substr cuts a declared size that runs past the end to the bytes present, so a truncated file
    // counts only the sound it holds.
    const std::string_view chunk = wav.substr(kChunkHeader, LittleEndian32(wav.substr(4)));
    if (wav.starts_with("fmt ") && chunk.size() >= kByteRateOffset + 4) {
      bytes_per_second = LittleEndian32(chunk.substr(kByteRateOffset));
    } else if (wav.starts_with("data") && bytes_per_second > 0) {
      // For example, 176400 bytes at 88200 a second last 2.0 seconds. A data chunk ahead of the
      // format is passed over, as the rate is still 0.
      return static_cast<double>(chunk.size()) / bytes_per_second;
    }
    // Chunks are padded to even sizes: one of 5 bytes advances 8 + 5 + 1 = 14. The min covers a
    // missing last pad byte.
    wav.remove_prefix(std::min(wav.size(), kChunkHeader + chunk.size() + chunk.size() % 2));
  }
  throw FormatError("the WAV file holds no sound");
}

}  // namespace

AudioClip::AudioClip(std::string name, std::string wav)
    : Asset(std::move(name), std::move(wav)), length_(WavLength(Data())) {}

void AudioSource::Play() {
  if (clip) output_->Play(clip);
}

void AudioSource::OnCreate() { output_ = GetHost().CreateAudioOutput(); }

void AudioSource::OnDestroy() {
  if (output_) Stop();
}

void VideoPlayer::OnCreate() { output_ = GetHost().CreateVideoOutput(); }

void VideoPlayer::OnUpdate() {
  // One event a frame: a handler that prepares again after an error must not hold up the frame.
  const std::optional<VideoEvent> event = output_->TakeEvent();
  if (!event) return;
  switch (event->kind) {
    case VideoEvent::Kind::Prepared:
      // Playback starts before the handlers run, so a handler can still pause it.
      if (play_on_awake) Play();
      return on_prepared();
    case VideoEvent::Kind::ReachedEnd:
      return on_reached_end();
    case VideoEvent::Kind::Error:
      return on_error(event->error);
  }
}

void VideoPlayer::OnDestroy() {
  if (output_) Stop();
}

}  // namespace Pexa::Engine
