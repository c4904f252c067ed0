#include "sdk/foundation/log_checkpointer.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/error.h"
#include "sdk/foundation/sqlite_database.h"
#include "support/temporary_folder.h"

namespace Pexa::PexaSpace {
namespace {

using namespace std::chrono_literals;

class LogCheckpointerTest : public ::testing::Test {
 protected:
  LogCheckpointerTest() { database.Execute("CREATE TABLE t (v varchar)"); }

  // Commits ten rows of nearly a page each.
  void CommitBatch() {
    const std::string row(4000, 'x');
    database.BeginBatch();
    for (int i = 0; i < 10; ++i) database.Run("INSERT INTO t VALUES (?)", {row});
    database.EndBatch();
    rows += 10;
  }

  void CommitUntilTheLogHolds(int pages) {
    while (told.empty() || told.back() < pages) CommitBatch();
  }

  int64_t RowsSeenFromOutside() {
    SqliteDatabase other(file);
    int64_t rows = 0;
    other.Run("SELECT count(*) FROM t", {}, [&](const SqlRow& row) { rows = row.Integer(0); });
    return rows;
  }

  Testing::TemporaryFolder folder;
  const fs::path file = folder.Path() / "records.db";
  SqliteDatabase database{file};
  std::vector<int> told;
  int64_t rows = 0;
};

TEST_F(LogCheckpointerTest, AConnectionThatHandsOverItsCheckpointsNeverCopiesTheLogItself) {
  database.OnCommit([this](int log_pages) { told.push_back(log_pages); });
  const std::optional<int64_t> size = FileSize(file);
  // SQLite would copy the log into the file by itself at a thousand pages.
  CommitUntilTheLogHolds(1500);
  EXPECT_EQ(FileSize(file), size);
  EXPECT_TRUE(std::ranges::is_sorted(told));
  EXPECT_EQ(RowsSeenFromOutside(), rows);
}

TEST_F(LogCheckpointerTest, ItsThreadCopiesTheLogAndTheLogThenStartsAgain) {
  std::optional<LogCheckpointer> checkpointer(std::in_place, file, 50);
  database.OnCommit([&](int log_pages) {
    told.push_back(log_pages);
    checkpointer->Committed(log_pages);
  });
  CommitUntilTheLogHolds(30);
  ASSERT_LT(told.back(), 50);
  EXPECT_EQ(checkpointer->Checkpoints(), 0);
  CommitUntilTheLogHolds(50);
  const auto deadline = std::chrono::steady_clock::now() + 1min;
  while (checkpointer->Checkpoints() == 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no checkpoint came";
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_GT(FileSize(file).value_or(0), rows * 4000);

  // All of it was copied, so the next commit starts the log again from its top.
  CommitBatch();
  EXPECT_LT(told.back(), 20);
  checkpointer.reset();
  EXPECT_EQ(RowsSeenFromOutside(), rows);
}

TEST_F(LogCheckpointerTest, AFileThatCannotBeOpenedFailsTheStart) {
  EXPECT_THROW(LogCheckpointer(folder.Path() / "missing" / "records.db", 50), IoError);
}

}  // namespace
}  // namespace Pexa::PexaSpace
