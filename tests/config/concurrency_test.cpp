// Lookups from several threads at once build each row once and hand out the same rows, also
// while rows are removed and built anew.
#include <atomic>
#include <thread>

#include <gmock/gmock.h>

#include "config_fixture.h"

namespace Pexa::QuolvanCore::Testing {
namespace {

class ConcurrencyTest : public ConfigTest {};

TEST_F(ConcurrencyTest, ThreadsThatLookUpTogetherSeeTheSameRows) {
  constexpr int64_t kRows = 300;
  std::string text = TableText({{"long", "LinkConfig"}, {"", ""}, {"id", "next"}, {"1"}});
  for (int64_t id = 2; id <= kRows; ++id) text += fmt::format("{}\t{}\r\n", id, id - 1);
  store_->ImportStrInfo<LinkConfig>(text);

  constexpr int kThreads = 4;
  std::vector<std::vector<std::shared_ptr<const LinkConfig>>> seen(kThreads);
  {
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
      threads.emplace_back([&, thread] {
        const auto level = std::make_shared<LevelVaryingExtension>(std::vector{thread % 2});
        for (int64_t step = 0; step < kRows; ++step) {
          // Each thread walks the table from another end.
          const int64_t id = thread % 2 ? kRows - step : step + 1;
          seen[thread].push_back(store_->GetConfigFromDic<LinkConfig>(id, level));
        }
      });
    }
  }
  for (int thread = 0; thread < kThreads; ++thread) {
    ASSERT_EQ(seen[thread].size(), static_cast<size_t>(kRows));
    for (const auto& row : seen[thread]) ASSERT_NE(row, nullptr);
  }
  // Threads 0 and 2 share a key, as do 1 and 3.
  EXPECT_EQ(seen[0], seen[2]);
  EXPECT_EQ(seen[1], seen[3]);
  EXPECT_EQ(seen[0].back()->next, seen[0][kRows - 2]);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ConcurrencyTest, LookupsOfBuiltRowsMeetRemovalsAndNewRows) {
  constexpr int64_t kRows = 2000;
  std::string text = TableText({{"long", "LinkConfig"}, {"", ""}, {"id", "next"}, {"1"}});
  for (int64_t id = 2; id <= kRows; ++id) text += fmt::format("{}\t{}\r\n", id, id - 1);
  store_->ImportStrInfo<LinkConfig>(text);
  for (int64_t id = 1; id <= kRows / 2; ++id) store_->GetConfigFromDic<LinkConfig>(id);
  constexpr int64_t kRewards = 500;
  std::vector<std::vector<std::string>> rewards = {{"long", "int"}, {"", ""}, {"id", "count"}};
  for (int64_t id = 1; id <= kRewards; ++id) rewards.push_back({std::to_string(id), "1"});
  store_->ImportStrInfo<RewardConfig>(TableText(rewards));

  std::atomic<bool> wrong = false;
  {
    std::vector<std::jthread> readers;
    for (int reader = 0; reader < 3; ++reader) {
      readers.emplace_back([&] {
        for (int round = 0; round < 5; ++round) {
          for (int64_t id = 1; id <= kRows; ++id) {
            const auto row = store_->GetConfigFromDic<LinkConfig>(id);
            if (!row || row->id != id) wrong = true;
            const int64_t reward_id = id % kRewards + 1;
            const auto reward = store_->GetConfigFromDic<RewardConfig>(reward_id);
            if (!reward || reward->id != reward_id) wrong = true;
          }
        }
      });
    }
    // Meanwhile built rows go and come back, and the rest are built: the index grows. The whole
    // table of rewards goes again and again, so that the index frees what it replaced while the
    // readers read it.
    for (int round = 0; round < 20; ++round) {
      for (int64_t id = 1 + round; id <= kRows; id += 20)
        store_->removeConfigFromDic<LinkConfig>(id);
      store_->GetConfigFromDic<LinkConfig>(kRows / 2 + 1 + round * (kRows / 40));
      for (int clear = 0; clear < 5; ++clear) {
        store_->ClearConfigDic<RewardConfig>();
        for (int64_t id = 1; id <= kRewards; id += 7) store_->GetConfigFromDic<RewardConfig>(id);
      }
    }
  }
  EXPECT_FALSE(wrong);
  const auto kept = store_->GetConfigFromDic<LinkConfig>(5);
  EXPECT_EQ(store_->GetConfigFromDic<LinkConfig>(5), kept);
  store_->removeConfigFromDic<LinkConfig>(5);
  EXPECT_NE(store_->GetConfigFromDic<LinkConfig>(5), kept);
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace Pexa::QuolvanCore::Testing
