#include <cmath>
#include <limits>

#include <gmock/gmock.h>

#include "config/config_utils.h"
#include "config_fixture.h"

namespace Pexa::QuolvanCore::Testing {
namespace {

using ConfigUtils::ConfigOperator;
using ConfigUtils::OperatorCode;
using ::testing::ElementsAre;

template <class T>
T Apply(T a, T b, OperatorCode code) {
  return std::any_cast<T>(ConfigOperator(a, b, code));
}

class ConfigOperatorTest : public ConfigTest {};

TEST_F(ConfigOperatorTest, CombinesNumbersAndTextsByTheirType) {
  RegisterTypes<Element, std::optional<int32_t>>();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(Apply(5, 7, OperatorCode::Add), 12);
  EXPECT_EQ(Apply(5, 7, OperatorCode::Sub), -2);
  EXPECT_EQ(Apply(5, 7, OperatorCode::Mul), 35);
  EXPECT_EQ(Apply(-7, 2, OperatorCode::Div), -3);
  EXPECT_EQ(Apply(-7, 2, OperatorCode::Mod), -1);
  EXPECT_EQ(Apply(7, 0, OperatorCode::Div), 0);
  EXPECT_EQ(Apply(7, 0, OperatorCode::Mod), 7);
  EXPECT_EQ(Apply(kMin, -1, OperatorCode::Div), kMin);
  EXPECT_EQ(Apply(kMin, -1, OperatorCode::Mod), 0);
  EXPECT_EQ(Apply(std::numeric_limits<int64_t>::max(), int64_t{1}, OperatorCode::Add),
            std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Apply(2u, 3u, OperatorCode::Sub), 4294967295u);
  EXPECT_EQ(Apply(uint64_t{9}, uint64_t{4}, OperatorCode::Mod), 1u);
  EXPECT_EQ(Apply(5, 7, static_cast<OperatorCode>(9)), 5);
  EXPECT_EQ(Apply(1.5f, 0.25f, OperatorCode::Mul), 0.375f);
  EXPECT_EQ(Apply(-7.5, 2.0, OperatorCode::Mod), -1.5);
  EXPECT_TRUE(std::isinf(Apply(1.0, 0.0, OperatorCode::Div)));
  EXPECT_TRUE(std::isnan(Apply(1.0, 0.0, OperatorCode::Mod)));

  const std::string ab = "ab", cd = "cd";
  EXPECT_EQ(Apply(ab, cd, OperatorCode::Add), "abcd");
  for (const OperatorCode code :
       {OperatorCode::Sub, OperatorCode::Mul, OperatorCode::Div, OperatorCode::Mod}) {
    EXPECT_EQ(Apply(ab, cd, code), "ab");
    EXPECT_EQ(Apply(true, false, code), true);
    EXPECT_EQ(Apply(uint8_t{3}, uint8_t{4}, code), 3);
    EXPECT_EQ(Apply(int16_t{3}, int16_t{4}, code), 3);
    EXPECT_EQ(Apply(u'a', u'b', code), u'a');
    EXPECT_EQ(Apply(Element::Fire, Element::Wind, code), Element::Fire);
  }
  EXPECT_EQ(Apply(true, false, OperatorCode::Set), false);
  EXPECT_EQ(Apply(Element::Fire, Element::Wind, OperatorCode::Set), Element::Wind);

  // Values of different types, and empty ones, give the left value.
  EXPECT_EQ(std::any_cast<int32_t>(ConfigOperator(5, int64_t{7}, OperatorCode::Add)), 5);
  EXPECT_EQ(std::any_cast<int32_t>(ConfigOperator(5, std::any(), OperatorCode::Set)), 5);
  EXPECT_FALSE(ConfigOperator(std::any(), 5, OperatorCode::Set).has_value());
  EXPECT_THROW(
      ConfigOperator(std::optional<int32_t>(1), std::optional<int32_t>(2), OperatorCode::Add),
      CastError);
}

TEST_F(ConfigOperatorTest, CombinesArraysAndListsElementByElement) {
  using Ints = std::vector<int32_t>;
  using Grid = std::vector<std::vector<double>>;
  using Lists = List<std::vector<int32_t>>;
  using Units = std::vector<std::shared_ptr<const UnitConfig>>;
  RegisterTypes<Ints, Grid, Lists, Units>();
  EXPECT_THAT(Apply(Ints{1, 2, 3}, Ints{9}, OperatorCode::Set), ElementsAre(9, 2, 3));
  EXPECT_THAT(Apply(Ints{9}, Ints{1, 2, 3}, OperatorCode::Set), ElementsAre(1, 2, 3));
  EXPECT_THAT(Apply(Ints{1, 2}, Ints{10, 20, 30}, OperatorCode::Add), ElementsAre(11, 22, 30));
  EXPECT_THAT(Apply(Ints{1, 2}, Ints{10, 20, 30}, static_cast<OperatorCode>(9)),
              ElementsAre(1, 2, 30));
  EXPECT_THAT(Apply(Grid{{1, 2}, {3}}, Grid{{1}, {1, 1}}, OperatorCode::Mul),
              ElementsAre(ElementsAre(1, 2), ElementsAre(3, 1)));
  EXPECT_THAT(Apply(Lists{{1}, {2}}, Lists{{5, 6}}, OperatorCode::Set),
              ElementsAre(ElementsAre(5, 6), ElementsAre(2)));
  EXPECT_THAT(Apply(Lists{{1}, {2}}, Lists{{5, 6}}, OperatorCode::Add),
              ElementsAre(ElementsAre(1), ElementsAre(2)));

  auto unit = std::make_shared<const UnitConfig>();
  auto hero = std::make_shared<const HeroConfig>();
  EXPECT_THAT(Apply(Units{unit}, Units{hero}, OperatorCode::Set), ElementsAre(hero));
  EXPECT_THAT(Apply(Units{unit}, Units{hero}, OperatorCode::Add), ElementsAre(unit));
  EXPECT_EQ(std::any_cast<std::shared_ptr<const UnitConfig>>(
                ConfigOperator(std::shared_ptr<const UnitConfig>(unit),
                               std::shared_ptr<const HeroConfig>(hero), OperatorCode::Set)),
            unit);
}

TEST_F(ConfigOperatorTest, DescribesTheTypeOfTypedValuesOnFirstUse) {
  // A type that nothing in this program describes before.
  using Blocks = std::vector<std::vector<std::vector<uint16_t>>>;
  EXPECT_THAT(std::any_cast<Blocks>(
                  ConfigOperator(Blocks{{{1, 2}}, {{3}}}, Blocks{{{9}}}, OperatorCode::Set)),
              ElementsAre(ElementsAre(ElementsAre(9, 2)), ElementsAre(ElementsAre(3))));
  // A value in a std::any whose type nobody described cannot be combined.
  struct Opaque {
    int32_t value = 0;
  };
  EXPECT_THROW(ConfigOperator(std::any(Opaque{1}), std::any(Opaque{2}), OperatorCode::Set),
               ArgumentError);
}

TEST_F(ConfigOperatorTest, ReadsAndWritesFieldsByName) {
  store_->ImportStrInfo<RewardConfig>(kRewards);
  RewardConfig reward;
  ConfigUtils::SetConfigValue(reward, "count", int32_t{5});
  EXPECT_EQ(std::any_cast<int32_t>(ConfigUtils::GetConfigValue(reward, "count")), 5);
  ItemConfig left, right;
  left.ints = {1, 2};
  right.ints = {3};
  EXPECT_THAT(std::any_cast<std::vector<int32_t>>(
                  ConfigOperator(ConfigUtils::GetConfigValue(left, "ints"),
                                 ConfigUtils::GetConfigValue(right, "ints"), OperatorCode::Add)),
              ElementsAre(4, 2));
  EXPECT_THROW(ConfigUtils::SetConfigValue(reward, "count", 5.0), CastError);

  ItemConfig item;
  ConfigUtils::SetConfigStrValue(item, "grid", "1#2|3");
  ConfigUtils::SetConfigStrValue(item, "reward", "8");
  ConfigUtils::SetConfigStrValue(item, "icons", "x.png");
  EXPECT_THAT(item.grid, ElementsAre(ElementsAre(1, 2), ElementsAre(3)));
  EXPECT_EQ(item.reward->count, 4);
  EXPECT_THAT(item.Assets(), ElementsAre("r8.png"));
  item.price = 3;
  ConfigUtils::SetConfigStrValue(item, "price", "");
  EXPECT_THROW(ConfigUtils::SetConfigStrValue(item, "price", "lots"), FormatError);
  EXPECT_EQ(item.price, 3);

  ConfigUtils::SetConfigValue(item, "weight", 1.0f);
  ConfigUtils::SetConfigStrValue(item, "colour", "red");
  EXPECT_FALSE(ConfigUtils::GetConfigValue(item, "colour").has_value());
  EXPECT_THAT(Messages(), ElementsAre("Game.ItemConfig类中不存在colour属性，修改失败！",
                                      "Game.ItemConfig类中不存在colour属性，获取失败！"));
}

TEST_F(ConfigOperatorTest, CopiesEveryPublicFieldIntoANewRow) {
  store_->ImportStrInfo<RewardConfig>(kRewards);
  ItemConfig item;
  item.id = 4;
  item.grid = {{1}, {2, 3}};
  item.reward = store_->GetConfigFromDic<RewardConfig>(7);
  item.total = 9;
  item.Assets().insert("a.png");
  const std::shared_ptr<ItemConfig> copy = ConfigUtils::DeepCopy(&item);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->id, 4);
  EXPECT_EQ(copy->grid, item.grid);
  EXPECT_EQ(copy->reward, item.reward);
  EXPECT_EQ(copy->total, 9);
  EXPECT_TRUE(copy->Assets().empty());
  EXPECT_EQ(ConfigUtils::DeepCopy<ItemConfig>(nullptr), nullptr);
  const Config& as_base = item;
  EXPECT_NE(std::dynamic_pointer_cast<ItemConfig>(ConfigUtils::DeepCopy<Config>(&as_base)),
            nullptr);
}

}  // namespace
}  // namespace Pexa::QuolvanCore::Testing
