#include <gmock/gmock.h>

#include "config/config_tools.h"
#include "config/config_utils.h"
#include "config/values.h"
#include "config_fixture.h"

namespace Pexa::QuolvanCore::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A binary table of the rows' columns, as the game's table tool writes it.
Bytes BinaryTable(const Type& cls, const std::vector<std::string>& columns,
                  const std::vector<ConfigPtr>& rows,
                  const std::function<std::string(const Config&)>& sub_type = {}) {
  ByteBuffer table;
  table.WriteInt(static_cast<int32_t>(rows.size()));
  table.WriteInt(static_cast<int32_t>(columns.size()));
  for (const std::string& column : columns) table.WriteUtf(column);
  for (const ConfigPtr& row : rows) {
    ByteBuffer block;
    for (const std::string& column : columns) {
      const Field& field = *cls.FindField(column);
      ConfigUtils::WriteSimpleBuffer(field.type(), field.get(*row), block);
    }
    table.WriteInt(block.Top());
    table.WriteLong(row->id);
    if (sub_type) {
      const std::string text = sub_type(*row);
      table.WriteInt(static_cast<int32_t>(text.size()));
      table.WriteUTFBytes(text);
    }
    table.WriteBytes(block.ToArray());
  }
  return table.ToArray();
}

Bytes Hex(std::initializer_list<int> bytes) {
  Bytes data;
  for (const int byte : bytes) data.push_back(static_cast<uint8_t>(byte));
  return data;
}

class BinaryImportTest : public ConfigTest {};

TEST_F(BinaryImportTest, ReadsTheTableFormat) {
  // One row of id 7 whose icon is "abc".
  store_->ImportBinaryInfo<RewardConfig>(
      Hex({0, 0, 0, 1, 0, 0, 0, 2, 0x83, 'i', 'd', 0x85, 'i', 'c', 'o', 'n', 0,    0,   0,   12,
           0, 0, 0, 0, 0, 0, 0, 7, 0,    0,   0,   0,    0,   0,   0,   7,   0x84, 'a', 'b', 'c'}));
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(7), nullptr) << "binary rows are not read";
  EXPECT_EQ(Messages().size(), 1u);
  store_->UsedAssetBundle = true;
  const auto row = store_->GetConfigFromDic<RewardConfig>(7);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->id, 7);
  EXPECT_EQ(row->icon, "abc");
  EXPECT_THAT(row->Assets(), ElementsAre("abc"));
  EXPECT_THAT(*store_->getFieldInfoByType(TypeOf<RewardConfig>()), ElementsAre("id", "icon"));
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(BinaryImportTest, GivesTheSameRowsAsTheTextForm) {
  const std::string items = TableText(
      {{"long",  "string", "byte",         "char",    "short",     "int",      "long",
        "sbyte", "ushort", "uint",         "ulong",   "float",     "double",   "string",
        "bool",  "enum",   "RewardConfig", "int[][]", "int[][][]", "string[]", "RewardConfig[]"},
       {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
       {"id",   "describe", "small",  "letter", "shorts", "price", "big",
        "tiny", "ushorts",  "uints",  "ulongs", "weight", "power", "title",
        "rare", "element",  "reward", "grid",   "cube",   "icons", "rewards"},
       {"1",
        "剑",
        "255",
        "龙",
        "_5",
        "12",
        "_9",
        "-8",
        "65535",
        "4000000000",
        "18446744073709551615",
        "0.1",
        "1e300",
        "",
        "1",
        "Wind",
        "7",
        "1#2|3",
        "1|2&3",
        "a#b",
        "8#7"},
       {"2", "", "0", "x", "", "_1", "", "", "", "", "", "", "", "t", "", "", "", "", "", "", ""}});
  store_->ImportStrInfo<RewardConfig>(kRewards);
  store_->ImportStrInfo<ItemConfig>(items);
  std::vector<ConfigPtr> rows = {store_->GetConfigFromDic<ItemConfig>(1),
                                 store_->GetConfigFromDic<ItemConfig>(2)};
  const std::vector<std::string> columns = {
      "rewards", "id",   "describe", "small",  "letter", "shorts", "price",
      "big",     "tiny", "ushorts",  "uints",  "ulongs", "weight", "power",
      "title",   "rare", "element",  "reward", "grid",   "cube",   "icons"};
  const Bytes binary = BinaryTable(TypeOf<ItemConfig>(), columns, rows);

  ConfigManager::Reset();
  const auto again = ConfigManager::Instance();
  again->AllowBinary = true;
  again->ImportStrInfo<RewardConfig>(kRewards);
  again->ImportBinaryInfo<ItemConfig>(binary);
  for (const ConfigPtr& before : rows) {
    const auto after = again->GetConfigFromDic<ItemConfig>(before->id);
    ASSERT_NE(after, nullptr);
    for (const std::string& column : columns) {
      SCOPED_TRACE(column);
      const Field& field = *TypeOf<ItemConfig>().FindField(column);
      if (IsRowReference(field.type()) || column == "rewards") {
        EXPECT_EQ(ConfigManager::ConfigFieldValueChangeToStr(field.type(), field.get(*before)),
                  ConfigManager::ConfigFieldValueChangeToStr(field.type(), field.get(*after)));
      } else {
        EXPECT_TRUE(ValuesEqual(field.type(), field.get(*before), field.get(*after)));
      }
    }
    EXPECT_EQ(after->total, static_cast<const ItemConfig&>(*before).total);
    EXPECT_EQ(after->Assets(), before->Assets());
  }
  const auto first = again->GetConfigFromDic<ItemConfig>(1);
  ASSERT_EQ(first->refs.size(), 3u);
  EXPECT_EQ(first->refs[0], again->GetConfigFromDic<RewardConfig>(8));
  EXPECT_EQ(first->reward, again->GetConfigFromDic<RewardConfig>(7));
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_EQ(again->ExportStrInfo<ItemConfig>(), store_->ExportStrInfo<ItemConfig>());
}

TEST_F(BinaryImportTest, KeepsNothingOfATableInError) {
  struct Case {
    std::string what;
    Bytes bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "the table ends 4 bytes too early, at byte 0"},
      {"bad length code", Hex({0, 0, 0, 0, 0, 0, 0, 1, 0x10}),
       "QuolvanCore.ConfigManager readLength, invalid number:16"},
      {"long name", Hex({0, 0, 0, 0, 0, 0, 0, 1, 0x20, 0x10, 0, 2}),
       "QuolvanCore.ConfigManager readUTF, data overflow:1048577"},
      {"rows that are not there", Hex({0x7f, 0xff, 0xff, 0xff, 0, 0, 0, 1, 0x83, 'i', 'd'}),
       "the table ends"},
      {"empty value block",
       Hex({0, 0, 0, 1, 0, 0, 0, 1, 0x83, 'i', 'd', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0}),
       "the row 7 has a value block of 0 bytes"},
      {"short value block",
       Hex({0, 0, 0, 1, 0, 0, 0, 1, 0x83, 'i', 'd', 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 7, 0}),
       "the table ends 8 bytes too early, at byte 23"},
      {"repeated id", Hex({0, 0, 0, 2, 0, 0, 0, 1, 0x81, 0, 0, 0, 1, 0, 0, 0, 0, 0,
                           0, 0, 7, 9, 0, 0, 0, 1, 0,    0, 0, 0, 0, 0, 0, 7, 9}),
       "the id 7 stands twice in the table"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    ConfigManager::Reset();
    store_ = ConfigManager::Instance();
    store_->ImportBinaryInfo<RewardConfig>(test.bytes);
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0], testing::StartsWith("导入字节配置表出错类型RewardConfig"));
    EXPECT_THAT(messages[0], HasSubstr(test.message));
    EXPECT_FALSE(store_->Contains<RewardConfig>(7));
    EXPECT_TRUE(store_->IsExistDic<RewardConfig>());
  }
  EXPECT_THAT(*store_->getFieldInfoByType(TypeOf<RewardConfig>()), ElementsAre(""))
      << "the names were read before the rows failed";
}

TEST_F(BinaryImportTest, ReadsEachValueOfTheEncoding) {
  struct Case {
    std::string what;
    const Type& type;
    Bytes bytes;
    std::string text;  // the value's text form; "-" for no value
  };
  const std::vector<Case> cases = {
      {"null string", TypeOf<std::string>(), Hex({0x80}), ""},
      {"empty string", TypeOf<std::string>(), Hex({0x81}), ""},
      {"true byte", TypeOf<bool>(), Hex({2}), "1"},
      {"sbyte", TypeOf<int8_t>(), Hex({0xff}), "-1"},
      {"ushort", TypeOf<uint16_t>(), Hex({0xff, 0xff}), "65535"},
      {"uint", TypeOf<uint32_t>(), Hex({0xff, 0xff, 0xff, 0xff}), "4294967295"},
      {"float", TypeOf<float>(), Hex({0x3f, 0xc0, 0, 0}), "1.5"},
      {"enum", TypeOf<Element>(), Hex({0, 0, 0, 0, 0, 0, 0, 9}), "9"},
      {"empty array", TypeOf<std::vector<int32_t>>(), Hex({0, 0}), ""},
      {"nested arrays", TypeOf<std::vector<std::vector<uint8_t>>>(), Hex({0, 2, 0, 1, 5, 0, 0}),
       "5|"},
      {"no row", TypeOf<std::shared_ptr<const RewardConfig>>(), Hex({0x81}), ""},
      {"list", TypeOf<List<int32_t>>(), Hex({}), "-"},
  };
  Config row;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    ByteBuffer buffer(test.bytes);
    const std::any value = ConfigUtils::ReadSimpleBuffer(row, test.type, buffer, false, nullptr);
    EXPECT_EQ(buffer.Length(), 0);
    EXPECT_EQ(
        value.has_value() ? ConfigManager::ConfigFieldValueChangeToStr(test.type, value) : "-",
        test.text);
    if (!value.has_value()) continue;
    ByteBuffer written;
    ConfigUtils::WriteSimpleBuffer(test.type, value, written);
    if (test.what.find("string") == std::string::npos && test.what != "true byte" &&
        test.what != "no row") {
      EXPECT_EQ(written.ToArray(), test.bytes);
    }
  }

  ByteBuffer too_many(Hex({0xff, 0xff, 0, 1}));
  EXPECT_THROW(
      ConfigUtils::ReadSimpleBuffer(row, TypeOf<std::vector<int16_t>>(), too_many, false, nullptr),
      FormatError);
  ByteBuffer out;
  EXPECT_THROW(ConfigUtils::WriteSimpleBuffer(TypeOf<std::vector<uint8_t>>(),
                                              std::vector<uint8_t>(65536), out),
               RangeError);
  ConfigUtils::WriteSimpleBuffer(TypeOf<std::string>(), std::any(), out, "name");
  ConfigUtils::WriteSimpleBuffer(TypeOf<std::shared_ptr<const RewardConfig>>(), std::any(), out);
  EXPECT_EQ(out.ToArray(), Hex({0x85, 'n', 'a', 'm', 'e', 0x80, 0x80}));

  ByteBuffer plain;
  ConfigTools::WriteSimpleBuffer(TypeOf<Element>(), Element::Wind, plain);
  ConfigTools::WriteSimpleBuffer(TypeOf<std::shared_ptr<const RewardConfig>>(), std::any(), plain);
  EXPECT_EQ(plain.ToArray(), Hex({0, 0, 0, 5}));
  EXPECT_EQ(std::any_cast<Element>(ConfigTools::ReadSimpleBuffer(TypeOf<Element>(), plain)),
            Element::Wind);
}

TEST_F(BinaryImportTest, LooksUpBinaryRowsFirstWhenTheGameSaysSo) {
  auto seven = std::make_shared<RewardConfig>();
  seven->id = 7;
  seven->count = 70;
  auto nine = std::make_shared<RewardConfig>();
  nine->id = 9;
  nine->count = 90;
  store_->ImportBinaryInfo<RewardConfig>(
      BinaryTable(TypeOf<RewardConfig>(), {"id", "count"}, {seven, nine}));
  store_->ImportStrInfo<RewardConfig>(kRewards);
  // A second binary import of the class changes nothing.
  store_->ImportBinaryInfo<RewardConfig>(BinaryTable(TypeOf<RewardConfig>(), {"count"}, {seven}));

  EXPECT_TRUE(store_->Contains<RewardConfig>(9));
  EXPECT_FALSE(store_->Contains<RewardConfig>(8)) << "only binary rows count once there are some";
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(7)->count, 3);
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(8)->icon, "r8.png")
      << "text rows are built with the names of their own header";
  EXPECT_EQ(store_->GetCfg<RewardConfig>(9)->count, 90);
  const auto rows = store_->GetConfigDic<RewardConfig>();
  ASSERT_EQ(rows->size(), 4u);
  EXPECT_EQ((*rows)[0]->count, 3) << "7 was built from text first";
  EXPECT_EQ((*rows)[1]->count, 90);
  EXPECT_EQ((*rows)[3]->icon, "r8.png");
  EXPECT_THAT(*store_->getFieldInfoByType(TypeOf<RewardConfig>()), ElementsAre("id", "count"));

  EXPECT_EQ(store_->GetConfigFromDic<ItemConfig>(1), nullptr);
  store_->AllowBinary = true;
  EXPECT_EQ(store_->GetConfigFromDic<ItemConfig>(1), nullptr);
  EXPECT_EQ(store_
                ->GetConfigFromDic<RewardConfig>(
                    7, std::make_shared<LevelVaryingExtension>(std::vector{2}))
                ->count,
            70);
  EXPECT_THAT(Messages(), ElementsAre("不存在类名为Game.ItemConfig的配置表！",
                                      "ItemConfig id: 1 parse error! Because there is no table of "
                                      "Game.ItemConfig"));
}

TEST_F(BinaryImportTest, BuildsRowsByTheirOwnColumnsAndClass) {
  auto hero = std::make_shared<HeroConfig>();
  hero->id = 1;
  hero->kind = "HeroConfig";
  hero->hp = 10;
  auto unit = std::make_shared<UnitConfig>();
  unit->id = 2;
  unit->kind = "StrangerConfig";
  auto nameless = std::make_shared<RewardConfig>();
  nameless->id = 3;
  nameless->count = 30;
  store_->UsedAssetBundle = true;
  store_->ImportBinaryInfo<UnitConfig>(
      BinaryTable(TypeOf<UnitConfig>(), {"hp", "kind"}, {hero, unit},
                  [](const Config& row) { return static_cast<const UnitConfig&>(row).kind; }));
  store_->ImportBinaryInfo<RewardConfig>(
      BinaryTable(TypeOf<RewardConfig>(), {"count"}, {nameless}));
  EXPECT_THAT(Messages(),
              ElementsAre("配置表UnitConfig导入配置数据id错误（第2行 , 第1列） ： 子类型信息错误"));

  const auto built = store_->GetConfigFromDic<UnitConfig>(1);
  ASSERT_NE(std::dynamic_pointer_cast<const HeroConfig>(built), nullptr);
  EXPECT_EQ(built->hp, 10);
  EXPECT_EQ(built->id, 0) << "the table has no column id";
  EXPECT_EQ(&ClassOf(*store_->GetConfigFromDic<UnitConfig>(2)), &TypeOf<UnitConfig>());
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(3)->count, 30);
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(BinaryImportTest, AddsTheRowsOfADerivedClassToTheTable) {
  auto plain = std::make_shared<SkillConfig>();
  plain->id = 1;
  plain->damage = 10;
  auto fire = std::make_shared<FireSkillConfig>();
  fire->id = 2;
  fire->damage = 20;
  fire->burn = 0.5;
  store_->UsedAssetBundle = true;
  store_->ImportBinaryInfo<SkillConfig>(
      BinaryTable(TypeOf<SkillConfig>(), {"id", "damage"}, {plain}));
  store_->ImportBinaryInfo<SkillConfig, FireSkillConfig>(
      BinaryTable(TypeOf<FireSkillConfig>(), {"burn", "damage", "id"}, {fire}));
  const auto built =
      std::dynamic_pointer_cast<const FireSkillConfig>(store_->GetConfigFromDic<SkillConfig>(2));
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->burn, 0.5);
  EXPECT_EQ(built->damage, 20);
  EXPECT_EQ(store_->GetConfigFromDic<SkillConfig>(1)->damage, 10);
  EXPECT_THAT(*store_->getFieldInfoByType(TypeOf<FireSkillConfig>()),
              ElementsAre("burn", "damage", "id"));

  // Rows whose ids are there already are refused with the rest of their table.
  store_->ImportBinaryInfo<SkillConfig, FireSkillConfig>(
      BinaryTable(TypeOf<FireSkillConfig>(), {"id"}, {fire}));
  EXPECT_THAT(Messages(), ElementsAre("导入字节配置表出错类型SkillConfigthe id 2 is in the table "
                                      "already"));
  EXPECT_EQ(store_->GetConfigFromDic<SkillConfig>(2), built);
}

}  // namespace
}  // namespace Pexa::QuolvanCore::Testing
