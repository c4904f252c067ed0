#include "config/config_manager.h"

#include <functional>
#include <limits>

#include <gmock/gmock.h>
#include <pthread.h>

#include "config_fixture.h"

namespace Pexa::QuolvanCore::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kRewardsAndZero = TableText({{"long", "int", "string"},
                                               {"", "", ""},
                                               {"id", "count", "icon"},
                                               {"0", "1", ""},
                                               {"7", "3", "r7.png"},
                                               {"8", "4", "r8.png"}});

// A table of `count` rows, each referencing the one before it.
std::string Chain(int64_t count) {
  std::string text = TableText({{"long", "LinkConfig"}, {"", ""}, {"id", "next"}, {"1"}});
  for (int64_t id = 2; id <= count; ++id) text += fmt::format("{}\t{}\r\n", id, id - 1);
  return text;
}

class ConfigManagerTest : public ConfigTest {};

TEST_F(ConfigManagerTest, KeepsOneRowPerIdAndVaryingKey) {
  store_->ImportStrInfo<RewardConfig>(kRewardsAndZero);
  const auto first = store_->GetConfigFromDic<RewardConfig>(7);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(7, VaryingExtension::DefaultEx()), first);
  EXPECT_EQ(store_->GetConfigFromDic(&TypeOf<RewardConfig>(), 7), first);
  // A key whose hash is the default key's finds the default row.
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(
                7, std::make_shared<LevelVaryingExtension>(std::vector{9476})),
            first);

  const auto level2 = std::make_shared<LevelVaryingExtension>(std::vector{2});
  const auto varied = store_->GetConfigFromDic<RewardConfig>(7, level2);
  ASSERT_NE(varied, nullptr);
  EXPECT_NE(varied, first);
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(
                7, std::make_shared<LevelVaryingExtension>(std::vector{2})),
            varied);
  EXPECT_TRUE(store_->IsExistConfigFromDic<RewardConfig>(7, level2));
  EXPECT_FALSE(store_->IsExistConfigFromDic<RewardConfig>(
      7, std::make_shared<LevelVaryingExtension>(std::vector{3})));
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(ConfigManagerTest, ReportsWhatALookupDoesNotFind) {
  store_->ImportStrInfo<RewardConfig>(kRewardsAndZero);
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(9), nullptr);
  EXPECT_EQ(store_->GetConfigFromDic<ItemConfig>(9), nullptr);
  EXPECT_EQ(store_->GetConfigFromDic(nullptr, 9), nullptr);
  const auto level3 = std::make_shared<LevelVaryingExtension>(std::vector{3});
  ASSERT_NE(store_->GetConfigFromDic<RewardConfig>(8), nullptr);
  EXPECT_FALSE(store_->IsExistConfigFromDic(TypeOf<RewardConfig>(), 8, level3));
  EXPECT_FALSE(store_->IsExistDic(TypeOf<ItemConfig>()));
  EXPECT_THAT(Messages(),
              ElementsAre("类名为Game.RewardConfig的配置表中不存在ID为9的配置！",
                          "不存在类名为Game.ItemConfig的配置表！",
                          "带附加参数的key值Config不存在！  configName = Game.RewardConfig , id = "
                          "8 , key = QuolvanCore.LevelVaryingExtension",
                          "不存在类名为Game.ItemConfig的配置表！"));

  // Id 0 is no row: its absence is not reported.
  store_->removeConfigFromDic<RewardConfig>(0);
  EXPECT_FALSE(store_->IsExistConfigFromDic(TypeOf<RewardConfig>(), 0, nullptr));
  ConfigManager::IsDebug = false;
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(9), nullptr);
  EXPECT_FALSE(store_->IsExistDic(TypeOf<ItemConfig>()));
  ConfigManager::IsDebug = true;
  EXPECT_THAT(Messages(), IsEmpty());
}

// A key class that nobody described, and one whose field is a double.
struct UnknownKey : VaryingExtension {
  int32_t level = 1;
};

struct ScaleKey : VaryingExtension {
  ScaleKey() = default;
  explicit ScaleKey(double value) : scale(value) {}
  static void Describe(ClassBuilder<ScaleKey>& type) {
    type.Name("Game.ScaleKey").Module("game").Base<VaryingExtension>();
    type.Field("scale", &ScaleKey::scale, Readonly());
  }
  double scale = 0;
};

TEST_F(ConfigManagerTest, LookupsWithAnyKeyNeverThrow) {
  store_->ImportStrInfo<RewardConfig>(kRewardsAndZero);
  ASSERT_NE(store_->GetConfigFromDic<RewardConfig>(7), nullptr);
  const auto unknown = std::make_shared<UnknownKey>();
  for (int round = 0; round < 2; ++round) {
    std::shared_ptr<const RewardConfig> row;
    EXPECT_NO_THROW(row = store_->GetConfigFromDic<RewardConfig>(7, unknown));
    EXPECT_EQ(row, nullptr);
    EXPECT_NO_THROW(row = store_->GetCfg<RewardConfig>(7, unknown));
    EXPECT_EQ(row, nullptr);
  }
  EXPECT_FALSE(store_->IsExistConfigFromDic<RewardConfig>(7, unknown));
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 4u) << "every lookup reports it";
  for (const std::string& message : messages) {
    EXPECT_THAT(message, ::testing::StartsWith("RewardConfig id: 7 parse error! Because "));
  }
}

TEST_F(ConfigManagerTest, DoublesInAKeyAreEqualAsTheKeysHaveIt) {
  RegisterTypes<ScaleKey>();
  store_->ImportStrInfo<RewardConfig>(kRewardsAndZero);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto first = store_->GetConfigFromDic<RewardConfig>(8, std::make_shared<ScaleKey>(nan));
  ASSERT_NE(first, nullptr);
  // Another NaN, of the other sign, is the same key.
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(8, std::make_shared<ScaleKey>(-nan)), first);
  const auto zero = store_->GetConfigFromDic<RewardConfig>(8, std::make_shared<ScaleKey>(0.0));
  EXPECT_NE(zero, first);
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(8, std::make_shared<ScaleKey>(-0.0)), zero);
  EXPECT_NE(store_->GetConfigFromDic<RewardConfig>(8, std::make_shared<ScaleKey>(1.0)), zero);
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(ConfigManagerTest, AddsRemovesAndClearsBuiltRows) {
  store_->ImportStrInfo<RewardConfig>(kRewardsAndZero);
  const auto first = store_->GetConfigFromDic<RewardConfig>(7);
  EXPECT_TRUE(store_->removeConfigFromDic<RewardConfig>(7));
  EXPECT_FALSE(store_->removeConfigFromDic<RewardConfig>(7));
  const auto rebuilt = store_->GetConfigFromDic<RewardConfig>(7);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_NE(rebuilt, first);
  EXPECT_EQ(first->count, 3) << "a removed row stays valid for its holder";

  auto added = std::make_shared<RewardConfig>();
  added->id = 8;
  added->count = 80;
  store_->addConfigToDic(added);
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(8), added);
  auto second = std::make_shared<RewardConfig>();
  second->id = 8;
  store_->addConfigToDic(second);
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(8), added);
  EXPECT_THAT(Messages(), ElementsAre("类名为Game.RewardConfig的配置表中已存在对应的实例！"));

  EXPECT_FALSE(store_->ClearConfigDic<RewardConfig>());
  EXPECT_FALSE(store_->IsExistConfigFromDic<RewardConfig>(7));
  EXPECT_NE(store_->GetConfigFromDic<RewardConfig>(8), added);
  EXPECT_FALSE(store_->ClearConfigDic<ItemConfig>());
  EXPECT_THAT(Messages(), ElementsAre("不存在类名为Game.ItemConfig的配置表！"));
}

TEST_F(ConfigManagerTest, ListsEveryRowOfATable) {
  store_->ImportStrInfo<RewardConfig>(kRewardsAndZero);
  const std::optional<std::vector<std::shared_ptr<const RewardConfig>>> rows =
      store_->GetConfigDic<RewardConfig>();
  ASSERT_TRUE(rows);
  std::vector<int32_t> counts;
  for (const auto& row : *rows) counts.push_back(row->count);
  EXPECT_THAT(counts, ElementsAre(1, 3, 4));
  EXPECT_EQ(store_->GetConfigDic<ItemConfig>(), std::nullopt);
  EXPECT_TRUE(store_->Contains<RewardConfig>(8));
  EXPECT_FALSE(store_->Contains<ItemConfig>(8));
}

TEST_F(ConfigManagerTest, RowsOutliveTheStore) {
  store_->ImportStrInfo<RewardConfig>(kRewardsAndZero);
  const auto row = store_->GetConfigFromDic<RewardConfig>(7);
  store_->Destroy();
  EXPECT_EQ(row->icon, "r7.png");
  EXPECT_EQ(store_->GetConfigFromDic<RewardConfig>(7), nullptr);
  EXPECT_NE(ConfigManager::Instance(), store_);
  EXPECT_FALSE(ConfigManager::Instance()->IsExistDic<RewardConfig>());
  EXPECT_FALSE(store_->IsExistDic<RewardConfig>());

  const auto other = ConfigManager::Instance();
  ConfigManager::Reset();
  EXPECT_NE(ConfigManager::Instance(), other);
}

TEST_F(ConfigManagerTest, ReleasesALongChainOfRowsWithoutRecursion) {
  constexpr int64_t kRows = 200'000;
  store_->ImportStrInfo<LinkConfig>(Chain(kRows));
  std::shared_ptr<const LinkConfig> last;
  for (int64_t id = 1; id <= kRows; ++id) last = store_->GetConfigFromDic<LinkConfig>(id);
  ASSERT_EQ(last->next->next->id, kRows - 2);
  store_->Destroy();
  last.reset();
  SUCCEED() << "freeing the chain did not overflow the stack";
}

TEST_F(ConfigManagerTest, FailsAReferenceCycleAndAChainTooDeep) {
  store_->ImportStrInfo<LinkConfig>(TableText({{"long", "LinkConfig"},
                                               {"", ""},
                                               {"id", "next"},
                                               {"1", "2"},
                                               {"2", "3"},
                                               {"3", "1"},
                                               {"4", "4"}}));
  EXPECT_EQ(store_->GetConfigFromDic<LinkConfig>(1), nullptr);
  EXPECT_THAT(Messages(),
              ElementsAre("LinkConfig id: 1 parse error! Because the row 1 of LinkConfig "
                          "references itself"));
  EXPECT_EQ(store_->GetConfigFromDic<LinkConfig>(4), nullptr);
  EXPECT_EQ(Messages().size(), 1u);

  ConfigManager::Reset();
  store_ = ConfigManager::Instance();
  store_->ImportStrInfo<LinkConfig>(Chain(1001));
  EXPECT_EQ(store_->GetConfigFromDic<LinkConfig>(1001), nullptr);
  EXPECT_THAT(Messages(), ElementsAre("LinkConfig id: 1001 parse error! Because the references "
                                      "reach more than 1000 rows deep"));
  const auto deepest = store_->GetConfigFromDic<LinkConfig>(1000);
  ASSERT_NE(deepest, nullptr);
  EXPECT_EQ(deepest->next->id, 999);
  EXPECT_NE(store_->GetConfigFromDic<LinkConfig>(1001), nullptr) << "the rest was built";
}

// Runs `work` on a thread of its own whose stack has `bytes`, and waits for it.
void RunWithStack(size_t bytes, std::function<void()> work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
  pthread_t thread;
  const auto run = [](void* argument) -> void* {
    (*static_cast<std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &work), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

TEST_F(ConfigManagerTest, AChainTooDeepForTheThreadsStackFailsWithoutOverflowingIt) {
  store_->ImportStrInfo<LinkConfig>(Chain(1000));
  std::shared_ptr<const LinkConfig> deep;
  std::shared_ptr<const LinkConfig> shallow;
  RunWithStack(512 * 1024, [&] {
    deep = store_->GetConfigFromDic<LinkConfig>(1000);
    shallow = store_->GetConfigFromDic<LinkConfig>(20);
  });
  EXPECT_EQ(deep, nullptr);
  ASSERT_NE(shallow, nullptr);
  EXPECT_EQ(shallow->next->id, 19);
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(messages[0], ::testing::StartsWith("LinkConfig id: 1000 parse error! Because "));
  EXPECT_THAT(messages[0], ::testing::EndsWith("more than this thread's stack holds"));
  // The main thread's stack holds the whole chain.
  const auto last = store_->GetConfigFromDic<LinkConfig>(1000);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->next->id, 999);
}

struct Gem : Config {
  static void Describe(ClassBuilder<Gem>& type) {
    type.Name("Game.Gem").Base<Config>();
    type.Field("setting", &Gem::setting);
  }
  std::shared_ptr<const struct Setting> setting;
};

struct Setting : Config {
  static void Describe(ClassBuilder<Setting>& type) {
    type.Name("Game.Setting").Base<Config>();
    type.Field("gem", &Setting::gem);
  }
  std::shared_ptr<const Gem> gem;
};

struct Ring : Config {
  static void Describe(ClassBuilder<Ring>& type) {
    type.Name("Game.Ring").Base<Config>();
    type.Field("gems", &Ring::gems);
    type.Field("settings", &Ring::settings);
    type.Field("count", &Ring::count);
  }
  std::vector<std::vector<std::shared_ptr<const Gem>>> gems;
  List<std::shared_ptr<const Setting>> settings;
  int32_t count = 0;
};

struct Band : Config {
  static void Describe(ClassBuilder<Band>& type) {
    type.Name("Game.Band").Base<Config>();
    type.Field("ring", &Band::ring);
    type.Field("setting", &Band::setting);
  }
  std::shared_ptr<const Ring> ring;
  std::shared_ptr<const Setting> setting;
};

TEST_F(ConfigManagerTest, OrdersReferencedTablesDeepestFirst) {
  const Type& band = TypeOf<Band>();
  EXPECT_THAT(ConfigManager::GetConfigTypeField(TypeOf<Ring>()),
              ElementsAre(&TypeOf<Gem>(), &TypeOf<Setting>()));
  // Band -> Ring, Setting; Ring -> Gem, Setting; Gem <-> Setting.
  const auto order = ConfigManager::GetConfigTypePriorityArray(band);
  ASSERT_TRUE(order);
  std::vector<std::string> names;
  for (const Type* type : *order) names.push_back(type->name);
  EXPECT_THAT(names, ElementsAre("Setting", "Gem", "Setting", "Gem", "Setting", "Gem", "Setting",
                                 "Gem", "Setting", "Ring"));
  EXPECT_THAT(*ConfigManager::GetConfigTypePriorityArray<RewardConfig>(), IsEmpty());
  EXPECT_EQ(ConfigManager::GetConfigTypePriorityArray<LevelVaryingExtension>(), std::nullopt);
}

}  // namespace
}  // namespace Pexa::QuolvanCore::Testing
