/*
 * Builds object trees from JSON templates and checks the result, the errors and how the built
 * controls react. The fixture stores two templates, one of which builds on the other, and the
 * tests instantiate them or replace them with broken ones. Clicks go through the objects as a
 * player's would.
 */
#include "engine/view_template.h"
#include "engine/widgets.h"
#include "services/make_zip.h"
#include "support/engine_test.h"

namespace Pexa::Engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::ThrowsMessage;

class ViewTest : public Testing::EngineTest {
 protected:
  ViewTest() {
    PutResource("Style.json", R"({
      "size": [200, 60], "components": {"Button": {}, "Image": {"color": "#102030"}},
      "children": {"Label": {"components": {"Text": {"text": "?", "fontSize": 30}}}}})");
    // "Ok" takes over everything in Style and replaces just the label's text, so the font size of
    // 30 must survive the merge. Its portrait block changes the size alone.
    PutResource("Views/Form.json", R"({"children": {
      "Ok": {"use": "Style", "portrait": {"size": [100, 60]},
             "children": {"Label": {"components": {"Text": {"text": "OK"}}}}},
      "Password": {"components": {"InputField": {"password": true}}},
      "Agree": {"components": {"Toggle": {}}}}})");
  }
};

TEST_F(ViewTest, ATemplateBuildsOnAnotherAndAdaptsToPortrait) {
  SceneObject& form = Instantiate("Views/Form");
  EXPECT_EQ(form.At<Text>("Ok/Label").text, "OK");
  EXPECT_EQ(form.At<Text>("Ok/Label").style.size, 30);
  EXPECT_EQ(form.At<Image>("Ok").color, (Color{0x10, 0x20, 0x30, 0xFF}));
  EXPECT_EQ(form.At("Ok").layout.size, (Vector2{200, 60}));
  // The copy keeps the name "Ok" with no suffix, so its path equals that of the original beside
  // it.
  EXPECT_EQ(InstantiateAgain(form.At("Ok"), &form).At("Label").Path(), "/Form/Ok/Label");

  // Taller than wide, so a form built from now on takes the portrait size.
  host.screen = {720, 1280};
  EXPECT_EQ(Instantiate("Views/Form").At("Ok").layout.size, (Vector2{100, 60}));
}

TEST_F(ViewTest, AWrongTemplateIsNamedAndLeavesNothingBehind) {
  EXPECT_THAT([] { Instantiate("Absent"); }, ThrowsMessage<IoError>(HasSubstr("Absent")));
  // In turn: cut-off JSON, a list instead of an object, a template that uses itself, a size of the
  // wrong type, an unknown component in a child, and an unreadable colour.
  for (const char* text : {"{", "[]", R"({"use": "Bad"})", R"({"size": "big"})",
                           R"({"children": {"a": {"components": {"Nothing": {}}}}})",
                           R"({"components": {"Image": {"color": "red"}}})"}) {
    PutResource("Bad.json", text);
    EXPECT_THAT([] { Instantiate("Bad"); }, ThrowsMessage<FormatError>(HasSubstr("Bad"))) << text;
    // Checked after each text, since some fail when part of the tree may already have been built.
    EXPECT_THAT(RootObjects(), IsEmpty());
  }
}

TEST_F(ViewTest, ATemplateInABundleMayUseTheAppsOwn) {
  // The archive holds Buy.json alone; Style has to come from the app's resources.
  const AssetBundle bundle(Testing::PutFile(
      DataFolder() / "ui", StandIn::MakeZip({{"Buy.json", R"({"use":"Style"})"}})));
  EXPECT_NE(Instantiate("Buy", nullptr, bundle).Get<Button>(), nullptr);
}

TEST_F(ViewTest, ControlsReactOnlyWhileThePlayerCouldReachThem) {
  SceneObject& form = Instantiate("Views/Form");
  std::vector<bool> changes;
  auto& agree = form.At<Toggle>("Agree");
  agree.on_value_changed.Add([&](bool is_on) { changes.push_back(is_on); });
  agree.Owner().Click();
  // The click has already switched it on, so setting the same value must not raise the event
  // again.
  agree.SetIsOn(true);
  agree.interactable = false;
  agree.Owner().Click();
  EXPECT_THAT(changes, ElementsAre(true));

  auto& password = form.At<InputField>("Password");
  password.Owner().Click();
  password.SetText("a密");
  EXPECT_EQ(password.ShownText(), "••");
  // The caret counts UTF-8 bytes of the real text, not of the bullets: "a" takes 1 and "密" 3.
  // Position 2 would fall inside "密" and moves back to 1.
  EXPECT_EQ(password.Caret(), 4u);
  password.SetCaret(2);
  EXPECT_EQ(password.Caret(), 1u) << "the caret stands at the start of a character";
  EXPECT_EQ(password.ShownText(0, password.Caret()), "•");
  EXPECT_TRUE(password.IsFocused());

  form.At<Button>("Ok").on_click.Add([] { FAIL(); });
  // Hiding the form must take the focus from the password field and make the button deaf to
  // clicks.
  form.SetActive(false);
  form.At<Button>("Ok").Click();
  EXPECT_EQ(InputField::Focused(), nullptr);
}

}  // namespace
}  // namespace Pexa::Engine
