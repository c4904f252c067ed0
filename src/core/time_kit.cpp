/*
 * Converts between ticks and calendar fields, and derives a server clock from a stored base plus
 * the time since start. ModifyTime stores that base in seconds and in milliseconds; GetNowUnixTime
 * and GetNowUnixTimeMillis each add the elapsed time to their own field. The server date functions
 * build on these two, so they follow whatever was last stored. CurrentTimeTicks and
 * CurrentTimeMillis read the wall clock instead and do not touch the base.
 */
#include "core/time_kit.h"

#include <chrono>
#include <cmath>

#include "base/error.h"
#include "base/local_time.h"
#include "base/numbers.h"
#include "core/realtime.h"
#include "engine/clock.h"

namespace Pexa::QuolvanCore {

namespace {

using namespace std::chrono;

constexpr int64_t kTicksPerDay = 86'400 * DateTime::TicksPerSecond;
// The ticks from 0001-01-01 to 1970-01-01, which are 719,162 days.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// Days since 0001-01-01.
constexpr int64_t DaysSinceStart(const year_month_day& date) {
  constexpr sys_days kStart = year(1) / January / 1;
  return (sys_days(date) - kStart).count();
}

// The division drops the time of day. It relies on Ticks not being negative, because integer
// division rounds toward zero and would put an earlier moment on the wrong day.
year_month_day DateOf(const DateTime& time) {
  constexpr sys_days kStart = year(1) / January / 1;
  return year_month_day(kStart + days(time.Ticks / kTicksPerDay));
}

int64_t TicksOfDay(const DateTime& time) { return time.Ticks % kTicksPerDay; }

// The time since start in milliseconds, as a float product cut toward zero.
int64_t RealtimeMillis() { return Truncate<int64_t>(RealtimeSinceStartup() * 1000.0f); }

// The server fields may hold anything the scripts wrote, so sums wrap.
int64_t WrappingAdd(int64_t a, int64_t b) {
  // Signed overflow would be undefined, so the sum is formed in unsigned arithmetic and converted
  // back.
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
int64_t WrappingSubtract(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

}  // namespace

DateTime DateTime::FromParts(int32_t year_, int32_t month_, int32_t day_, int32_t hour,
                             int32_t minute, int32_t second) {
  const year_month_day date{year(year_), month(static_cast<unsigned>(month_)),
                            day(static_cast<unsigned>(day_))};
  // ok() checks the day against the length of the month, leap years included, so 2023-02-29 is
  // refused.
  if (year_ < 1 || year_ > 9999 || month_ < 1 || day_ < 1 || !date.ok()) {
    throw ArgumentError("{}-{}-{} is no date", year_, month_, day_);
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    throw ArgumentError("{}:{}:{} is no time of day", hour, minute, second);
  }
  return {DaysSinceStart(date) * kTicksPerDay +
          ((hour * 60 + minute) * 60 + second) * TicksPerSecond};
}

DateTime DateTime::AddTicks(int64_t count, int64_t unit) const {
  int64_t ticks = 0;
  // The product is checked before the sum, and only a sum that did not overflow is compared with
  // the calendar's limits. `ticks` holds first the product, then the result.
  if (__builtin_mul_overflow(count, unit, &ticks) || __builtin_add_overflow(Ticks, ticks, &ticks) ||
      ticks < 0 || ticks > MaxTicks) {
    throw RangeError("{} units of {} ticks lead outside the calendar", count, unit);
  }
  return {ticks};
}

int32_t DateTime::Year() const { return static_cast<int32_t>(DateOf(*this).year()); }
int32_t DateTime::Month() const {
  return static_cast<int32_t>(static_cast<unsigned>(DateOf(*this).month()));
}
int32_t DateTime::Day() const {
  return static_cast<int32_t>(static_cast<unsigned>(DateOf(*this).day()));
}
int32_t DateTime::Hour() const { return static_cast<int32_t>(TicksOfDay(*this) / 36'000'000'000); }
int32_t DateTime::Minute() const {
  // The quotient is the minutes since midnight. At 01:30 the day is 54,000,000,000 ticks old,
  // which gives 90, and 90 % 60 is 30.
  return static_cast<int32_t>(TicksOfDay(*this) / 600'000'000 % 60);
}
int32_t DateTime::Second() const {
  return static_cast<int32_t>(TicksOfDay(*this) / TicksPerSecond % 60);
}
int32_t DateTime::Millisecond() const {
  return static_cast<int32_t>(TicksOfDay(*this) / TicksPerMillisecond % 1000);
}
int32_t DateTime::DayOfWeek() const {
  return static_cast<int32_t>(weekday(sys_days(DateOf(*this))).c_encoding());
}

namespace TimeKit {

int64_t CurrentTimeTicks() {
  const auto now = Engine::WallClock();
  // A microsecond is ten ticks; anything finer is cut off.
  const int64_t since_epoch = duration_cast<microseconds>(now.time_since_epoch()).count() * 10;
  return kUnixEpochTicks + since_epoch +
         int64_t{LocalCalendar(now).tm_gmtoff} * DateTime::TicksPerSecond;
}

int64_t CurrentTimeMillis() {
  // On a device at UTC+8, the zone offset within the ticks cancels the 8 hours within initTime,
  // which leaves the Unix time.
  const double milliseconds =
      static_cast<double>(CurrentTimeTicks() - initTime.Ticks) / DateTime::TicksPerMillisecond;
  return static_cast<int64_t>(std::nearbyint(milliseconds));  // halves to even
}

void ModifyTime(int64_t millisecond) {
  // Taking the elapsed time off here lets the getters add it back later. For 1,700,000,000,500 set
  // 10 s after start, the base is 1,699,999,990,500; at 12 s GetNowUnixTimeMillis gives
  // 1,700,000,002,500.
  const int64_t base = WrappingSubtract(millisecond, RealtimeMillis());
  LoginServerTime = base / 1000;
  LastServerMillisecond = base;
}

int64_t GetNowUnixTime() {
  // The base and the elapsed time are each cut to whole seconds before they are added.
  return WrappingAdd(LoginServerTime, Truncate<int64_t>(RealtimeSinceStartup()));
}

int64_t GetNowUnixTimeMillis() { return WrappingAdd(LastServerMillisecond, RealtimeMillis()); }

// Keeps the low 32 bits, so 2,147,483,648 comes out as -2,147,483,648.
int32_t GetSecondTime() { return static_cast<int32_t>(static_cast<uint32_t>(GetNowUnixTime())); }

// Until a base is set, this runs from 1970-01-01 08:00:00 plus the time since start. A base that
// leads outside the calendar makes it throw RangeError.
DateTime GetNowDateTime() { return initTime.AddMilliseconds(GetNowUnixTimeMillis()); }

// Sunday is 0 here, while GetWeekTimeOff takes it as 7.
int32_t GetWeekDay() { return GetNowDateTime().DayOfWeek(); }

int32_t GetCurHour() { return GetNowDateTime().Hour(); }

int32_t GetWeekTimeOff(int32_t weekDay, int32_t hour, int32_t minute, int32_t second) {
  // The clock is read once, so that all the parts below belong to the same moment.
  const DateTime now = GetNowDateTime();
  const int64_t h = now.Hour();
  const int64_t d = now.DayOfWeek() == 0 ? 7 : now.DayOfWeek();
  int64_t day = weekDay;
  // A target that counts as passed moves to the next week. From Friday 22:00 to Monday 05:00, day
  // becomes 8, and 3 days less 17 hours give 198,000 seconds.
  if (d > day || (d == day && h >= hour)) day += 7;
  // In 64 bits, so that no argument overflows; the result is narrowed to 32 bits.
  const int64_t seconds = (day - d) * 86'400 + (hour - h) * 3'600 +
                          (int64_t{minute} - now.Minute()) * 60 + (int64_t{second} - now.Second());
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(seconds)));
}

DateTime GetDateTime(int32_t time) {
  // Since 0 stands for now, initTime itself cannot be asked for here; GetDateTimeMillis(0) returns
  // it.
  return initTime.AddSeconds(time == 0 ? GetSecondTime() : time);
}

DateTime GetDateTimeMillis(int64_t time) { return initTime.AddMilliseconds(time); }

// The division rounds toward zero: 119 gives 08:01:00, and -1 gives initTime.
DateTime GetDateTimeMin(int32_t time) { return initTime.AddMinutes(time / 60); }

DateTime GetFirstDayOfMonth(int32_t Year, int32_t Month) {
  return DateTime::FromParts(Year, Month, 1);
}

DateTime GetLastDayOfMonth(int32_t Year, int32_t Month) {
  // The month has to be checked before the last day is looked up from it. The year is left to
  // FromParts, which receives the original number.
  if (Month < 1 || Month > 12) throw ArgumentError("{} is no month", Month);
  const year_month_day_last last{year(Year), month_day_last(month(static_cast<unsigned>(Month)))};
  return DateTime::FromParts(Year, Month, static_cast<int32_t>(static_cast<unsigned>(last.day())));
}

}  // namespace TimeKit

}  // namespace Pexa::QuolvanCore
