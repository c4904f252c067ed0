#include <gmock/gmock.h>

#include "config_fixture.h"

namespace Pexa::QuolvanCore::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::vector<std::string> kItemKinds = {
    "long",    "string",    "byte",    "char",     "short",         "int",
    "long",    "sbyte",     "ushort",  "uint",     "ulong",         "float",
    "double",  "string",    "bool",    "enum",     "RewardConfig",  "int[]",
    "int[][]", "int[][][]", "intList", "string[]", "RewardConfig[]"};
const std::vector<std::string> kItemNames = {
    "id:编号", "describe", "small",  "letter", "shorts", "price", "big",    "tiny",
    "ushorts", "uints",    "ulongs", "weight", "power",  "title", "rare",   "element",
    "reward",  "ints",     "grid",   "cube",   "counts", "icons", "rewards"};

std::string ItemTable(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::vector<std::string>> lines = {kItemKinds, kItemKinds, kItemNames};
  lines.insert(lines.end(), rows.begin(), rows.end());
  return TableText(lines);
}

class TextImportTest : public ConfigTest {};

TEST_F(TextImportTest, BuildsEveryColumnKindOnFirstLookup) {
  store_->ImportStrInfo<RewardConfig>(kRewards);
  std::vector<std::string> full = {"1001",
                                   "first",
                                   "255",
                                   "龙",
                                   "_5",
                                   "12",
                                   "_9000000000",
                                   "-8",
                                   "65535",
                                   "4000000000",
                                   "18000000000000000000",
                                   "1.5",
                                   "2,500.25",
                                   "Sword",
                                   "TRUE",
                                   "Wind",
                                   "7",
                                   "1#2#3",
                                   "1#2|3",
                                   "1#2|3&4",
                                   "4#5",
                                   "a.png#b.png",
                                   "7#8"};
  store_->ImportStrInfo<ItemConfig>(ItemTable({full, {"1002", "", "", "", "", "_1"}}));
  EXPECT_FALSE(store_->IsExistConfigFromDic<ItemConfig>(1001));

  const auto item = store_->GetConfigFromDic<ItemConfig>(1001);
  ASSERT_NE(item, nullptr) << testing::PrintToString(Messages());
  EXPECT_EQ(item->id, 1001);
  EXPECT_EQ(item->describe, "first");
  EXPECT_EQ(item->small, 255);
  EXPECT_EQ(item->letter, u'龙');
  EXPECT_EQ(item->shorts, -5);
  EXPECT_EQ(item->price, 12);
  EXPECT_EQ(item->big, -9'000'000'000);
  EXPECT_EQ(item->tiny, -8);
  EXPECT_EQ(item->ushorts, 65535);
  EXPECT_EQ(item->uints, 4'000'000'000u);
  EXPECT_EQ(item->ulongs, 18'000'000'000'000'000'000u);
  EXPECT_EQ(item->weight, 1.5f);
  EXPECT_EQ(item->power, 2500.25);
  EXPECT_EQ(item->title, "Sword");
  EXPECT_TRUE(item->rare);
  EXPECT_EQ(item->element, Element::Wind);
  ASSERT_NE(item->reward, nullptr);
  EXPECT_EQ(item->reward->count, 3);
  EXPECT_THAT(item->ints, ElementsAre(1, 2, 3));
  EXPECT_THAT(item->grid, ElementsAre(ElementsAre(1, 2), ElementsAre(3)));
  EXPECT_THAT(item->cube, ElementsAre(ElementsAre(ElementsAre(1, 2), ElementsAre(3)),
                                      ElementsAre(ElementsAre(4))));
  EXPECT_THAT(item->counts, ElementsAre(4, 5));
  EXPECT_THAT(item->icons, ElementsAre("a.png", "b.png"));
  ASSERT_EQ(item->rewards.size(), 2u);
  EXPECT_EQ(item->rewards[1]->icon, "r8.png");
  EXPECT_EQ(item->total, 18);
  EXPECT_THAT(item->Assets(), ElementsAre("a.png", "b.png", "r7.png", "r8.png"));
  std::vector<int64_t> referenced;
  for (const ConfigPtr& row : item->refs) referenced.push_back(row->id);
  EXPECT_THAT(referenced, ElementsAre(7, 7, 8));
  EXPECT_EQ(item->reward, item->rewards[0]);

  const auto sparse = store_->GetConfigFromDic<ItemConfig>(1002);
  ASSERT_NE(sparse, nullptr);
  EXPECT_EQ(sparse->price, -1);
  EXPECT_EQ(sparse->letter, u'?');
  EXPECT_EQ(sparse->title, "untitled");
  EXPECT_EQ(sparse->element, Element::Ice);
  EXPECT_EQ(sparse->reward, nullptr);
  EXPECT_THAT(sparse->ints, IsEmpty());
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_THAT(
      *store_->getFieldInfoByType(TypeOf<ItemConfig>()),
      ElementsAre("id", "describe", "small", "letter", "shorts", "price", "big", "tiny", "ushorts",
                  "uints", "ulongs", "weight", "power", "title", "rare", "element", "reward",
                  "ints", "grid", "cube", "counts", "icons", "rewards"));
}

TEST_F(TextImportTest, ParsesCellsByTheRulesOfTheirKind) {
  struct Case {
    std::string column;
    std::string cell;
    std::function<void(const ItemConfig&)> check;
  };
  const std::vector<Case> cases = {
      {"ints", "1##2", [](const ItemConfig& row) { EXPECT_THAT(row.ints, ElementsAre(1, 0, 2)); }},
      {"grid", "1||2",
       [](const ItemConfig& row) {
         EXPECT_THAT(row.grid, ElementsAre(ElementsAre(1), ElementsAre(0), ElementsAre(2)));
       }},
      {"price", "_7", [](const ItemConfig& row) { EXPECT_EQ(row.price, -7); }},
      {"price", " +42 ", [](const ItemConfig& row) { EXPECT_EQ(row.price, 42); }},
      {"weight", "_2.5e1", [](const ItemConfig& row) { EXPECT_EQ(row.weight, -25.0f); }},
      {"rare", "1", [](const ItemConfig& row) { EXPECT_TRUE(row.rare); }},
      {"rare", "yes", [](const ItemConfig& row) { EXPECT_FALSE(row.rare); }},
      {"element", "2", [](const ItemConfig& row) { EXPECT_EQ(row.element, Element::Ice); }},
      {"counts", "#", [](const ItemConfig& row) { EXPECT_THAT(row.counts, ElementsAre(0, 0)); }},
  };
  std::vector<std::vector<std::string>> rows;
  for (size_t index = 0; index < cases.size(); ++index) {
    std::vector<std::string> row(kItemNames.size());
    row[0] = std::to_string(index + 1);
    const auto column = std::ranges::find(kItemNames, cases[index].column) - kItemNames.begin();
    row[static_cast<size_t>(column)] = cases[index].cell;
    rows.push_back(row);
  }
  store_->ImportStrInfo<ItemConfig>(ItemTable(rows));
  for (size_t index = 0; index < cases.size(); ++index) {
    SCOPED_TRACE(cases[index].column + " " + cases[index].cell);
    const auto row = store_->GetConfigFromDic<ItemConfig>(static_cast<int64_t>(index) + 1);
    ASSERT_NE(row, nullptr);
    cases[index].check(*row);
  }
  EXPECT_THAT(Messages(), IsEmpty());
}

struct LettersConfig : Config {
  static void Describe(ClassBuilder<LettersConfig>& type) {
    type.Name("Game.LettersConfig").Module("game").Base<Config>();
    type.Field("letters", &LettersConfig::letters, Readonly());
    type.Field("marks", &LettersConfig::marks, Readonly());
  }
  std::vector<char16_t> letters;
  List<char16_t> marks;
};

TEST_F(TextImportTest, AnEmptyPieceOfCharactersIsTheZeroCharacter) {
  store_->ImportStrInfo<LettersConfig>(TableText({{"long", "char[]", "charList"},
                                                  {"", "", ""},
                                                  {"id", "letters", "marks"},
                                                  {"1", "a##龙", "#"},
                                                  {"2", "#", "x#"}}));
  const auto first = store_->GetConfigFromDic<LettersConfig>(1);
  ASSERT_NE(first, nullptr) << testing::PrintToString(Messages());
  EXPECT_THAT(first->letters, ElementsAre(u'a', u'\0', u'龙'));
  EXPECT_THAT(first->marks, ElementsAre(u'\0', u'\0'));
  const auto second = store_->GetConfigFromDic<LettersConfig>(2);
  ASSERT_NE(second, nullptr);
  EXPECT_THAT(second->letters, ElementsAre(u'\0', u'\0'));
  EXPECT_THAT(second->marks, ElementsAre(u'x', u'\0'));
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(TextImportTest, DropsARowWhoseCellsFailAndReportsEachCell) {
  store_->ImportStrInfo<RewardConfig>(kRewards);
  std::vector<std::string> row(kItemNames.size());
  row[0] = "5";
  row[9] = "_7";   // uints
  row[3] = "ab";   // letter
  row[16] = "99";  // reward
  store_->ImportStrInfo<ItemConfig>(
      ItemTable({row, {"6", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "Water"}}));
  EXPECT_EQ(store_->GetConfigFromDic<ItemConfig>(5), nullptr);
  EXPECT_THAT(Messages(),
              ElementsAre("配置表ItemConfig解析配置数据错误（第4行 , 第4列） ： "
                          "（字段名：letter）的数据\"ab\"的解析失败，导入id为5的配置数据失败!",
                          "配置表ItemConfig解析配置数据错误（第4行 , 第10列） ： "
                          "（字段名：uints）的数据\"_7\"的解析失败，导入id为5的配置数据失败!",
                          "类名为Game.RewardConfig的配置表中不存在ID为99的配置！",
                          "引用的Config类型RewardConfig的id（99）不存在，返回空值",
                          "配置表ItemConfig解析配置数据错误（第4行 , 第17列） ： "
                          "（字段名：reward）的数据\"99\"的解析失败，导入id为5的配置数据失败!",
                          "类名为Game.ItemConfig的配置表中不存在ID为5的配置！"));

  // A row that failed is not kept, so the next lookup tries again.
  EXPECT_EQ(store_->GetConfigFromDic<ItemConfig>(5), nullptr);
  EXPECT_EQ(Messages().size(), 6u);

  EXPECT_EQ(store_->GetConfigFromDic<ItemConfig>(6), nullptr);
  EXPECT_THAT(Messages(), ElementsAre("ItemConfig id: 6 parse error! Because \"Water\" is not a "
                                      "member of Element"));
}

TEST_F(TextImportTest, SkipsBadLinesAndReportsThem) {
  const std::string text = TableText({{"long", "int"},
                                      {"编号", "数量"},
                                      {"id", "count"},
                                      {"1", "10"},
                                      {"", "11"},
                                      {"12a", "12"},
                                      {"1", "13"},
                                      {"\t2", "14"}}) +
                           "\r\n\r\n" + TableText({{"3", "15"}});
  store_->ImportStrInfo<RewardConfig>(text);
  EXPECT_THAT(Messages(), ElementsAre("配置表RewardConfig导入配置数据id错误（第6行 , 第1列） ： "
                                      "数据id号（12a）的格式不符合要求，导入此配置数据失败!",
                                      "配置表RewardConfig导入配置数据id错误（第7行 , 第1列） ： "
                                      "数据id（1）已导入，导入此配置数据失败!"));
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(1)->count, 10);
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(3)->count, 15);
  EXPECT_TRUE(store_->Contains<RewardConfig>(3));
  EXPECT_FALSE(store_->Contains<RewardConfig>(12));

  // A table is imported once.
  store_->ImportStrInfo<RewardConfig>(
      TableText({{"long", "int"}, {"", ""}, {"id", "count"}, {"4", "1"}}));
  EXPECT_FALSE(store_->Contains<RewardConfig>(4));
}

TEST_F(TextImportTest, RefusesAHeaderThatDoesNotFitTheClass) {
  store_->ImportStrInfo<RewardConfig>(
      TableText({{"long", "string", "string"}, {"", "", ""}, {"id", "cost", "icon"}, {"1"}}));
  store_->ImportStrInfo<ItemConfig>(
      TableText({{"long", "int", "int"}, {"", "", ""}, {"id", "price", "total"}, {"1", "2", "3"}}));
  EXPECT_THAT(Messages(), ElementsAre("配置表RewardConfig导入字段名(FieldName)错误（第3行，第2列） "
                                      "： 字段名\"cost\"在类\"RewardConfig\"中不存在，导入失败！",
                                      "配置表ItemConfig写入权限错误（第1行，第3列） ： "
                                      "字段名\"total\"该字段不是readonly，导入失败！"));
  EXPECT_FALSE(store_->Contains<RewardConfig>(1));
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(1), nullptr);
  EXPECT_THAT(Messages(), ElementsAre("类名为Game.RewardConfig的配置表中不存在ID为1的配置！"));

  ConfigManager::Reset();
  store_ = ConfigManager::Instance();
  store_->DebugMode = true;
  store_->ImportStrInfo<ItemConfig>(TableText(
      {{"long", "int", "long"}, {"", "", ""}, {"id", "price", "total"}, {"1", "2", "3"}}));
  EXPECT_THAT(Messages(), ElementsAre("配置表ItemConfig导入字段类型(FieldType)错误（第1行，第3列） "
                                      "： 类型\"long\"与类型\"int\"不匹配，导入失败！"));
  store_->ImportStrInfo<ItemConfig>(
      TableText({{"long", "int", "int"}, {"", "", ""}, {"id", "price", "total"}, {"1", "2", "3"}}));
  EXPECT_EQ(store_->GetConfigFromDic<ItemConfig>(1)->total, 2) << "init runs after the columns";
}

TEST_F(TextImportTest, FailsATextThatIsNotATable) {
  EXPECT_THROW(store_->ImportStrInfo<RewardConfig>("long\nint\nid\n1\n"), RangeError);
  EXPECT_THAT(Messages(), ElementsAre("导入配置表出错:类型:Game.RewardConfig"));
  EXPECT_TRUE(store_->IsExistDic<RewardConfig>());

  const ConfigDataCallBack ignore = [](int64_t, const std::string&, const std::string&) {};
  EXPECT_THROW(store_->ImportStrInfo<RewardConfig>(
                   TableText({{"long"}, {"编号"}, {"id"}, {"1", "2"}}), ignore),
               RangeError);
  store_->ImportStrInfo(TypeOf<LevelVaryingExtension>(), kRewards);
  EXPECT_THAT(Messages(), ElementsAre("导入配置表出错:类型:Game.RewardConfig",
                                      "导入的配置类型不符合要求，type name = "
                                      "LevelVaryingExtension"));
}

TEST_F(TextImportTest, HandsEveryCellToTheCallback) {
  std::vector<std::string> cells;
  store_->ImportStrInfo<RewardConfig>(
      kRewards, [&](int64_t id, const std::string& name, const std::string& data) {
        cells.push_back(std::to_string(id) + " " + name + "=" + data);
      });
  EXPECT_THAT(cells, ElementsAre("7 id=7", "7 count=3", "7 icon=r7.png", "8 id=8", "8 count=4",
                                 "8 icon=r8.png"));
}

TEST_F(TextImportTest, ReadsLevelValuesForTheKeyTheRowIsBuiltFor) {
  store_->ImportStrInfo<ConfigLevelVar>(TableText({{"long", "double", "double", "double[]"},
                                                   {"", "", "", ""},
                                                   {"id", "FirstItem", "Tolerance", "ExtendArray"},
                                                   {"1001", "100", "10", "0#5#7"}}));
  store_->ImportStrInfo<ItemConfig>(TableText({{"long", "double", "float"},
                                               {"", "", ""},
                                               {"id", "power", "weight"},
                                               {"1", "@level:1001"},
                                               {"2", "@-level:1001"},
                                               {"3", "@level:9"}}));
  const auto level3 = std::make_shared<LevelVaryingExtension>(std::vector{3});
  EXPECT_EQ(store_->GetConfigFromDic<ItemConfig>(1, level3)->power, 127);
  EXPECT_EQ(store_->GetConfigFromDic<ItemConfig>(2, level3)->power, -127);
  EXPECT_EQ(store_->GetConfigFromDic<ItemConfig>(1)->power, 100);
  EXPECT_NE(store_->GetConfigFromDic<ItemConfig>(1),
            store_->GetConfigFromDic<ItemConfig>(1, level3));
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_EQ(store_->GetConfigFromDic<ItemConfig>(3), nullptr);
  EXPECT_EQ(Messages().size(), 3u);
}

TEST_F(TextImportTest, BuildsRowsAsTheSubClassThatTheirColumnNames) {
  store_->ImportStrInfo<UnitConfig>(TableText({{"long", "string", "int"},
                                               {"", "", ""},
                                               {"id", "kind", "hp"},
                                               {"1", "", "10"},
                                               {"2", "HeroConfig", "20"},
                                               {"3", "StrangerConfig", "30"},
                                               {"4", "Nobody", "40"}}));
  EXPECT_THAT(
      Messages(),
      ElementsAre(
          "配置表UnitConfig导入配置数据id错误（第6行 , 第1列） ： 数据id（3）子类型信息错误"));
  const auto hero =
      std::dynamic_pointer_cast<const HeroConfig>(store_->GetConfigFromDic<UnitConfig>(2));
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->hp, 20);
  for (const int64_t id : {1, 3, 4}) {
    const auto unit = store_->GetConfigFromDic<UnitConfig>(id);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(&ClassOf(*unit), &TypeOf<UnitConfig>());
  }
}

TEST_F(TextImportTest, AddsTheRowsOfADerivedClassToTheTable) {
  store_->ImportStrInfo<SkillConfig>(
      TableText({{"long", "int"}, {"", ""}, {"id", "damage"}, {"1", "10"}, {"2", "20"}}));
  // Other columns, in another order.
  store_->ImportStrInfo<SkillConfig, FireSkillConfig>(TableText({{"long", "double", "int"},
                                                                 {"", "", ""},
                                                                 {"id", "burn", "damage"},
                                                                 {"2", "0.5", "25"},
                                                                 {"3", "1.5", "30"}}));
  EXPECT_THAT(Messages(),
              ElementsAre("配置表FireSkillConfig导入配置数据id错误（第4行 , 第1列） ： "
                          "数据id（2）已导入，导入此配置数据失败!已导入的配置类型：SkillConfig"));
  EXPECT_EQ(store_->GetConfigFromDic<SkillConfig>(2)->damage, 20);
  const auto fire =
      std::dynamic_pointer_cast<const FireSkillConfig>(store_->GetConfigFromDic<SkillConfig>(3));
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->burn, 1.5);
  EXPECT_EQ(fire->damage, 30);
  EXPECT_THAT(*store_->getFieldInfoByType(TypeOf<SkillConfig>()), ElementsAre("id", "damage"));
  EXPECT_THAT(*store_->getFieldInfoByType(TypeOf<FireSkillConfig>()),
              ElementsAre("id", "burn", "damage"));
}

}  // namespace
}  // namespace Pexa::QuolvanCore::Testing
