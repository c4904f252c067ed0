#include "minigame/touch_adapters.h"

#include "minigame/stand_in_proxy.h"
#include "support/engine_test.h"

namespace Pexa::WebGLAdapter {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Phase = Engine::TouchPhase;

// A host touch at (x, y) in client coordinates.
Touch At(int32_t identifier, float x, float y) {
  return {.clientX = x, .clientY = y, .identifier = identifier};
}

// The changed touches are those the event is about, while touches stands for all that are on the
// screen. Most tests leave the latter empty, as the lists are checked by the changed ones.
OnTouchStartListenerResult Event(std::vector<Touch> changed, int64_t timeStamp = 0,
                                 std::vector<Touch> touches = {}) {
  return {
      .changedTouches = std::move(changed), .timeStamp = timeStamp, .touches = std::move(touches)};
}

class TouchAdaptersTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    // Init has to come first, since AddTouchEvents throws StateError on an adapter without a
    // proxy.
    list.Init(proxy);
    list.AddTouchEvents();
  }

  // Each record as "finger phase x,y".
  std::vector<std::string> Records() {
    // The phase is printed as its number: here 0 follows a start, 1 a move, 3 an end and 4 a
    // cancel, and 2 is Stationary.
    std::vector<std::string> records;
    for (const TouchData2& data : list.GetTouches()) {
      const Engine::Touch& touch = data.touch;
      records.push_back(fmt::format("{} {} {},{}", touch.finger_id, static_cast<int>(touch.phase),
                                    touch.position.x, touch.position.y));
    }
    return records;
  }

  std::shared_ptr<Testing::StandInProxy> proxy = std::make_shared<Testing::StandInProxy>();
  DefaultTouchList list;
};

TEST_F(TouchAdaptersTest, FingersMoveAndEndOneByOne) {
  proxy->start.Raise(Event({At(7, 1, 2), At(9, 3, 4)}, 1000));
  EXPECT_THAT(Records(), ElementsAre("7 0 1,2", "9 0 3,4"));
  EXPECT_EQ(list.GetTouchCount(), 2);
  EXPECT_EQ(list.GetTouch(1).tap_count, 1);
  EXPECT_EQ(list.GetTouches()[1].timeStamp, 1000);

  // The event names finger 9 alone, so finger 7 has to keep its phase and position.
  proxy->move.Raise(Event({At(9, 5, 6)}, 1010));
  EXPECT_THAT(Records(), ElementsAre("7 0 1,2", "9 1 5,6"));
  proxy->end.Raise(Event({At(9, 7, 8)}, 1020));
  EXPECT_THAT(Records(), ElementsAre("7 0 1,2", "9 3 7,8"));
  EXPECT_EQ(list.GetTouches()[1].timeStamp, 1000);  // the time of the finger's start

  // An ended finger keeps its record, with its last position, until this call. Afterwards one
  // record is left, so index 1 is out of range just as -1 is.
  list.RemoveEndedTouches();
  EXPECT_THAT(Records(), ElementsAre("7 0 1,2"));
  EXPECT_THROW(list.GetTouch(1), RangeError);
  EXPECT_THROW(list.GetTouch(-1), RangeError);
}

TEST_F(TouchAdaptersTest, AnEndForAnUnknownFingerEndsTheOthersOfTheEvent) {
  proxy->start.Raise(Event({At(7, 1, 2), At(9, 3, 4)}));
  // The unknown finger 5 comes first on purpose: a handler that gave up at it would leave 7 and 9
  // unended, and one that added it would give a third record.
  proxy->end.Raise(Event({At(5, 0, 0), At(7, 1, 1), At(9, 2, 2)}));
  EXPECT_THAT(Records(), ElementsAre("7 3 1,1", "9 3 2,2"));
}

TEST_F(TouchAdaptersTest, AMoveOfAnUnknownFingerAddsIt) {
  proxy->move.Raise(Event({At(4, 1, 2)}, 1000));
  EXPECT_THAT(Records(), ElementsAre("4 1 1,2"));
  // The record made by a move holds 0 and not the event's 1000, because the time belongs to a
  // start, which this finger never had.
  EXPECT_EQ(list.GetTouches()[0].timeStamp, 0);
  EXPECT_EQ(list.GetTouch(0).tap_count, 1);
}

TEST_F(TouchAdaptersTest, ACancelEndsEveryFinger) {
  // With no records, a cancel adds none, unlike a move of an unknown finger.
  proxy->cancel.Raise(Event({At(1, 0, 0)}));
  EXPECT_THAT(Records(), IsEmpty());
  proxy->start.Raise(Event({At(1, 0, 0), At(2, 0, 0)}));
  // Both fingers go from Began to Stationary here. The second call, after finger 2 has moved,
  // finds no record in Began and so leaves its phase 1 alone.
  list.PhaseChangeTo(Phase::Began, Phase::Stationary);
  proxy->move.Raise(Event({At(2, 1, 1)}));
  list.PhaseChangeTo(Phase::Began, Phase::Stationary);
  EXPECT_THAT(Records(), ElementsAre("1 2 0,0", "2 1 1,1"));

  // The event names finger 1, yet finger 2 is cancelled too, and both keep their last positions.
  // RemoveEndedTouches then drops cancelled records as it does ended ones.
  proxy->cancel.Raise(Event({At(1, 0, 0)}));
  EXPECT_THAT(Records(), ElementsAre("1 4 0,0", "2 4 1,1"));
  list.RemoveEndedTouches();
  EXPECT_THAT(Records(), IsEmpty());
}

TEST_F(TouchAdaptersTest, HandlersComeAndGoWithTheRegistration) {
  EXPECT_EQ(proxy->TouchListeners(), 4);
  list.RemoveTouchEvents();
  EXPECT_EQ(proxy->TouchListeners(), 0);
  proxy->start.Raise(Event({At(7, 1, 2)}));
  EXPECT_THAT(Records(), IsEmpty());

  {
    // The inner scope destroys the adapter without a call to RemoveTouchEvents, so its destructor
    // has to take the four handlers back.
    DefaultSDKTouch sdk;
    sdk.Init(proxy);
    sdk.AddTouchEvents();
    EXPECT_EQ(proxy->TouchListeners(), 4);
  }
  EXPECT_EQ(proxy->TouchListeners(), 0);  // a destroyed adapter is no longer called

  DefaultSDKTouch unready;
  EXPECT_THROW(unready.AddTouchEvents(), StateError);
  // The default proxy doesn't implement touch events, so the error changes from the missing
  // proxy's StateError to NotImplementedError.
  unready.Init(std::make_shared<DefaultWebGLProxy>());
  EXPECT_THROW(unready.AddTouchEvents(), NotImplementedError);
  EXPECT_THROW(unready.RemoveTouchEvents(), NotImplementedError);
}

TEST_F(TouchAdaptersTest, SdkTouchesCountUpFromTheBottomOfTheScreen) {
  // The height decides the conversion, y = height - clientY: 100 becomes 1920 - 100 = 1820, 1920
  // becomes 0 and 0 becomes 1920. The x stays as it is.
  host.screen = {.width = 1080, .height = 1920};
  DefaultSDKTouch sdk;
  std::vector<std::string> dispatched;
  sdk.SetDispatchEventFun([&](std::string_view key, const TouchListenerData& data) {
    std::vector<std::string> changed;
    for (const TouchData& touch : data.changedTouches) {
      changed.push_back(fmt::format("{}@{},{}", touch.Identifier, touch.Pos.x, touch.Pos.y));
    }
    dispatched.push_back(fmt::format("{} {} [{}] of {}", key, data.timeStamp,
                                     fmt::join(changed, " "), data.touches.size()));
  });
  sdk.Init(proxy);
  sdk.AddTouchEvents();

  proxy->start.Raise(Event({At(1, 10, 100)}, 5, {At(1, 10, 100)}));
  // One changed touch among two on the screen shows that the two lists are converted separately,
  // giving "[2@30,0] of 2".
  proxy->move.Raise(Event({At(2, 30, 1920)}, 6, {At(1, 10, 100), At(2, 30, 1920)}));
  proxy->end.Raise(Event({At(3, 0, 0)}, 7));
  proxy->cancel.Raise(Event({}, 8));
  EXPECT_THAT(dispatched, ElementsAre("TouchStart 5 [1@10,1820] of 1", "TouchMove 6 [2@30,0] of 2",
                                      "TouchEnd 7 [3@0,1920] of 0", "TouchCancel 8 [] of 0"));
  EXPECT_EQ(host.Logged("DefaultTouch WX_2TouchListenerData"), 4);
  EXPECT_THAT(host.Errors(), ::testing::Contains("key:OnTouchCancl---timeStamp:8"));

  // A list does not dispatch, even with a function.
  list.SetDispatchEventFun(
      [&](std::string_view key, const TouchListenerData&) { dispatched.emplace_back(key); });
  // The count goes from 4 to 5: the SDK adapter, still registered, dispatches this start, and the
  // fixture's list adds nothing.
  proxy->start.Raise(Event({At(1, 10, 100)}));
  EXPECT_EQ(dispatched.size(), 5);
}

TEST_F(TouchAdaptersTest, TheHostsAdaptersTrackAndHandOnTouchesAsTheDefaultOnesDo) {
  const std::shared_ptr<DefaultTouchList> lists[] = {std::make_shared<DouyinTouch>(),
                                                     std::make_shared<MGCTouch>(),
                                                     std::make_shared<WeChatTouch>()};
  const std::shared_ptr<DefaultSDKTouch> sdk_touches[] = {std::make_shared<DouyinSDKTouch>(),
                                                          std::make_shared<MGCSDKTouch>(),
                                                          std::make_shared<WeChatSDKTouch>()};
  std::vector<std::string> dispatched;
  // All the adapters listen on one proxy, so a single start has to reach every one of them without
  // any taking it from the others.
  for (const std::shared_ptr<DefaultTouchList>& host_list : lists) {
    host_list->Init(proxy);
    host_list->AddTouchEvents();
  }
  for (const std::shared_ptr<DefaultSDKTouch>& sdk : sdk_touches) {
    sdk->SetDispatchEventFun([&](std::string_view key, const TouchListenerData& data) {
      // Reading at(0) throws if an adapter loses the changed touches on the way.
      dispatched.push_back(fmt::format("{} {}", key, data.changedTouches.at(0).Identifier));
    });
    sdk->Init(proxy);
    sdk->AddTouchEvents();
  }
  proxy->start.Raise(Event({At(7, 1, 2)}));
  for (const std::shared_ptr<DefaultTouchList>& host_list : lists) {
    ASSERT_EQ(host_list->GetTouchCount(), 1);
    EXPECT_EQ(host_list->GetTouch(0).finger_id, 7);
  }
  EXPECT_THAT(dispatched, ElementsAre("TouchStart 7", "TouchStart 7", "TouchStart 7"));
}

}  // namespace
}  // namespace Pexa::WebGLAdapter
