#include "config/config.h"

#include <gmock/gmock.h>

namespace Pexa::QuolvanCore {
namespace {

struct ElementKey : VaryingExtension {
  ElementKey() = default;
  ElementKey(std::string element_name, int32_t element_tier)
      : element(std::move(element_name)), tier(element_tier) {}

  static void Describe(ClassBuilder<ElementKey>& type) {
    type.Name("Game.ElementKey").Base<VaryingExtension>();
    type.Field("element", &ElementKey::element);
    type.Field("tier", &ElementKey::tier);
  }

  std::string element;
  int32_t tier = 0;
};

struct Picked : Config {
  static std::string Instance(const std::string& value) { return "instance " + value; }
  static int32_t Number(const std::string&) { return 0; }
  static std::string Pair(const std::string& a, const std::string&) { return a; }
  static std::string First(const std::string& value) { return "Game." + value; }
  static std::optional<std::string> Second(const std::string&) { return "second"; }

  static void Describe(ClassBuilder<Picked>& type) {
    type.Name("Game.Picked").Base<Config>();
    type.StaticMethod("Number", &Number, SubClassExAttribute());
    type.StaticMethod("Pair", &Pair, SubClassExAttribute());
    type.StaticMethod("Unmarked", &Instance);
    type.StaticMethod("First", &First, SubClassExAttribute());
    type.StaticMethod("Second", &Second, SubClassExAttribute());
  }
};

struct PickedChild : Picked {
  static void Describe(ClassBuilder<PickedChild>& type) {
    type.Name("Game.PickedChild").Base<Picked>();
  }
};

TEST(ConfigLevelVar, FollowsTheCurveAndReusesTheLastExtensionTerm) {
  ConfigLevelVar curve;
  curve.FirstItem = 100;
  curve.Tolerance = 10;
  curve.ExtendArray = {0, 5, 7};
  const auto at = [&](int32_t level) { return curve.GetValue(0, {level}); };
  EXPECT_EQ(at(1), 100);
  EXPECT_EQ(at(2), 115);
  EXPECT_EQ(at(3), 127);
  EXPECT_EQ(at(5), 147);
  EXPECT_EQ(at(0), 100);
  EXPECT_EQ(at(-4), 100);
  EXPECT_EQ(curve.GetValue(nullptr), 100);
  EXPECT_EQ(curve.GetValue(VaryingExtension::DefaultEx().get()), 100);
  const ElementKey other("fire", 2);
  EXPECT_EQ(curve.GetValue(&other), 100);

  const LevelVaryingExtension no_level(std::vector<int32_t>{});
  EXPECT_THROW(curve.GetValue(&no_level), RangeError);
  curve.ExtendArray.clear();
  EXPECT_THROW(at(2), RangeError);
}

TEST(VaryingExtension, LevelKeysHashAndCompareTheirLevels) {
  const LevelVaryingExtension key({5, 7});
  EXPECT_EQ(key.GetHashCode(), 175);
  EXPECT_TRUE(key.Equals(std::make_shared<LevelVaryingExtension>(std::vector{5, 7}).get()));
  const LevelVaryingExtension five({5});
  const LevelVaryingExtension five_zero({5, 0});
  EXPECT_FALSE(five.Equals(&five_zero));
  EXPECT_FALSE(five.Equals(nullptr));
  EXPECT_EQ(LevelVaryingExtension({9476}).GetHashCode(), 9527);

  const VaryingExtension& fallback = *VaryingExtension::DefaultEx();
  EXPECT_EQ(fallback.GetHashCode(), 9527);
  EXPECT_TRUE(fallback.Equals(nullptr));
  EXPECT_TRUE(fallback.Equals(&key));
  EXPECT_FALSE(key.Equals(&fallback));
}

TEST(VaryingExtension, OtherKeysCompareTheirPublicFields) {
  RegisterTypes<ElementKey>();
  const ElementKey fire("fire", 2);
  EXPECT_TRUE(fire.Equals(std::make_shared<ElementKey>("fire", 2).get()));
  EXPECT_FALSE(fire.Equals(std::make_shared<ElementKey>("fire", 3).get()));
  EXPECT_FALSE(fire.Equals(std::make_shared<ElementKey>("ice", 2).get()));
  EXPECT_FALSE(fire.Equals(VaryingExtension::DefaultEx().get()));
  EXPECT_EQ(fire.GetHashCode(), ElementKey("fire", 2).GetHashCode());
  EXPECT_NE(fire.GetHashCode(), ElementKey("fire", 3).GetHashCode());
  EXPECT_EQ(fire.ToString(), "Game.ElementKey");
}

TEST(SubClassAttribute, FormatsTheColumnValue) {
  const SubClassAttribute excluding("kind", "Game.{0}", true);
  EXPECT_EQ(excluding.GetDerivedSubType(""), std::nullopt);
  EXPECT_EQ(excluding.GetDerivedSubType("Fire"), "Game.Fire");

  const SubClassAttribute keeping("kind", "Game.{0}", false);
  EXPECT_EQ(keeping.GetDerivedSubType(""), "Game.");
  EXPECT_EQ(SubClassAttribute("kind", "", false).GetDerivedSubType("Game.Ice"), "Game.Ice");
  EXPECT_THROW(SubClassAttribute("kind", "Game.{1}", false).GetDerivedSubType("x"), FormatError);
}

TEST(SubClassExAttribute, BindsTheFirstMarkedStringToStringMethodOfTheClassItself) {
  const GetSubClassName pick = SubClassExAttribute::CreateDelegate(&TypeOf<Picked>());
  ASSERT_TRUE(pick);
  EXPECT_EQ(pick("Fire"), "Game.Fire");
  EXPECT_FALSE(SubClassExAttribute::CreateDelegate(&TypeOf<PickedChild>()));
  EXPECT_FALSE(SubClassExAttribute::CreateDelegate(nullptr));
}

TEST(Config, DescribesItsColumnsAndTellsRowClassesApart) {
  const Type& level_var = TypeOf<ConfigLevelVar>();
  std::vector<std::string> names;
  for (const Field* field : level_var.AllFields()) names.push_back(field->name);
  EXPECT_THAT(names, testing::ElementsAre("Name", "FirstItem", "Tolerance", "ExtendArray", "id",
                                          "describe"));
  EXPECT_TRUE(IsConfigClass(level_var));
  EXPECT_TRUE(IsConfigClass(TypeOf<Config>()));
  EXPECT_FALSE(IsConfigClass(TypeOf<LevelVaryingExtension>()));
  EXPECT_THAT(ConfigLevelVar().ExtendArray, testing::ElementsAre(0.0));
  EXPECT_THROW(TypeOf<ConfigVaryingNumber>().Create(), ArgumentError);
}

}  // namespace
}  // namespace Pexa::QuolvanCore
