// The device clock, the server clock and its dates. Dates are wall-clock values of the UTC+8
// zone: a Unix time added to TimeKit::initTime (1970-01-01 08:00:00) gives that zone's clock.
// Any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/run_state.h"

namespace Pexa::QuolvanCore {

// A wall-clock date and time without a zone, in 100 ns ticks since 0001-01-01 00:00:00 of the
// Gregorian calendar.
struct DateTime {
  // The last tick of 9999-12-31.
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;

  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 1000 * TicksPerMillisecond;

  // Throws ArgumentError for a date outside the calendar or a time outside the day.
  static DateTime FromParts(int32_t year, int32_t month, int32_t day, int32_t hour = 0,
                            int32_t minute = 0, int32_t second = 0);

  int32_t Year() const;
  int32_t Month() const;
  int32_t Day() const;
  int32_t Hour() const;
  int32_t Minute() const;
  int32_t Second() const;
  int32_t Millisecond() const;
  // 0 Sunday to 6 Saturday.
  int32_t DayOfWeek() const;

  // These throw RangeError for a result outside the years 1 to 9999.
  DateTime AddMilliseconds(int64_t milliseconds) const {
    return AddTicks(milliseconds, TicksPerMillisecond);
  }
  DateTime AddSeconds(int64_t seconds) const { return AddTicks(seconds, TicksPerSecond); }
  DateTime AddMinutes(int64_t minutes) const { return AddTicks(minutes, 60 * TicksPerSecond); }
  auto operator<=>(const DateTime&) const = default;

  int64_t Ticks = 0;

 private:
  DateTime AddTicks(int64_t count, int64_t unit) const;
};

namespace TimeKit {

// 1970-01-01 08:00:00.
inline constexpr DateTime initTime{621'355'968'000'000'000 + 8 * 3600 * DateTime::TicksPerSecond};

// The server time at login in seconds, and in milliseconds, less the time since start; both 0
// until ModifyTime. The scripts may also set them directly.
inline std::atomic<int64_t> LoginServerTime{0};
inline std::atomic<int64_t> LastServerMillisecond{0};
inline const Engine::RestoredAtEnd kept{LoginServerTime, LastServerMillisecond};

// Milliseconds from initTime to the device's local wall clock (the host's while an engine runs):
// the Unix time on a device set to UTC+8, otherwise off by the zone's difference.
int64_t CurrentTimeMillis();
// The device's local wall clock in ticks, from the host while an engine runs.
int64_t CurrentTimeTicks();

// Sets the server clock to `millisecond` at the present time since start.
void ModifyTime(int64_t millisecond);
int64_t GetNowUnixTime();
int64_t GetNowUnixTimeMillis();
int32_t GetSecondTime();
DateTime GetNowDateTime();
int32_t GetWeekDay();
int32_t GetCurHour();

// Seconds until the next `weekDay` (1 Monday to 7 Sunday) at the time of day given. On that day
// the target counts as passed once its hour is reached, whatever its minute.
int32_t GetWeekTimeOff(int32_t weekDay, int32_t hour = 0, int32_t minute = 0, int32_t second = 0);

// initTime plus so many seconds; 0 means now on the server clock.
DateTime GetDateTime(int32_t time = 0);
DateTime GetDateTimeMillis(int64_t time);
// Cut to the whole minute.
DateTime GetDateTimeMin(int32_t time);
// Midnight at the start of the month's first and last day. Throws ArgumentError for a month
// outside 1 to 12 or a year outside 1 to 9999.
DateTime GetFirstDayOfMonth(int32_t Year, int32_t Month);
DateTime GetLastDayOfMonth(int32_t Year, int32_t Month);

}  // namespace TimeKit

}  // namespace Pexa::QuolvanCore
