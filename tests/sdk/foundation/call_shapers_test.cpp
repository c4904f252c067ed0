/*
 * Steps serial, debounce and throttle shapers through engine frames and checks which requests run
 * and when. The noted actions append their name and time to one list, so one comparison covers
 * order, timing and dropped requests. Times count from start-up, so a second shaper in the same
 * test starts at a later time.
 */
#include "sdk/foundation/call_shapers.h"

#include <string>
#include <vector>

#include "engine/clock.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CallShapersTest : public Testing::EngineTest {
 protected:
  // Runs frames until the real time since start-up reaches `seconds`.
  void At(double seconds) {
    while (Engine::RealTime() + kFrameTime / 2 < seconds) Step();
  }

  // An action that notes its name and the whole tenths of a second at which it ran.
  Action Note(std::string name) {
    return [this, name] { runs.push_back(fmt::format("{}@{:.1f}", name, Engine::RealTime())); };
  }

  std::vector<std::string> runs;
};

TEST_F(CallShapersTest, ASerialShaperRunsOneActionPerInterval) {
  SerialExecute serial(1);
  serial.Execute(Note("a"));
  At(0.1);
  serial.Execute(Note("b"));
  At(0.2);
  serial.Execute(Note("c"));
  At(3.5);
  // b waits out the interval that a opened at 0.0, and c the one that b opened at 1.0.
  EXPECT_THAT(runs, ElementsAre("a@0.0", "b@1.0", "c@2.0"));
  serial.Execute(Note("d"));  // idle since the empty firing at 3
  EXPECT_EQ(runs.back(), "d@3.5");
}

TEST_F(CallShapersTest, ASerialShaperWithoutIntervalRunsOneActionAFrame) {
  SerialExecute serial(0);
  int ran = 0;
  for (int i = 0; i < 4; ++i) serial.Execute([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  for (int frame = 2; frame <= 4; ++frame) {
    Step();
    EXPECT_EQ(ran, frame);
  }
}

TEST_F(CallShapersTest, CancellingASerialShaperDropsWhatWaits) {
  SerialExecute serial(1);
  serial.Execute(Note("a"));
  serial.Execute(Note("b"));
  serial.Execute(Note("c"));
  // Only waiting actions count: a already ran inside its Execute call, which leaves b and c.
  EXPECT_EQ(serial.Cancel(), 2);
  At(3);
  EXPECT_THAT(runs, ElementsAre("a@0.0"));
  EXPECT_EQ(serial.Cancel(), 0);
}

TEST_F(CallShapersTest, AThrowingActionLeavesTheSerialShaperWorking) {
  SerialExecute serial(0.5F);
  EXPECT_THROW(serial.Execute([] { throw StateError("first"); }), StateError);
  // The throwing run still opens its interval, so b waits until 0.5.
  serial.Execute(Note("b"));
  At(1);
  EXPECT_THAT(runs, ElementsAre("b@0.5"));
}

TEST_F(CallShapersTest, ADebouncerRunsTheLastRequestOfABurst) {
  Debounce trailing(false);
  trailing.Execute(Note("a"), 1, 0);
  At(0.5);
  trailing.Execute(Note("b"), 1, 0);
  At(0.9);
  trailing.Execute(Note("c"), 1, 0);
  At(5);
  // Each request replaces the waiting one and restarts the delay: 0.9 + 1 = 1.9.
  EXPECT_THAT(runs, ElementsAre("c@1.9"));
}

TEST_F(CallShapersTest, ADebouncerWithALeadingRunRunsTheFirstAtOnce) {
  Debounce leading(true);
  leading.Execute(Note("a"), 1, 0);
  At(2);
  EXPECT_THAT(runs, ElementsAre("a@0.0"));
  // The burst of a is over, so b runs at once; c falls inside b's burst and waits until 2.5 + 1 =
  // 3.5.
  leading.Execute(Note("b"), 1, 0);
  At(2.5);
  leading.Execute(Note("c"), 1, 0);
  At(5);
  EXPECT_THAT(runs, ElementsAre("a@0.0", "b@2.0", "c@3.5"));
}

TEST_F(CallShapersTest, ADebouncerForcesARunAtTheCountOfABurst) {
  Debounce forced(false);
  // The fourth request reaches the count and runs inside its own call, dropping the three before
  // it; e then begins a new burst.
  for (const std::string name : {"a", "b", "c", "d"}) forced.Execute(Note(name), 1, 4);
  EXPECT_THAT(runs, ElementsAre("d@0.0"));
  forced.Execute(Note("e"), 1, 4);
  At(3);
  EXPECT_THAT(runs, ElementsAre("d@0.0", "e@1.0"));

  runs.clear();
  Debounce every(true);
  for (const std::string name : {"a", "b"}) every.Execute(Note(name), 1, 1);
  At(5);
  EXPECT_THAT(runs, ElementsAre("a@3.0", "b@3.0"));
}

TEST_F(CallShapersTest, TwoDebouncersKeepTheirOwnBursts) {
  Debounce one(false);
  Debounce two(false);
  one.Execute(Note("one"), 1, 0);
  At(0.5);
  two.Execute(Note("two"), 1, 0);
  At(2);
  EXPECT_THAT(runs, ElementsAre("one@1.0", "two@1.5"));
}

TEST_F(CallShapersTest, AForcedRunMayUseItsDebouncerAgain) {
  Debounce forced(false);
  // The inner request arrives while the forced run is still on the stack and must not be lost when
  // that run ends.
  forced.Execute([&] { forced.Execute(Note("inner"), 1, 0); }, 1, 1);
  At(2);
  EXPECT_THAT(runs, ElementsAre("inner@1.0"));
}

TEST_F(CallShapersTest, AThrottleDropsRequestsThatFollowTooClosely) {
  Throttle throttle(1);
  for (const double at : {0.0, 0.6, 1.2, 2.5}) {
    At(at);
    throttle.Execute(Note("x"));
  }
  // A dropped request restarts the spacing too: 1.2 is over a second after the run at 0.0, but
  // only 0.6 after the request dropped at 0.6.
  EXPECT_THAT(runs, ElementsAre("x@0.0", "x@2.5"));
}

}  // namespace
}  // namespace Pexa::PexaSpace
