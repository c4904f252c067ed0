// Sound through SDL: each voice has a device of its own, opened for the format of the clip it
// plays, and SDL mixes them. Main thread.
#pragma once

#include <memory>

#include "engine/media.h"

namespace Pexa::Desktop {

// A voice that opens its device on the first clip. Play throws FormatError for a clip that SDL
// cannot decode. Without a device it warns once and stays silent, but plays for as long as each
// clip lasts. SDL's audio must stay started while the voice lives.
std::unique_ptr<Engine::AudioOutput> CreateSdlVoice();

}  // namespace Pexa::Desktop
