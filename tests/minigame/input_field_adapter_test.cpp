#include "minigame/input_field_adapter.h"

#include "minigame/stand_in_proxy.h"
#include "support/engine_test.h"

namespace Pexa::WebGLAdapter {
namespace {

using ::testing::ElementsAre;

class InputFieldAdapterTest : public Testing::EngineTest {
 protected:
  void SetUp() override { Step(); }  // the adapter starts and takes the field

  Testing::StandInProxy& proxy = Testing::InstallStandInFactory();
  Engine::SceneObject& object = Engine::SceneObject::Create("Account");
  Engine::InputField& field = object.Add<Engine::InputField>();
  InputFieldAdapter& adapter = object.Add<InputFieldAdapter>();
};

TEST_F(InputFieldAdapterTest, ATapOpensTheKeyboardOnceAndConfirmingClosesIt) {
  object.Click();
  object.Click();
  // The second tap is logged but must not open a second keyboard or add listeners again.
  ASSERT_EQ(proxy.shown_options.size(), 1);
  const ShowKeyboardOption& option = proxy.shown_options.front();
  EXPECT_EQ(option.confirmType, "go");
  EXPECT_EQ(option.maxLength, 20);
  EXPECT_EQ(option.defaultValue, "");
  EXPECT_FALSE(option.multiple);
  EXPECT_TRUE(adapter.IsShowKeyboard());
  EXPECT_EQ(proxy.KeyboardListeners(), 3);
  EXPECT_EQ(host.Logged("OnPointerClick"), 2);

  proxy.confirm.Raise({"done"});
  EXPECT_FALSE(adapter.IsShowKeyboard());
  EXPECT_FALSE(proxy.keyboard_shown);
  EXPECT_EQ(proxy.KeyboardListeners(), 0);

  object.Click();
  EXPECT_EQ(proxy.shown_options.size(), 2);
  proxy.complete.Raise({"done"});
  // One hide came from confirming and one from completing. HideKeyboard below finds nothing shown
  // and must not add a third.
  EXPECT_EQ(proxy.hide_count, 2);
  adapter.HideKeyboard();
  EXPECT_EQ(proxy.hide_count, 2);
}

TEST_F(InputFieldAdapterTest, TypedTextReachesOnlyAFieldBeingEdited) {
  object.Click();
  EXPECT_TRUE(field.IsFocused());
  proxy.Type("138");
  // The host reports the whole text each time, so it replaces the field's text: "1380", not
  // "1381380".
  proxy.Type("1380");
  EXPECT_EQ(field.Text(), "1380");

  // The keyboard is still up, but the field is no longer edited and must ignore it.
  Engine::InputField::ClearFocus();
  proxy.Type("13800");
  EXPECT_EQ(field.Text(), "1380");

  object.PointerExit();
  // A pointer that leaves the field is logged and does not close the keyboard.
  EXPECT_TRUE(adapter.IsShowKeyboard());
  EXPECT_EQ(host.Logged("OnPointerExit"), 1);
}

TEST_F(InputFieldAdapterTest, AFieldDestroyedWithTheKeyboardShownLetsGoOfIt) {
  object.Click();
  object.Destroy();
  // Checked before the next step: the listeners must go at the moment of destruction, since they
  // would otherwise point to a freed field.
  EXPECT_EQ(proxy.KeyboardListeners(), 0);
  EXPECT_FALSE(proxy.keyboard_shown);
  Step();  // frees the field; the host may still type
  proxy.Type("x");
}

TEST_F(InputFieldAdapterTest, AnotherFieldCanBeGivenAndHooksSeeNewFields) {
  Engine::SceneObject& other = Engine::SceneObject::Create("Other");
  Engine::InputField& otherField = other.Add<Engine::InputField>();
  adapter.input = otherField;
  // Needed because typed text is taken only by a field that has the focus.
  otherField.Focus();
  adapter.ShowKeyboard();
  proxy.Type("elsewhere");
  EXPECT_EQ(otherField.Text(), "elsewhere");
  EXPECT_EQ(field.Text(), "");

  std::vector<std::string> fitted;
  WInputField::InputFieldImplAction = [&](Engine::SceneObject& made) {
    fitted.push_back(made.Name());
  };
  other.Add<WInputField>();
  // The hook is static and captures a local list by reference, so it must be cleared before the
  // test ends. The field added next also shows that an empty hook is allowed.
  WInputField::InputFieldImplAction = nullptr;
  object.Add<WInputField>();
  EXPECT_THAT(fitted, ElementsAre("Other"));
}

class NativeInputFieldTest : public Testing::EngineTest {};

TEST_F(NativeInputFieldTest, TheNativeBuildHasNoKeyboard) {
  Engine::SceneObject& object = Engine::SceneObject::Create("Account");
  object.Add<Engine::InputField>();
  auto& adapter = object.Add<InputFieldAdapter>();
  EXPECT_THROW(adapter.ShowKeyboard(), NotImplementedError);
  // The failed attempt must not leave the adapter believing that a keyboard is up.
  EXPECT_FALSE(adapter.IsShowKeyboard());
  adapter.HideKeyboard();  // nothing is shown, so nothing is asked of the proxy
}

}  // namespace
}  // namespace Pexa::WebGLAdapter
