/*
 * Drives the process-wide timer list through static calls and records which callbacks ran, in what
 * order and on which thread. With a hand-moved clock a timer fires inside an explicit Update on
 * the test's own thread; with SystemGetTime a separate thread walks the list. A walk runs from the
 * newest timer to the oldest, which several expected results rest on. The TimeKit tests set the
 * server time with ModifyTime, then read dates and week offsets back in UTC+8.
 */
#include <future>

#include <gmock/gmock.h>

#include "core/log.h"
#include "core/realtime.h"
#include "core/recording_logger.h"
#include "core/time_kit.h"
#include "core/timer_manager.h"
#include "support/engine_test.h"

namespace Pexa::QuolvanCore {
namespace {

using ::testing::ElementsAre;

class ManualClock : public IGetTime {
 public:
  float GetTime() override { return time; }
  float GetUnscaledTime() override { return unscaled; }
  void Advance(float seconds) {
    time += seconds;
    unscaled += seconds;
  }

  float time = 0;
  float unscaled = 0;
};

using HostClock = Pexa::Testing::EngineTest;

// The timer list is the process's; the engine's end empties it.
class Timers : public Pexa::Testing::EngineTest {
 protected:
  Timers() { TimerManager::Init(clock); }

  CallBack Counting(std::string name) {
    return CallBack([this, name] { fired.push_back(name); });
  }

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::vector<std::string> fired;
};

TEST_F(Timers, OneShotTimersFireOnceWhenTheirTimeIsReached) {
  // The arguments are the delay in seconds, the callback, whether it fires once, whether it
  // follows unscaled time, and a tag for removal by group.
  TimerManager::AddTimer(1, Counting("once"), true, false, 0);
  clock->Advance(0.5f);
  TimerManager::Update();
  EXPECT_THAT(fired, ElementsAre());
  clock->Advance(0.5f);  // exactly due
  TimerManager::Update();
  EXPECT_THAT(fired, ElementsAre("once"));
  EXPECT_EQ(TimerManager::Count(), 1) << "emptied now, dropped by the next walk";
  TimerManager::Update();
  EXPECT_EQ(TimerManager::Count(), 0);
  EXPECT_THAT(fired, ElementsAre("once"));
}

TEST_F(Timers, RepeatingTimersReArmAfterTheirCallback) {
  TimerManager::AddTimer(0, Counting("zero"), false, false, 0);
  TimerManager::AddTimer(2, CallBack([this] { clock->Advance(1); }), false, false, 0);
  for (int i = 0; i < 3; ++i) TimerManager::Update();
  EXPECT_EQ(fired.size(), 3u);
  clock->Advance(2);
  TimerManager::Update();  // the second callback moves the clock to 3: due again at 5
  clock->Advance(1);
  TimerManager::Update();
  // Re-arming from the time before the callback would have made it due at 2 + 2 = 4, and this walk
  // would have pushed the clock to 5.
  EXPECT_EQ(clock->time, 4);
  clock->Advance(1);
  TimerManager::Update();
  EXPECT_EQ(clock->time, 6);
}

TEST_F(Timers, TimersAddedByACallbackWaitForTheNextWalk) {
  // The inner timer has no delay and is due the moment it is added, so a walk that took in new
  // entries would fire it at once.
  TimerManager::AddTimer(0, CallBack([this] {
                           fired.push_back("outer");
                           TimerManager::AddTimer(0, Counting("inner"), true, false, 0);
                         }),
                         true, false, 0);
  TimerManager::Update();
  EXPECT_THAT(fired, ElementsAre("outer"));
  TimerManager::Update();
  EXPECT_THAT(fired, ElementsAre("outer", "inner"));
}

TEST_F(Timers, RemovalEmptiesEverySlotOfTheCallbackOrTag) {
  const CallBack shared = Counting("shared");
  TimerManager::AddTimer(0, shared, false, false, 1);
  TimerManager::AddTimer(0, shared, false, false, 2);
  TimerManager::AddTimer(0, Counting("other"), false, false, 2);
  TimerManager::RemoveTimer(shared);
  EXPECT_TRUE(TimerManager::ContainsTimer(2));
  EXPECT_FALSE(TimerManager::ContainsTimer(1));
  TimerManager::RemoveAllTimer(2);
  EXPECT_FALSE(TimerManager::ContainsTimer(2));
  TimerManager::Update();
  EXPECT_THAT(fired, ElementsAre());
  EXPECT_EQ(TimerManager::Count(), 0);
}

TEST_F(Timers, ACallbackMayRemoveItselfOrDisposeEverything) {
  CallBack self;
  // Captured by reference because the lambda is built before the assignment: a copy would hold the
  // empty callback.
  self = CallBack([&] {
    fired.push_back("self");
    TimerManager::RemoveTimer(self);
  });
  TimerManager::AddTimer(0, self, false, false, 0);
  TimerManager::Update();
  TimerManager::Update();
  EXPECT_THAT(fired, ElementsAre("self"));

  // The disposing timer is added last and so runs first; the three before it are gone before their
  // turn.
  for (int i = 0; i < 3; ++i) TimerManager::AddTimer(0, Counting("kept"), false, false, 0);
  TimerManager::AddTimer(0, CallBack([] { TimerManager::Dispose(); }), false, false, 0);
  TimerManager::Update();
  EXPECT_EQ(TimerManager::Count(), 0);
  EXPECT_THAT(fired, ElementsAre("self"));
  // Dispose keeps the clock: a timer can be added again without a new Init.
  TimerManager::AddTimer(0, Counting("after"), true, false, 0);
  TimerManager::Update();
  EXPECT_THAT(fired, ElementsAre("self", "after"));
}

TEST_F(Timers, AnUpdateFromACallbackDoesNothing) {
  int calls = 0;
  TimerManager::AddTimer(0, CallBack([&] {
                           ++calls;
                           // A nested walk would find this timer still due and call it again, and
                           // so on without end.
                           TimerManager::Update();
                         }),
                         false, false, 0);
  TimerManager::AddTimer(0, Counting("other"), true, false, 0);
  TimerManager::Update();
  EXPECT_EQ(calls, 1);
  EXPECT_THAT(fired, ElementsAre("other"));
  TimerManager::Update();
  EXPECT_EQ(calls, 2);
}

TEST_F(Timers, ScaledTimersStandStillWhenGameTimeDoes) {
  TimerManager::AddTimer(1, Counting("scaled"), true, false, 0);
  TimerManager::AddTimer(1, Counting("real"), true, true, 0);
  clock->unscaled += 1;
  TimerManager::Update();
  EXPECT_THAT(fired, ElementsAre("real"));
}

TEST_F(Timers, AThrowingCallbackEndsTheWalkAndStaysDue) {
  int throws = 0;
  TimerManager::AddTimer(0, Counting("first"), true, false, 0);
  TimerManager::AddTimer(0, CallBack([&] {
                           if (++throws == 1) throw std::runtime_error("timer");
                         }),
                         true, false, 0);
  // The throwing timer is the newer one, so it runs first and the exception leaves Update before
  // the other has its turn.
  EXPECT_THROW(TimerManager::Update(), std::runtime_error);
  EXPECT_THAT(fired, ElementsAre());
  // This second walk has to run in full, so the exception must also clear the state that makes a
  // nested Update do nothing.
  TimerManager::Update();
  EXPECT_EQ(throws, 2);
  EXPECT_THAT(fired, ElementsAre("first"));
}

TEST_F(HostClock, NeedsAClock) {
  EXPECT_THROW(TimerManager::AddTimer(0, CallBack([] {}), true, false, 0), StateError);
  TimerManager::Update();  // nothing to walk
}

TEST_F(HostClock, TheDeviceClockRunsItsOwnThreadWhichSurvivesAThrowingCallback) {
  auto failures = Testing::RecordingLogger::Install(Log::LogLevel::Error);
  TimerManager::Init(std::make_shared<SystemGetTime>());
  TimerManager::Init(std::make_shared<SystemGetTime>());  // still one thread
  TimerManager::AddTimer(0, CallBack([] { throw std::runtime_error("on the thread"); }), true,
                         false, 0);
  std::promise<std::thread::id> ran;
  bool done = false;
  // Repeats until the other callback's failure is logged, which may take more than one walk.
  TimerManager::AddTimer(0, CallBack([&] {
                           // A promise takes one value and throws on a second, while this timer
                           // repeats, so done lets the value through once.
                           if (done || failures->Lines().empty()) return;
                           done = true;
                           ran.set_value(std::this_thread::get_id());
                         }),
                         false, false, 0);
  std::future<std::thread::id> thread = ran.get_future();
  ASSERT_EQ(thread.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_NE(thread.get(), std::this_thread::get_id());
  // The repeating callback refers to locals of this test, so it has to leave the list before they
  // go out of scope.
  TimerManager::Dispose();
  // The throwing timer stays due, so each walk logs it again until it is removed.
  EXPECT_THAT(failures->Lines(), testing::Each(testing::HasSubstr("on the thread")));
}

TEST_F(HostClock, TheGameClockEndsTheDeviceClockThread) {
  TimerManager::Init(std::make_shared<SystemGetTime>());
  auto clock = std::make_shared<ManualClock>();
  // From here the list is walked by Update alone; a device thread still at work would add its own
  // id to the two expected below.
  TimerManager::Init(clock);
  std::vector<std::thread::id> fired;
  TimerManager::AddTimer(0, CallBack([&] { fired.push_back(std::this_thread::get_id()); }), false,
                         false, 0);
  TimerManager::Update();
  TimerManager::Update();
  EXPECT_THAT(fired, ElementsAre(std::this_thread::get_id(), std::this_thread::get_id()));
  TimerManager::Dispose();
}

TEST(TimeKit, TheServerClockCountsFromModifyTime) {
  SetRealtimeSinceStartup(10.25f);
  TimeKit::ModifyTime(1'700'000'000'500);
  // 10.25 s since startup are 10'250 ms, so the server's time at startup is 1'700'000'000'500 -
  // 10'250. Later readings add the time since startup back, and the value in seconds drops the
  // last 250 ms.
  EXPECT_EQ(TimeKit::LastServerMillisecond, 1'699'999'990'250);
  EXPECT_EQ(TimeKit::LoginServerTime, 1'699'999'990);
  EXPECT_EQ(TimeKit::GetNowUnixTime(), 1'700'000'000);
  EXPECT_EQ(TimeKit::GetNowUnixTimeMillis(), 1'700'000'000'500);
  EXPECT_EQ(TimeKit::GetSecondTime(), 1'700'000'000);
  const DateTime now = TimeKit::GetDateTime();
  EXPECT_EQ(now, DateTime::FromParts(2023, 11, 15, 6, 13, 20));  // 22:13:20 UTC
}

TEST(TimeKit, WeekOffsetsCompareOnlyTheHourOnTheSameDay) {
  TimeKit::ModifyTime(1'704'074'700'000);  // Monday 2024-01-01 10:05:00 in UTC+8
  EXPECT_EQ(TimeKit::GetWeekDay(), 1);
  EXPECT_EQ(TimeKit::GetCurHour(), 10);
  // 10:30 is 1'500 s ahead, but its hour equals the current one, which counts as passed: 604'800 +
  // 1'500. The next line has a later hour and stays within the day, 55 minutes ahead.
  EXPECT_EQ(TimeKit::GetWeekTimeOff(1, 10, 30, 0), 606'300);
  EXPECT_EQ(TimeKit::GetWeekTimeOff(1, 11, 0, 0), 3'300);
  TimeKit::ModifyTime(1'704'074'700'000 + 6 * 86'400'000);  // Sunday
  EXPECT_EQ(TimeKit::GetWeekDay(), 0);
  // Sunday is 7 here though GetWeekDay gives 0. The time defaults to midnight, which lies 36'300 s
  // back at 10:05, so the next one is a week less that much ahead.
  EXPECT_EQ(TimeKit::GetWeekTimeOff(7), 604'800 - 36'300);
}

TEST(TimeKit, Dates) {
  const DateTime minute = TimeKit::GetDateTimeMin(119);
  EXPECT_EQ(minute, DateTime::FromParts(1970, 1, 1, 8, 1, 0));
  EXPECT_EQ(TimeKit::GetDateTimeMillis(1500).Millisecond(), 500);
  EXPECT_EQ(TimeKit::GetFirstDayOfMonth(2024, 2), DateTime::FromParts(2024, 2, 1));
  EXPECT_EQ(TimeKit::GetLastDayOfMonth(2024, 2), DateTime::FromParts(2024, 2, 29));
  EXPECT_EQ(TimeKit::GetLastDayOfMonth(2023, 12).Day(), 31);
  EXPECT_THROW(TimeKit::GetFirstDayOfMonth(2024, 13), ArgumentError);
  EXPECT_THROW(TimeKit::GetLastDayOfMonth(2024, 0), ArgumentError);
  EXPECT_THROW(DateTime::FromParts(2023, 2, 29), ArgumentError);
  EXPECT_THROW(TimeKit::GetDateTimeMillis(INT64_MAX), RangeError);
  // Year 1 begins at -62'135'596'800'000 in UTC; the 8 hours of UTC+8 move the first valid value
  // back by 28'800'000 ms.
  EXPECT_THROW(TimeKit::GetDateTimeMillis(-62'135'625'600'001), RangeError);  // before year 1
  EXPECT_EQ(TimeKit::GetDateTimeMillis(-62'135'625'600'000), DateTime{});

  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The device clock counts from the host's local time read as UTC+8: on a host in UTC the result
  // is 28'800'000 ms less than the epoch time.
  const int64_t expected =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() +
      (local.tm_gmtoff - 8 * 3600) * 1000;
  EXPECT_NEAR(static_cast<double>(TimeKit::CurrentTimeMillis()), static_cast<double>(expected),
              60'000);
}

TEST_F(HostClock, TheDeviceClockIsTheHostsWhileAnEngineRuns) {
  const int64_t start = TimeKit::CurrentTimeMillis();
  Advance(2.5);
  EXPECT_EQ(TimeKit::CurrentTimeMillis() - start, 2500);
}

}  // namespace
}  // namespace Pexa::QuolvanCore
