/*
 * Checks how PexaUI builds its root canvas and how classes derived from PexaSingleUI are created
 * under it, found again and replaced after destruction. The sample classes differ in the
 * attributes and hooks they declare, and Instance() turns these into either a new object or a view
 * loaded from a template. The fixture supplies the template and the test context before anything
 * is created. Canvas, font and instances are reached through shared singletons, so a test that
 * sets the font also clears it.
 */
#include "sdk/foundation/pexa_ui.h"

#include "engine/widgets.h"
#include "sdk/foundation/test_context.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::HasSubstr;

// One active and one inactive text, to tell which of them a font reaches.
constexpr std::string_view kView = R"({"children": {
  "Title": {"components": {"Text": {"text": "hello"}}},
  "Hidden": {"active": false, "components": {"Text": {"text": "hidden"}}}}})";

class ServiceObject : public PexaSingleUI<ServiceObject> {
 public:
  static constexpr PexaResTypeAttr ResType{PexaResType::NewObject};
  static constexpr PexaResPathAttr ResPath{"sample_service"};

  // Counts the runs of InitData, so building the object twice would show.
  int initialised = 0;

 protected:
  void InitData() override { ++initialised; }
};

// Leaves out the resource type on purpose, which makes it fall back to Template.
class TemplateView : public PexaSingleUI<TemplateView> {
 public:
  static constexpr PexaResPathAttr ResPath{"Views/SampleView"};
};

// Replaces the creation hook, so the base steps do not run.
class OwnHook : public PexaSingleUI<OwnHook> {
 public:
  static constexpr PexaResTypeAttr ResType{PexaResType::NewObject};
  static constexpr PexaResPathAttr ResPath{"own_hook"};

 protected:
  void OnCreate() override {}
};

class Unconfigured : public PexaSingleUI<Unconfigured> {
 public:
  static constexpr PexaResTypeAttr ResType{PexaResType::NewObject};
};

class Missing : public PexaSingleUI<Missing> {
 public:
  static constexpr PexaResPathAttr ResPath{"Views/Missing"};
  static constexpr PexaResTypeAttr ResType{PexaResType::Template};
};

class PexaUITest : public Testing::EngineTest {
 protected:
  void SetUp() override { PutResource("Views/SampleView.json", kView); }

  Testing::TestContext& context = Testing::TestContext::Install();
};

TEST_F(PexaUITest, TheRootCanvasIsAnOverlayScaledForTheOrientation) {
  // Has to be set before the canvas is first asked for, because the scaler takes its 720 by 1280
  // from the orientation.
  context.landscape = false;
  Engine::SceneObject& root = PexaUI::GetInstance().GetRootCanvas();
  EXPECT_EQ(root.Name(), "PexaUICanvas");
  EXPECT_TRUE(root.IsKeptAcrossScenes());
  EXPECT_EQ(root.Get<Engine::Canvas>()->sorting_order, 20);
  EXPECT_EQ(root.Get<Engine::CanvasScaler>()->reference_resolution, (Engine::Vector2{720, 1280}));
  EXPECT_NE(root.Get<Engine::GraphicRaycaster>(), nullptr);
  EXPECT_EQ(&PexaUI::GetInstance().GetRootCanvas(), &root);
}

TEST_F(PexaUITest, InstanceMakesOneObjectUnderTheRootUntilItIsDestroyed) {
  ServiceObject& service = ServiceObject::Instance();
  EXPECT_EQ(&ServiceObject::Instance(), &service);
  EXPECT_EQ(service.Owner().Path(), "/PexaUICanvas/sample_service");
  EXPECT_EQ(service.initialised, 1);

  // The service lives under a root that is kept across scenes, so unloading one must not cost it
  // its instance.
  Engine::UnloadScene();
  Step();
  EXPECT_EQ(&ServiceObject::Instance(), &service);

  service.DestroySelf();
  ServiceObject& again = ServiceObject::Instance();
  EXPECT_NE(&again, &service);
  // Destroys the scene object directly instead of through DestroySelf, so Instance() has to notice
  // by itself that what it remembers is gone.
  again.Owner().Destroy();  // as other code may
  Step();
  EXPECT_TRUE(ServiceObject::Instance().IsAlive());
  // Three services were made in turn and only the last is left under the root.
  EXPECT_EQ(PexaUI::GetInstance().GetRootCanvas().Children().size(), 1U);
}

TEST_F(PexaUITest, ASecondObjectOfASingletonClassDestroysItself) {
  ServiceObject& first = ServiceObject::Instance();
  Engine::SceneObject& second = Engine::SceneObject::Create("second");
  // Adding the component runs the base creation hook, which finds an instance already there and
  // destroys the newcomer's whole object.
  second.Add<ServiceObject>();
  EXPECT_FALSE(second.IsAlive());
  EXPECT_EQ(&ServiceObject::Instance(), &first);

  // Without the base hook the newcomer stays, and Instance still knows the first.
  OwnHook& own = OwnHook::Instance();
  Engine::SceneObject::Create("other").Add<OwnHook>();
  EXPECT_TRUE(Engine::FindObject("other"));
  EXPECT_EQ(&OwnHook::Instance(), &own);
}

TEST_F(PexaUITest, ATemplateViewGetsTheFontOfItsActiveTexts) {
  TemplateView& plain = TemplateView::Instance();
  EXPECT_EQ(plain.Owner().Path(), "/PexaUICanvas/SampleView");
  EXPECT_EQ(plain.Owner().At<Engine::Text>("Title").style.font, nullptr);
  // The font is applied while a view is being built, so the old one has to go before Instance()
  // builds another.
  plain.DestroySelf();

  auto font = std::make_shared<Engine::Font>("font", "data");
  PexaUI::GetInstance().SetFont(font);
  TemplateView& styled = TemplateView::Instance();
  EXPECT_EQ(styled.Owner().At<Engine::Text>("Title").style.font, font);
  // An inactive text is passed over and keeps no font.
  EXPECT_EQ(styled.Owner().At<Engine::Text>("Hidden").style.font, nullptr);
  // PexaUI holds on to the font, and a later test that expects none would find this one.
  PexaUI::GetInstance().SetFont(nullptr);
}

TEST_F(PexaUITest, AClassWithoutAttributesLogsAndFallsBack) {
  EXPECT_EQ(PexaUI::GetResPath<Unconfigured>(), "");
  EXPECT_EQ(PexaUI::GetResType<TemplateView>(), PexaResType::Template);
  // One error for each lookup, in the order of the calls; both still return a usable value.
  EXPECT_THAT(host.Errors(),
              ::testing::ElementsAre(HasSubstr("this Class is not config res path"),
                                     HasSubstr("this Class is not config res type")));
  EXPECT_THAT(host.Errors().at(0), HasSubstr("Unconfigured"));
}

TEST_F(PexaUITest, AMissingTemplateFailsAndLeavesNothing) {
  EXPECT_THROW(Missing::Instance(), IoError);
  // The failed creation must not leave an empty object behind under the canvas.
  EXPECT_TRUE(PexaUI::GetInstance().GetRootCanvas().Children().empty());
}

TEST_F(PexaUITest, ImagesTakeASpriteOnlyWhenThereIsOne) {
  PutResource("Sprites/Dot.png", "png");
  auto& image = Engine::SceneObject::Create("image").Add<Engine::Image>();
  // A path without a sprite changes nothing and does not throw.
  ServiceObject::ChangeImageAtPath(&image, "Sprites/None");
  EXPECT_EQ(image.sprite, nullptr);
  ServiceObject::ChangeImageAtPath(&image, "Sprites/Dot");
  ASSERT_NE(image.sprite, nullptr);
  EXPECT_EQ(image.sprite->Data(), "png");
  // A null image is accepted; the check is simply that the call returns.
  ServiceObject::ChangeImageAtPath(nullptr, "Sprites/Dot");
}

}  // namespace
}  // namespace Pexa::PexaSpace
