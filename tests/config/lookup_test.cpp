// The lookup as the game uses it, and what it costs once a row is built.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gmock/gmock.h>
#include <malloc.h>

#include "config_fixture.h"
#include "item_config.h"

namespace {

std::atomic<size_t> allocations{0};
std::atomic<int64_t> bytes_in_use{0};

void* Allocate(size_t size) noexcept {
  ++allocations;
  void* memory = std::malloc(size ? size : 1);
  if (memory) bytes_in_use += static_cast<int64_t>(malloc_usable_size(memory));
  return memory;
}

void Free(void* memory) noexcept {
  if (memory) bytes_in_use -= static_cast<int64_t>(malloc_usable_size(memory));
  std::free(memory);
}

}  // namespace

// Every allocation of this test program is counted, with the bytes it holds. All the forms that
// are not aligned are replaced together, so that each pair of them meets in malloc and free.
void* operator new(size_t size) {
  if (void* memory = Allocate(size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* memory) noexcept { Free(memory); }
void operator delete[](void* memory) noexcept { Free(memory); }
void operator delete(void* memory, size_t) noexcept { Free(memory); }
void operator delete[](void* memory, size_t) noexcept { Free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { Free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { Free(memory); }

namespace Pexa::QuolvanCore::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LookupTest : public ConfigTest {
 protected:
  void ImportTheExample() {
    store_->ImportStrInfo<ConfigLevelVar>(
        TableText({{"long", "double", "double", "double[]"},
                   {"编号", "首项", "公差", "附加"},
                   {"id", "FirstItem", "Tolerance", "ExtendArray"},
                   {"7", "100", "10", "0#5"}}));
    store_->ImportStrInfo<Game::ItemConfig>(
        "long\tstring\tint\tenum\tint[][]\tstring[]\tdouble\tConfigLevelVar\r\n"
        "编号\t描述\t价格\t品质\t奖励\t图标\t战力\t曲线\r\n"
        "id\tdescribe\tprice\tquality\trewards\ticons\tpower\tcurve\r\n"
        "1001\tsword\t50\tRare\t1#2|3\tsword.png#sword_big.png\t@level:7\t7\r\n"
        "1002\t\t_5\t3\r\n");
  }
};

TEST_F(LookupTest, TheDocumentedExampleWorks) {
  ImportTheExample();
  const auto sword = store_->GetConfigFromDic<Game::ItemConfig>(1001);
  ASSERT_NE(sword, nullptr);
  EXPECT_EQ(sword->price, 50);
  EXPECT_EQ(sword->quality, Game::Quality::Rare);
  EXPECT_THAT(sword->rewards, ElementsAre(ElementsAre(1, 2), ElementsAre(3)));
  EXPECT_THAT(sword->Assets(), ElementsAre("sword.png", "sword_big.png"));
  EXPECT_EQ(sword->power, 100);
  EXPECT_EQ(sword->curve->Tolerance, 10);
  const auto level3 = std::make_shared<LevelVaryingExtension>(std::vector<int32_t>{3});
  EXPECT_EQ(store_->GetConfigFromDic<Game::ItemConfig>(1001, level3)->power, 125);
  const auto plain = store_->GetConfigFromDic<Game::ItemConfig>(1002);
  EXPECT_EQ(plain->price, -5);
  EXPECT_EQ(plain->quality, Game::Quality::Epic);
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(LookupTest, ALookupOfABuiltRowAllocatesNothing) {
  ImportTheExample();
  const auto level3 = std::make_shared<LevelVaryingExtension>(std::vector<int32_t>{3});
  ASSERT_NE(store_->GetConfigFromDic<Game::ItemConfig>(1001), nullptr);
  ASSERT_NE(store_->GetConfigFromDic<Game::ItemConfig>(1001, level3), nullptr);
  const size_t building = allocations;
  ASSERT_NE(store_->GetConfigFromDic<Game::ItemConfig>(1002), nullptr);
  EXPECT_GT(allocations - building, 0u) << "the count works";
  const size_t before = allocations;
  int64_t sum = 0;
  for (int round = 0; round < 100; ++round) {
    sum += store_->GetConfigFromDic<Game::ItemConfig>(1001)->price;
    sum += store_->GetConfigFromDic<Game::ItemConfig>(1001, level3)->price;
  }
  EXPECT_EQ(allocations - before, 0u);
  EXPECT_EQ(sum, 10'000);
}

// Rows that go and are built again, one by one or a whole table at a time, leave the store no
// bigger than it was.
TEST_F(LookupTest, TheStoreKeepsNoRoomForRowsItForgot) {
  std::vector<std::vector<std::string>> lines = {
      {"long", "int", "string"}, {"", "", ""}, {"id", "count", "icon"}};
  for (int id = 1; id <= 100; ++id) lines.push_back({std::to_string(id), "1", ""});
  store_->ImportStrInfo<RewardConfig>(TableText(lines));
  const auto build_all = [&] {
    for (int64_t id = 1; id <= 100; ++id) {
      ASSERT_NE(store_->GetConfigFromDic<RewardConfig>(id), nullptr);
    }
  };
  const auto rebuild_one = [&](int rounds) {
    for (int round = 0; round < rounds; ++round) {
      store_->removeConfigFromDic<RewardConfig>(5);
      ASSERT_NE(store_->GetConfigFromDic<RewardConfig>(5), nullptr);
    }
  };
  const auto reload_all = [&](int rounds) {
    for (int round = 0; round < rounds; ++round) {
      store_->ClearConfigDic<RewardConfig>();
      build_all();
    }
  };
  build_all();
  rebuild_one(1000);
  const int64_t before_one = bytes_in_use;
  rebuild_one(10'000);
  EXPECT_LT(bytes_in_use - before_one, 64 * 1024);
  reload_all(50);
  const int64_t before_all = bytes_in_use;
  reload_all(500);
  EXPECT_LT(bytes_in_use - before_all, 64 * 1024);
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(LookupTest, ReportsAnIdOrAReferenceThatIsNoNumber) {
  const std::vector<std::string> names = {"id", "count"};
  const auto empty_id =
      store_->StrInfoChangeToData(3, {"", "5"}, names, TypeOf<RewardConfig>(), nullptr);
  ASSERT_NE(empty_id, nullptr);
  EXPECT_EQ(empty_id->id, 0);
  store_->StrInfoChangeToData(4, {"x1", "5"}, names, TypeOf<RewardConfig>(), nullptr);
  ItemConfig item;
  EXPECT_FALSE(
      store_
          ->ParseConfigField(item, "seven", TypeOf<std::shared_ptr<const RewardConfig>>(), nullptr)
          .has_value());
  EXPECT_THAT(
      Messages(),
      ElementsAre(
          "配置表RewardConfig导入数据错误（第4行 , 第1列） ： 数据的ID不能为空，导入数据失败!",
          "配置表RewardConfig导入配置数据id错误（第5行 , 第1列） ： "
          "数据id号（x1）的格式不符合要求，导入配置数据失败!",
          "引用的Config类型RewardConfig的id（seven）格式有误，返回空值"));
}

}  // namespace
}  // namespace Pexa::QuolvanCore::Testing
