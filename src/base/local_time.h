// The calendar time of a moment in the time zone the process runs in. Any thread.
#pragma once

#include <chrono>
#include <ctime>

namespace Pexa {

// The local date and time of `time`, with the zone's offset from UTC in tm_gmtoff.
std::tm LocalCalendar(std::chrono::system_clock::time_point time);

}  // namespace Pexa
