// Time as the frame loop sees it, in seconds since the Runtime started.
#pragma once

#include <chrono>
#include <cstdint>

namespace Pexa::Engine {

// The game time between two fixed steps.
inline constexpr double kFixedStep = 0.02;

// The most real time that one frame counts, so that a long pause is not caught up on.
inline constexpr double kMaxFrameTime = 1.0 / 3;

// The host's clock at this moment. Any thread.
double RealTime();

// The date and time of day, from the host while a Runtime exists and from the system otherwise.
// Any thread.
std::chrono::system_clock::time_point WallClock();

// Game time at the start of this frame: the sum of all DeltaTime. Any thread.
double Time();

// The number of the current frame; 0 before the first. Any thread.
int64_t FrameCount();

// The game time that the last frame took: its real time multiplied by TimeScale. Main thread.
float DeltaTime();

// 0 pauses game time and the fixed steps. Main thread.
float TimeScale();
void SetTimeScale(float scale);

}  // namespace Pexa::Engine
