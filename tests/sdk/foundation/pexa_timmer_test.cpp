/*
 * Moves the clock frame by frame and checks when PexaTimmer fires its timers, how it counts them
 * and when it drops them from its list. The fixture starts the service, Add registers a timer
 * whose callback appends the current game time to fired, and Step or Advance then lets it run.
 * Tests read the number and spacing of firings from fired and what is still registered from
 * Timers().
 */
#include "sdk/foundation/pexa_timmer.h"

#include <vector>

#include "engine/clock.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Entity = std::shared_ptr<TimmerEntity>;

class PexaTimmerTest : public Testing::EngineTest {
 protected:
  void SetUp() override { timmer.StartTimmer(); }

  // A timer that notes the game time of each firing.
  Entity Add(bool isLoop, int32_t times, int32_t delay, int32_t interval, bool isReal = false) {
    auto entity = std::make_shared<TimmerEntity>([this] { fired.push_back(Engine::Time()); },
                                                 isLoop, times, delay, interval, isReal);
    timmer.AddTimmer(entity);
    return entity;
  }

  PexaTimmer& timmer = PexaTimmer::Instance();
  std::vector<double> fired;
};

TEST_F(PexaTimmerTest, IsAServiceObjectUnderTheRoot) {
  EXPECT_EQ(timmer.Owner().Path(), "/PexaUICanvas/pexa_timmer");
}

TEST_F(PexaTimmerTest, AOneShotTimerFiresOnceAfterItsDelay) {
  Advance(100);
  const double added = Engine::Time();
  const Entity entity = Add(false, 1, 28, 0);
  Advance(28 - 0.1);
  EXPECT_THAT(fired, IsEmpty());
  Advance(1);
  ASSERT_EQ(fired.size(), 1U);
  EXPECT_GT(fired[0], added + 28);
  // Frames last 1/64 of a second, so this leaves about three of them for the firing to follow the
  // due time.
  EXPECT_LT(fired[0], added + 28 + 0.05);
  EXPECT_THAT(timmer.Timers(), IsEmpty());
}

TEST_F(PexaTimmerTest, ARepeatingTimerCountsEachPeriodFromItsLastFiring) {
  const double added = Engine::Time();
  // A count of -1 repeats without end. The first firing waits for delay plus interval: 0 + 3 here,
  // 1 + 1 = 2 for the timer below.
  Add(true, -1, 0, 3);
  Add(true, 2, 1, 1);
  Advance(10);
  ASSERT_EQ(fired.size(), 5U);  // 3, 2, 3, 6, 9 seconds on
  EXPECT_GT(fired[0], added + 2);
  EXPECT_GT(fired[1], added + 3);
  // Each firing comes a little after its due time and the next period starts there, so the lag
  // adds up instead of being made up for.
  EXPECT_GT(fired[2], fired[0] + 1);
  EXPECT_GT(fired[3], fired[1] + 3);
  EXPECT_GT(fired[4], fired[3] + 3);
  // The timer with a count of 2 has left the list; the endless one stays.
  EXPECT_EQ(timmer.Timers().size(), 1U);
}

TEST_F(PexaTimmerTest, RealTimeRunsWhileGameTimeIsPausedAndTheTestIsStrict) {
  Engine::SetTimeScale(0);
  Add(false, 1, 1, 0, /*isReal=*/true);
  Add(false, 1, 1, 0);
  Step(64);  // exactly one second: the reading equals the due time
  EXPECT_THAT(fired, IsEmpty());
  Step();
  EXPECT_EQ(fired.size(), 1U);
  Advance(5);
  // Five more real seconds do not bring the second timer any nearer, as its game time stands
  // still.
  EXPECT_EQ(fired.size(), 1U);
}

TEST_F(PexaTimmerTest, RefusesWhatCannotBeATimer) {
  EXPECT_THAT([] { TimmerEntity(nullptr, false, 1, 0, 0, false); },
              ::testing::ThrowsMessage<ArgumentError>("定时器回调不能为null"));
  for (const bool isLoop : {false, true}) {
    EXPECT_THAT([isLoop] { TimmerEntity([] {}, isLoop, 0, 0, 0, false); },
                ::testing::ThrowsMessage<ArgumentError>("循环次数不合法，当前传入的循环次数为：0"));
  }
  timmer.AddTimmer(nullptr);
  timmer.RemoveTimmer(nullptr);
  Step();
  EXPECT_THAT(timmer.Timers(), IsEmpty());
}

TEST_F(PexaTimmerTest, AThrowingCallbackIsLoggedAndCountedAndTheOthersRun) {
  timmer.AddTimmer(
      std::make_shared<TimmerEntity>([] { throw StateError("broken"); }, false, 1, 0, 0, false));
  auto looped =
      std::make_shared<TimmerEntity>([] { throw StateError("again"); }, true, -1, 0, 1, false);
  timmer.AddTimmer(looped);
  Add(false, 1, 0, 0);
  Advance(0.5);
  EXPECT_EQ(fired.size(), 1U);
  EXPECT_EQ(host.Logged("broken"), 1);
  Advance(2);
  EXPECT_EQ(host.Logged("broken"), 1);
  // Due after about one and two seconds, within the 2.5 that have passed. Throwing does not end an
  // endless timer.
  EXPECT_EQ(host.Logged("again"), 2);
  EXPECT_THAT(timmer.Timers(), ElementsAre(looped));
}

TEST_F(PexaTimmerTest, ARemovedTimerFiresNoMore) {
  const Entity early = Add(false, 1, 1, 0);
  timmer.RemoveTimmer(early);
  Advance(2);
  EXPECT_THAT(fired, IsEmpty());

  // Removed by an earlier timer of the same walk, it still fires in that walk alone.
  Entity later;
  timmer.AddTimmer(
      std::make_shared<TimmerEntity>([&] { timmer.RemoveTimmer(later); }, false, 1, 0, 0, false));
  // Already due and endless, it would fire in every frame; a single firing shows that the removal
  // took hold after the first walk.
  later = Add(true, -1, -5, 0);
  Advance(1);
  EXPECT_EQ(fired.size(), 1U);
  EXPECT_THAT(timmer.Timers(), IsEmpty());
}

TEST_F(PexaTimmerTest, ATimerAddedDuringATickFirstCountsInTheNext) {
  int ticks = 0;
  timmer.AddTimmer(std::make_shared<TimmerEntity>(
      [&] {
        ++ticks;
        Add(false, 1, -5, 0);  // due at once
      },
      false, 1, -5, 0, false));
  while (ticks == 0) Step();
  // The loop ended on the frame that ran the callback, so the new timer was in the list but was
  // passed over in that walk.
  EXPECT_THAT(fired, IsEmpty());
  Step(3);
  EXPECT_EQ(fired.size(), 1U);
}

}  // namespace
}  // namespace Pexa::PexaSpace
