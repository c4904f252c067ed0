/*
 * Works the SDK's dialogs, loading view and toast as a player would: it sets texts, clicks
 * buttons, lets time pass with Advance and looks in the object tree for what shows. Views are
 * reached through Instance(). A closed dialog is gone and the next Instance() makes a new one from
 * the template, while the loading view is only hidden and keeps its object.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/widgets.h"
#include "sdk/ui/pexa_dialog.h"
#include "sdk/ui/pexa_loading.h"
#include "sdk/ui/pexa_tips.h"
#include "sdk/ui/view_fixture.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PexaViewsTest : public Testing::ViewTest {
 protected:
  // A button's caption sits in a child named Text, so "DialogPanel/LeftBtn" is read at
  // "DialogPanel/LeftBtn/Text".
  static std::string Label(std::string_view button) {
    return Visible(std::string(button) + "/Text").Get<Engine::Text>()->text;
  }
  // False for a hidden object too, not only for a missing one: the loading view below is still
  // alive when this says it is not shown.
  static bool Shown(std::string_view path_end) { return Engine::FindObject(path_end) != nullptr; }
};

TEST_F(PexaViewsTest, TheDialogShowsLocalisedTextsAndClosesBeforeItsCallback) {
  PexaDialog& dialog = PexaDialog::Instance();
  EXPECT_EQ(dialog.Owner().Path(), "/PexaUICanvas/PexaDialogView");
  EXPECT_FALSE(Shown("DialogPanel"));
  // The form with four texts takes title, message, left and right caption, looks each up as a key,
  // and leaves the middle button hidden.
  dialog.SetAll("EXIT_GAME", "EXIT_GAME_MSG", "CANCEL", "CONFIRM");
  std::vector<std::string> clicks;
  dialog.SetCallback([&] { clicks.push_back("left"); },
                     [&] {
                       // The dialog is gone by now, so a new one is made from the template.
                       clicks.push_back(Shown("DialogPanel") ? "right, still shown" : "right");
                       // Asked from inside the callback, Instance() must already give another
                       // object. A callback that opens the next dialog would otherwise see it
                       // vanish together with the old one.
                       PexaDialog& again = PexaDialog::Instance();
                       clicks.push_back(&again == &dialog ? "same dialog" : "new dialog");
                     },
                     nullptr);
  dialog.Show();
  EXPECT_EQ(Visible<Engine::Text>("DialogPanel/Title").text, "退出游戏");
  EXPECT_EQ(Visible<Engine::Text>("DialogPanel/Message").text, "确定要退出游戏吗？");
  EXPECT_EQ(Label("DialogPanel/LeftBtn"), "取消");
  EXPECT_EQ(Label("DialogPanel/RightBtn"), "确定");
  EXPECT_FALSE(Shown("DialogPanel/MiddleBtn"));

  Visible<Engine::Button>("DialogPanel/RightBtn").Click();
  EXPECT_THAT(clicks, ElementsAre("right", "new dialog"));
  EXPECT_FALSE(dialog.IsAlive());
  EXPECT_FALSE(Shown("DialogPanel"));

  // The single texts are set as they stand.
  PexaDialog::Instance().SetTitle("EXIT_GAME");
  PexaDialog::Instance().Show();
  EXPECT_EQ(Visible<Engine::Text>("DialogPanel/Title").text, "EXIT_GAME");
  EXPECT_THAT(host.Errors(), IsEmpty());
}

TEST_F(PexaViewsTest, TheThreeTextDialogShowsTheMiddleButtonAlone) {
  PexaDialog& dialog = PexaDialog::Instance();
  // The form with three texts. The message is no known key and is shown unchanged, while CONFIRM
  // is translated.
  dialog.SetAll("NET_ERROR", "a server message", "CONFIRM");
  int middle = 0;
  dialog.SetCallback(nullptr, nullptr, [&] { ++middle; });
  dialog.Show();
  EXPECT_FALSE(Shown("DialogPanel/LeftBtn"));
  EXPECT_FALSE(Shown("DialogPanel/RightBtn"));
  EXPECT_EQ(Visible<Engine::Text>("DialogPanel/Message").text, "a server message");
  EXPECT_EQ(Label("DialogPanel/MiddleBtn"), "确定");
  Visible<Engine::Button>("DialogPanel/MiddleBtn").Click();
  EXPECT_EQ(middle, 1);

  // A new dialog has the template's buttons again, and one without callbacks closes all the same.
  PexaDialog::Instance().Show();
  EXPECT_TRUE(Shown("DialogPanel/LeftBtn"));
  EXPECT_TRUE(Shown("DialogPanel/RightBtn"));
  EXPECT_FALSE(Shown("DialogPanel/MiddleBtn"));
  Visible<Engine::Button>("DialogPanel/LeftBtn").Click();
  EXPECT_FALSE(Shown("DialogPanel"));
  EXPECT_EQ(middle, 1);
}

TEST_F(PexaViewsTest, CustomStylesReplaceOnlyThePicturesThatTheAppShips) {
  // Only the panel's and the right button's pictures are supplied, so the left button must be left
  // without a sprite.
  PutResource("Images/CustomStyle/Pexa_bg.png", "panel picture");
  PutResource("Images/CustomStyle/Pexa_right.png", "right picture");
  PexaDialog& dialog = PexaDialog::Instance();
  dialog.Show();
  auto sprite = [](std::string_view path) -> std::string {
    const auto& picture = Visible<Engine::Image>(path).sprite;
    return picture ? picture->Data() : "none";
  };
  EXPECT_EQ(sprite("DialogPanel"), "panel picture");
  EXPECT_EQ(sprite("DialogPanel/LeftBtn"), "none");
  EXPECT_EQ(sprite("DialogPanel/RightBtn"), "right picture");
  dialog.SetAll("a", "b", "c");
  // The middle button has no picture of its own here and takes the right button's.
  EXPECT_EQ(sprite("DialogPanel/MiddleBtn"), "right picture");
}

TEST_F(PexaViewsTest, TheConfirmationRunsTheLatestCallbackWhileItStillExists) {
  PexaConfirmDialog& confirm = PexaConfirmDialog::Instance();
  std::vector<std::string> calls;
  confirm.SetTips(
      "first", [&] { calls.push_back("first cancel"); }, [&] { calls.push_back("first confirm"); });
  // Replaces the text and both callbacks of the view that is already open. Unlike PexaDialog, the
  // confirmation calls back first and closes afterwards, so the callback still finds bg/Tips.
  confirm.SetTips(
      "扣除 60 元宝？", [&] { calls.push_back("second cancel"); },
      [&] { calls.push_back(Shown("bg/Tips") ? "second confirm, shown" : "gone"); });
  EXPECT_EQ(Visible<Engine::Text>("bg/Tips").text, "扣除 60 元宝？");
  Visible<Engine::Button>("bg/ConfirmBt").Click();
  EXPECT_THAT(calls, ElementsAre("second confirm, shown"));
  EXPECT_FALSE(Shown("bg"));

  PexaConfirmDialog::Instance().SetTips("again", nullptr, nullptr);
  Visible<Engine::Button>("bg/CancelBt").Click();
  EXPECT_FALSE(Shown("bg"));
  PexaConfirmDialog::Instance();
  // Closes an open confirmation without a click; the second call below finds none and must do no
  // harm.
  PexaConfirmDialog::remove();
  EXPECT_FALSE(Shown("bg"));
  PexaConfirmDialog::remove();
}

TEST_F(PexaViewsTest, TheLoadingViewHides28SecondsAfterTheLastShow) {
  PexaLoading& loading = PexaLoading::Instance();
  loading.show();
  Advance(10);
  loading.show();
  // Now 37 seconds after the first show but only 27 after the second, so the view still shows only
  // because the second show started the wait anew.
  Advance(27);
  EXPECT_TRUE(Shown("PexaLoadingView"));
  // It spins clockwise, by 200 degrees a second, while it shows.
  const float before = loading.Owner().local.rotation.EulerAngles().z;
  Step();
  // Clockwise means a falling angle. Adding 360 before the remainder keeps the value positive: a
  // turn of -4 degrees reads as 356.
  const double turned =
      std::fmod(loading.Owner().local.rotation.EulerAngles().z - before + 360, 360);
  EXPECT_NEAR(turned, 360 - 200 * kFrameTime, 0.01);
  // 27 seconds, one frame and 1.5 seconds make more than 28, so the view hides by itself.
  Advance(1.5);
  EXPECT_FALSE(Shown("PexaLoadingView"));
  EXPECT_TRUE(loading.IsAlive());

  loading.show();
  Advance(1);
  loading.hide();
  Step();
  // hide() has to take its timer along; one left behind could cut a later show short.
  EXPECT_THAT(PexaTimmer::Instance().Timers(), IsEmpty());
  EXPECT_EQ(&PexaLoading::Instance(), &loading);
}

TEST_F(PexaViewsTest, TheToastClosesThreeSecondsAfterItsFirstText) {
  // An empty text, as a server message may be, shows no toast, now or later.
  PexaTips::Instance().ShowTips("", {"", ""});
  EXPECT_FALSE(Shown("Tips"));
  // Longer than a toast's three seconds, to catch one that shows late.
  Advance(5);
  EXPECT_FALSE(Shown("Tips"));

  // The key is translated first and the pieces of the list are then appended in order.
  PexaTips::Instance().ShowTips("NET_ERROR", {"(", "404)"});
  EXPECT_EQ(Visible<Engine::Text>("Tips/Text").text, "网络异常(404)");
  Advance(2);
  // Changes the text two seconds in without starting the wait anew: 2 + 1.1 seconds pass the limit
  // of three, and the toast is gone.
  PexaTips::Instance().ShowTips("not a key");
  EXPECT_EQ(Visible<Engine::Text>("Tips/Text").text, "not a key");
  // An empty text leaves the toast as it is.
  PexaTips::Instance().ShowTips("");
  EXPECT_EQ(Visible<Engine::Text>("Tips/Text").text, "not a key");
  Advance(1.1);
  EXPECT_FALSE(Shown("Tips/Text"));

  // A new toast is made, and its own wait counts.
  PexaTips::Instance().ShowTips("NET_ERROR");
  // Just inside the three seconds, and 0.2 more go past them. A wait left over from the first
  // toast would have closed this one early.
  Advance(2.9);
  EXPECT_TRUE(Shown("Tips/Text"));
  Advance(0.2);
  EXPECT_FALSE(Shown("Tips/Text"));
  EXPECT_THAT(host.Errors(), IsEmpty());
}

}  // namespace
}  // namespace Pexa::PexaSpace
