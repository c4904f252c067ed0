// The real time since start, in seconds, as the game last gave it to the connection manager's
// per-frame update. The server clock (TimeKit) reads it; the connection manager sets it and
// exposes the same value. 0 until the first update. Any thread.
#pragma once

#include <atomic>

#include "engine/run_state.h"

namespace Pexa::QuolvanCore {

namespace Detail {
inline std::atomic<float> realtime_since_startup{0};
inline const Engine::RestoredAtEnd kept{realtime_since_startup};
}  // namespace Detail

inline float RealtimeSinceStartup() { return Detail::realtime_since_startup.load(); }
inline void SetRealtimeSinceStartup(float seconds) { Detail::realtime_since_startup = seconds; }

}  // namespace Pexa::QuolvanCore
