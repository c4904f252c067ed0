/*
 * Exercises QVEvent, which calls listeners by enum key either at once (DispatchEvent) or when
 * Update drains the posts made by DispatchEventAsyn, and AsyncCombiner, which runs callbacks once
 * its handles are finished. The main concern is re-entrancy: listeners and callbacks that add,
 * remove, post, throw or destroy the bus while it is running them. Recorder logs the calls, so the
 * expected order is visible.
 */
#include "core/event.h"

#include <thread>

#include <gmock/gmock.h>

namespace Pexa::QuolvanCore {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

enum class Game { Start = 1, Stop = 2 };
enum class Ui { Open = 1 };

// The listeners capture this, so a Recorder must be alive whenever its listeners are called. The
// first argument, if there is one, has to be an int, or any_cast throws.
struct Recorder {
  EventCallBack Listener(std::string name) {
    return EventCallBack([this, name](const EventArgs& args) {
      calls.push_back(args.empty() ? name : name + std::to_string(std::any_cast<int>(args[0])));
    });
  }
  std::vector<std::string> calls;
};

TEST(QVEvent, CallsTheNewestListenerFirstAndListsEachOnce) {
  QVEvent bus;
  Recorder recorder;
  const EventCallBack a = recorder.Listener("a");
  bus.AddEvent(Game::Start, a);
  bus.AddEvent(Game::Start, recorder.Listener("b"));
  bus.AddEvent(Game::Start, recorder.Listener("c"));
  bus.DispatchEvent(Game::Start, {});
  EXPECT_THAT(recorder.calls, ElementsAre("c", "b", "a"));

  recorder.calls.clear();
  // Adding a listener again moves it to the front instead of listing it twice: c, b, a becomes a,
  // c, b.
  bus.AddEvent(Game::Start, a);
  bus.DispatchEvent(Game::Start, {});
  EXPECT_THAT(recorder.calls, ElementsAre("a", "c", "b"));
}

TEST(QVEvent, KeysOfTwoEnumerationsAreApart) {
  QVEvent bus;
  Recorder recorder;
  // Both enumerators have the value 1, so the enum type must be part of the key. As<T>() gives
  // nullopt for another type.
  bus.AddEvent(Game::Start, recorder.Listener("game"));
  bus.AddEvent(Ui::Open, recorder.Listener("ui"));
  bus.DispatchEvent(Ui::Open, {});
  EXPECT_THAT(recorder.calls, ElementsAre("ui"));
  EXPECT_EQ(EnumKey(Ui::Open).As<Ui>(), Ui::Open);
  EXPECT_EQ(EnumKey(Ui::Open).As<Game>(), std::nullopt);
}

TEST(QVEvent, AListenerThatRemovesListenersDuringADispatch) {
  QVEvent bus;
  Recorder recorder;
  const EventCallBack a = recorder.Listener("a");
  const EventCallBack b = recorder.Listener("b");
  EventCallBack self;
  // Captures self by reference because the variable gets its value from this very assignment; a
  // copy would hold the empty callback.
  self = EventCallBack([&](const EventArgs&) {
    recorder.calls.push_back("self");
    bus.RemoveEvent(Game::Start, self);
    bus.RemoveEvent(Game::Start, a);  // an earlier one: nobody runs twice
  });
  bus.AddEvent(Game::Start, a);
  bus.AddEvent(Game::Start, b);
  bus.AddEvent(Game::Start, self);
  bus.AddEvent(Game::Start, recorder.Listener("d"));
  // The order would be d, self, b, a. While it runs, self removes itself and a, so b is still
  // reached and a is not.
  bus.DispatchEvent(Game::Start, {});
  EXPECT_THAT(recorder.calls, ElementsAre("d", "self", "b"));

  // Here x is newer and runs first. This listener then adds "late" and clears the bus, and the
  // running dispatch does not pick up the addition.
  bus.AddEvent(Game::Stop, EventCallBack([&](const EventArgs&) {
                 bus.AddEvent(Game::Stop, recorder.Listener("late"));
                 bus.RemoveEvent();
               }));
  bus.AddEvent(Game::Stop, recorder.Listener("x"));
  recorder.calls.clear();
  bus.DispatchEvent(Game::Stop, {});
  EXPECT_THAT(recorder.calls, ElementsAre("x"));
}

TEST(QVEvent, CountsKeysWithoutListenersAndReachesTheHook) {
  QVEvent bus;
  Recorder recorder;
  const EventCallBack a = recorder.Listener("a");
  bus.AddEvent(Game::Start, a);
  // Removing the last listener keeps the key itself, so the count stays 1 until Dispose, though
  // ContainedEvent is already false.
  bus.RemoveEvent(Game::Start, a);
  EXPECT_FALSE(bus.ContainedEvent(Game::Start));
  EXPECT_FALSE(bus.ContainedEvent(Game::Start, a));
  EXPECT_EQ(bus.GetEventCount(), 1);

  std::vector<int64_t> hooked;
  // The hook is a static member shared by all buses and is called even for a key without
  // listeners. It refers to the local vector, so it has to be reset before the test ends.
  QVEvent::CSDispatchEventHandler = [&](EnumKey type, const EventArgs&) {
    hooked.push_back(type.Value());
  };
  bus.DispatchEvent(Game::Stop, {});
  EXPECT_THAT(hooked, ElementsAre(2));
  QVEvent::CSDispatchEventHandler = nullptr;

  bus.Dispose();
  EXPECT_EQ(bus.GetEventCount(), 0);
}

TEST(QVEvent, DeferredDispatchKeepsTheFirstPlaceAndTheLastArguments) {
  QVEvent bus;
  Recorder recorder;
  bus.AddEvent(Game::Start, recorder.Listener("start"));
  bus.AddEvent(Game::Stop, recorder.Listener("stop"));
  // The queue holds one entry per key: the second Start post replaces the argument 1 with 3 but
  // stays ahead of Stop, and the argument 1 is never delivered.
  bus.DispatchEventAsyn(Game::Start, {1});
  bus.DispatchEventAsyn(Game::Stop, {2});
  bus.DispatchEventAsyn(Game::Start, {3});
  EXPECT_THAT(recorder.calls, IsEmpty());
  bus.Update();
  EXPECT_THAT(recorder.calls, ElementsAre("start3", "stop2"));
  bus.Update();
  EXPECT_EQ(recorder.calls.size(), 2u);
}

TEST(QVEvent, AKeyPostedAgainAfterItsDispatchWaitsForTheNextDrain) {
  QVEvent bus;
  Recorder recorder;
  int starts = 0;
  bus.AddEvent(Game::Start, EventCallBack([&](const EventArgs&) {
                 if (++starts == 1)
                   bus.DispatchEventAsyn(Game::Stop, {5});  // first posted now: this drain
               }));
  bus.AddEvent(Game::Stop, EventCallBack([&](const EventArgs& args) {
                 recorder.calls.push_back("stop" + std::to_string(std::any_cast<int>(args[0])));
                 bus.DispatchEventAsyn(Game::Start, {});  // dispatched already: the next drain
               }));
  bus.DispatchEventAsyn(Game::Start, {});
  // Start runs and posts Stop, which joins this drain. Stop posts Start, which has already been
  // dispatched and so waits. Without that wait, listeners that post each other could keep one
  // Update from returning.
  bus.Update();
  EXPECT_EQ(starts, 1);
  EXPECT_THAT(recorder.calls, ElementsAre("stop5"));
  bus.Update();
  EXPECT_EQ(starts, 2);
}

TEST(QVEvent, AThrowingListenerLeavesEveryKeyQueued) {
  QVEvent bus;
  Recorder recorder;
  bool fail = true;
  bus.AddEvent(Game::Start, recorder.Listener("start"));
  bus.AddEvent(Game::Stop, EventCallBack([&](const EventArgs&) {
                 if (fail) throw std::runtime_error("listener");
                 recorder.calls.push_back("stop");
               }));
  bus.DispatchEventAsyn(Game::Start, {});
  bus.DispatchEventAsyn(Game::Stop, {});
  // Start has already run when Stop throws, yet both keys stay queued, so the next Update calls
  // Start a second time. Listeners must tolerate such a repeat.
  EXPECT_THROW(bus.Update(), std::runtime_error);
  fail = false;
  bus.Update();
  EXPECT_THAT(recorder.calls, ElementsAre("start", "start", "stop"));
}

TEST(QVEvent, PostsFromOtherThreadsReachTheDrain) {
  QVEvent bus;
  std::atomic<int> received = 0;
  bus.AddEvent(Game::Start, EventCallBack([&](const EventArgs& args) {
                 received += std::any_cast<int>(args[0]);
               }));
  std::vector<std::jthread> posters;
  // Posts of one key merge, so 4 * 500 posts may arrive as far fewer calls; the test can demand no
  // more than one.
  for (int i = 0; i < 4; ++i) {
    posters.emplace_back([&] {
      for (int n = 0; n < 500; ++n) bus.DispatchEventAsyn(Game::Start, {1});
    });
  }
  for (int n = 0; n < 100; ++n) bus.Update();
  // Destroying the jthreads joins them, so no post can arrive after this point and the following
  // drains empty the queue.
  posters.clear();
  bus.Update();
  EXPECT_GE(received.load(), 1);
  bus.Update();
  const int settled = received;
  bus.Update();
  EXPECT_EQ(received.load(), settled) << "nothing stays queued";
}

TEST(QVEvent, AListenerMayDestroyItsOwnBus) {
  Recorder recorder;
  auto bus = std::make_unique<QVEvent>();
  // Captures the pointer by reference, so it ends whichever bus is held at the time, including the
  // second one below.
  const auto ender = EventCallBack([&](const EventArgs&) {
    recorder.calls.push_back("ender");
    bus.reset();
  });
  bus->AddEvent(Game::Start, recorder.Listener("older"));
  bus->AddEvent(Game::Start, ender);
  // The bus is deleted inside this call, so the dispatch must not touch its members after the
  // listener returns, and the older listener is skipped.
  bus->DispatchEvent(Game::Start, {});
  EXPECT_EQ(bus, nullptr);
  EXPECT_THAT(recorder.calls, ElementsAre("ender"));

  // In a drain, the keys after the one whose listener ended the bus stay undispatched.
  bus = std::make_unique<QVEvent>();
  bus->AddEvent(Game::Start, ender);
  bus->AddEvent(Game::Stop, recorder.Listener("stop"));
  bus->DispatchEventAsyn(Game::Start, {});
  bus->DispatchEventAsyn(Game::Stop, {});
  bus->Update();
  EXPECT_EQ(bus, nullptr);
  EXPECT_THAT(recorder.calls, ElementsAre("ender", "ender"));
}

TEST(AsyncCombiner, RunsItsCallbacksOnceEveryHandleIsFinished) {
  // Three finishing orders show that the handle created last need not finish last.
  for (const std::vector<int>& order : {std::vector{0, 1, 2}, {2, 0, 1}, {1, 2, 0}}) {
    AsyncCombiner combiner;
    std::vector<AsyncCombiner::AsyncHandle> handles;
    for (int i = 0; i < 3; ++i) handles.push_back(combiner.CreateAsyncHandle());
    int runs = 0;
    combiner.AddCompletionCall(CallBack([&] { ++runs; }));
    handles[order[0]].Finish();
    handles[order[1]].Finish();
    // A repeated Finish does not count as another handle; otherwise three calls would complete the
    // combiner with one handle still open.
    handles[order[1]].Finish();
    EXPECT_EQ(runs, 0);
    handles[order[2]].Finish();
    EXPECT_EQ(runs, 1);
    handles[order[2]].Finish();
    EXPECT_EQ(runs, 1);

    // A callback added after completion has run once by the end of the refresh, and the first one
    // is not repeated.
    combiner.AddCompletionCall(CallBack([&] { ++runs; }));
    handles[0].Combiner().RefreshAsyncHandles();
    EXPECT_EQ(runs, 2);
  }
}

TEST(AsyncCombiner, CallbacksThatRefreshOrAddRunOnceEach) {
  AsyncCombiner combiner;
  AsyncCombiner::AsyncHandle handle = combiner.CreateAsyncHandle();
  std::vector<std::string> calls;
  // Finishes, refreshes and adds from inside the run. The callback is not entered again, and the
  // added one runs before the outer Finish returns.
  combiner.AddCompletionCall(CallBack([&] {
    calls.push_back("first");
    handle.Finish();
    combiner.RefreshAsyncHandles();
    combiner.AddCompletionCall(CallBack([&] { calls.push_back("added"); }));
  }));
  handle.Finish();
  EXPECT_THAT(calls, ElementsAre("first", "added"));
  combiner.RefreshAsyncHandles();
  EXPECT_EQ(calls.size(), 2u);

  // With no handles there is nothing to wait for, so a refresh runs the callbacks at once.
  AsyncCombiner failing;
  bool fail = true;
  failing.AddCompletionCall(CallBack([&] { calls.push_back("ok"); }));
  failing.AddCompletionCall(CallBack([&] {
    if (fail) throw std::runtime_error("callback");
    calls.push_back("retried");
  }));
  // A callback that returned is done with, while the one that threw is kept for the next refresh.
  // This differs from Update, which repeats the keys that had already run.
  EXPECT_THROW(failing.RefreshAsyncHandles(), std::runtime_error);
  fail = false;
  failing.RefreshAsyncHandles();
  EXPECT_THAT(calls, ElementsAre("first", "added", "ok", "retried"));
}

}  // namespace
}  // namespace Pexa::QuolvanCore
