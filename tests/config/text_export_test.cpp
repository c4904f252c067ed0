#include <gmock/gmock.h>

#include "config/values.h"
#include "config_fixture.h"

namespace Pexa::QuolvanCore::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct CoinConfig : Config {
  static void Describe(ClassBuilder<CoinConfig>& type) {
    type.Name("Game.CoinConfig").Base<Config>();
    type.Field("amount", &CoinConfig::amount, Readonly(), ConfigCommentAttribute("数量"));
  }
  int32_t amount = 0;
};

std::string Rewards(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::vector<std::string>> lines = {
      {"long", "int", "string"}, {"编号", "数量", "图标"}, {"id", "count", "icon"}};
  lines.insert(lines.end(), rows.begin(), rows.end());
  return TableText(lines);
}

class TextExportTest : public ConfigTest {};

TEST_F(TextExportTest, RefreshWritesNewValuesIntoTheRowsCallersHold) {
  store_->ImportStrInfo<RewardConfig>(
      Rewards({{"1", "10", "a.png"}, {"2", "20", "b.png"}, {"3", "30"}, {"4", "40"}}));
  const auto one = store_->GetConfigFromDic<RewardConfig>(1);
  const auto level = std::make_shared<LevelVaryingExtension>(std::vector{4});
  const auto one_at_level = store_->GetConfigFromDic<RewardConfig>(1, level);
  const auto three = store_->GetConfigFromDic<RewardConfig>(3);
  const auto four = store_->GetConfigFromDic<RewardConfig>(4);

  store_->RefreshStrInfo<RewardConfig>(
      Rewards({{"1", "11", "c.png"}, {"2", "21"}, {"4", "x"}, {"5", "50"}}));
  EXPECT_EQ(one->count, 11);
  EXPECT_EQ(one->icon, "c.png");
  EXPECT_EQ(one_at_level->count, 11);
  EXPECT_THAT(one->Assets(), ElementsAre("a.png")) << "the asset set is not rebuilt";
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(1), one);
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(2)->count, 21);
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(5)->count, 50);
  EXPECT_EQ(three->count, 30);
  EXPECT_EQ(four->count, 40);
  EXPECT_THAT(Messages(),
              ElementsAre("配置表RewardConfig刷新时数据id（3）不在新表中，保留原数据!",
                          "配置表RewardConfig解析配置数据错误（第6行 , 第2列） ： "
                          "（字段名：count）的数据\"x\"的解析失败，导入id为4的配置数据失败!",
                          "配置表RewardConfig刷新时数据id（4）解析失败，保留原数据!"));

  // A text that is no table changes nothing.
  store_->RefreshStrInfo<RewardConfig>("id\n");
  store_->RefreshStrInfo<RewardConfig>(TableText({{"long", "int"}, {"", ""}, {"id", "price"}}));
  EXPECT_THAT(Messages(),
              ElementsAre("配置表RewardConfig刷新失败，保留原表：a table text needs three header "
                          "lines; it has 1",
                          "配置表RewardConfig导入字段名(FieldName)错误（第3行，第2列） ： "
                          "字段名\"price\"在类\"RewardConfig\"中不存在，导入失败！",
                          "配置表RewardConfig刷新失败，保留原表！"));
  EXPECT_TRUE(store_->Contains<RewardConfig>(5));
  EXPECT_EQ(one->count, 11);
}

TEST_F(TextExportTest, RefreshKeepsTheClassOfEachRow) {
  const std::vector<std::string> kinds = {"long", "string", "int"};
  const std::vector<std::string> names = {"id", "kind", "hp"};
  store_->ImportStrInfo<UnitConfig>(
      TableText({kinds, kinds, names, {"1", "", "10"}, {"2", "HeroConfig", "20"}}));
  const auto unit = store_->GetConfigFromDic<UnitConfig>(1);
  const auto hero = store_->GetConfigFromDic<UnitConfig>(2);
  store_->RefreshStrInfo<UnitConfig>(
      TableText({kinds, kinds, names, {"1", "", "11"}, {"2", "HeroConfig", "21"}}));
  EXPECT_EQ(unit->hp, 11);
  EXPECT_EQ(hero->hp, 21);
  EXPECT_NE(std::dynamic_pointer_cast<const HeroConfig>(hero), nullptr);

  // Only the rows of heroes are replaced, and no row is lost.
  store_->RefreshStrInfo<UnitConfig, HeroConfig>(
      TableText({kinds, kinds, names, {"2", "HeroConfig", "22"}, {"3", "HeroConfig", "33"}}));
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_EQ(hero->hp, 22);
  EXPECT_EQ(unit->hp, 11);
  EXPECT_EQ(store_->GetConfigFromDic<UnitConfig>(3)->hp, 33);
  EXPECT_TRUE(store_->Contains<UnitConfig>(1));
}

TEST_F(TextExportTest, RefreshOfADerivedTableTouchesOnlyItsRows) {
  store_->ImportStrInfo<SkillConfig>(
      TableText({{"long", "int"}, {"", ""}, {"id", "damage"}, {"1", "10"}}));
  store_->ImportStrInfo<SkillConfig, FireSkillConfig>(TableText(
      {{"long", "double", "int"}, {"", "", ""}, {"id", "burn", "damage"}, {"2", "0.5", "25"}}));
  const auto plain = store_->GetConfigFromDic<SkillConfig>(1);
  const auto fire =
      std::dynamic_pointer_cast<const FireSkillConfig>(store_->GetConfigFromDic<SkillConfig>(2));
  ASSERT_NE(fire, nullptr);
  store_->RefreshStrInfo<SkillConfig, FireSkillConfig>(TableText(
      {{"long", "int", "double"}, {"", "", ""}, {"id", "damage", "burn"}, {"2", "26", "0.75"}}));
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_EQ(fire->damage, 26);
  EXPECT_EQ(fire->burn, 0.75);
  EXPECT_EQ(plain->damage, 10);
}

TEST_F(TextExportTest, WritesTheBuiltRowsBackInTheTextForm) {
  RegisterTypes<CoinConfig>();
  store_->ImportStrInfo<CoinConfig>(
      TableText({{"long", "int"}, {"", ""}, {"id", "amount"}, {"9", "1"}, {"7", "3"}, {"8", "2"}}));
  const std::string header = "long\tstring\tint\r\n注释1\t注释2\t数量\r\nid\tdescribe\tamount\r\n";
  EXPECT_EQ(store_->ExportStrInfo<CoinConfig>(), header);
  store_->GetConfigFromDic<CoinConfig>(9);
  store_->GetConfigFromDic<CoinConfig>(7);
  store_->GetConfigFromDic<CoinConfig>(8, std::make_shared<LevelVaryingExtension>(std::vector{2}));
  EXPECT_EQ(store_->ExportStrInfo<CoinConfig>(), header + "7\t\t3\r\n8\t\t2\r\n9\t\t1\r\n");

  EXPECT_EQ(store_->ExportStrInfo<LevelVaryingExtension>(), std::nullopt);
  EXPECT_EQ(store_->DicChangeToStrInfo<ItemConfig>(), std::nullopt);
  EXPECT_THAT(Messages(),
              ElementsAre("导出类型LevelVaryingExtension错误！该类型未继承Config或不是Config",
                          "导出类型ItemConfig不存在！该类型未在数据字典中"));
}

TEST_F(TextExportTest, AnExportReadsBackAsTheSameRows) {
  const std::string rewards = Rewards({{"7", "3", "r7.png"}, {"8", "4", "r8.png"}});
  const std::string items =
      TableText({{"long", "string", "char", "float", "double", "bool", "enum", "RewardConfig",
                  "int[][]", "intList", "string[]", "RewardConfig[]", "ulong"},
                 {"", "", "", "", "", "", "", "", "", "", "", "", ""},
                 {"id", "describe", "letter", "weight", "power", "rare", "element", "reward",
                  "grid", "counts", "icons", "rewards", "ulongs"},
                 {"1", "剑", "龙", "0.1", "1e300", "true", "Wind", "7", "1#2|3", "4#5", "a#b",
                  "8#7", "18446744073709551615"},
                 {"2", "", "x", "-3.25", "_0.5", "0", "", "", "", "", "", "", ""}});
  store_->ImportStrInfo<RewardConfig>(rewards);
  store_->ImportStrInfo<ItemConfig>(items);
  const auto first = store_->GetConfigFromDic<ItemConfig>(1);
  ASSERT_NE(store_->GetConfigFromDic<ItemConfig>(2), nullptr);
  const std::optional<std::string> exported = store_->ExportStrInfo<ItemConfig>();
  ASSERT_TRUE(exported);
  EXPECT_THAT(*exported, testing::HasSubstr("\t18446744073709551615\t0.1\t1e+300\tuntitled\t1\t5\t7"
                                            "\t\t1#2|3\t\t4#5\ta#b\t8#7\r\n"));

  ConfigManager::Reset();
  const auto again = ConfigManager::Instance();
  again->ImportStrInfo<RewardConfig>(rewards);
  again->ImportStrInfo<ItemConfig>(*exported);
  for (const int64_t id : {1, 2}) {
    const auto before = store_->GetConfigFromDic<ItemConfig>(id);
    const auto after = again->GetConfigFromDic<ItemConfig>(id);
    ASSERT_NE(after, nullptr);
    for (const Field* field : TypeOf<ItemConfig>().AllFields()) {
      SCOPED_TRACE(field->name);
      if (field->type().kind == Type::Kind::Reference || field->name == "rewards") continue;
      EXPECT_TRUE(ValuesEqual(field->type(), field->get(*before), field->get(*after)));
    }
  }
  EXPECT_EQ(again->ExportStrInfo<ItemConfig>(), exported);
  EXPECT_EQ(first->reward->id, again->GetConfigFromDic<ItemConfig>(1)->reward->id);
  EXPECT_THAT(Messages(), IsEmpty());
}

}  // namespace
}  // namespace Pexa::QuolvanCore::Testing
