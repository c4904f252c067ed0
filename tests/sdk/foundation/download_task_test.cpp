#include "sdk/foundation/download_task.h"

#include <string>
#include <vector>

#include "base/files.h"
#include "sdk/foundation/download_util.h"
#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/record_store.h"
#include "sdk/foundation/sqlite_database.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

DownloadBean Bean(std::string name, int64_t size) {
  return {"http://127.0.0.1/" + name, "/nowhere/" + name, "MD5", std::move(name), size};
}

class DownloadTaskTest : public Testing::EngineTest {
 protected:
  DownloadTask& Make(std::vector<DownloadBean> beans,
                     DownloadTask::OnDownloadFileSuc on_file = {}) {
    task.emplace("id", "dir", std::move(beans), nullptr, nullptr, nullptr, std::move(on_file), 0);
    return *task;
  }

  std::optional<DownloadTask> task;
};

TEST_F(DownloadTaskTest, CountsFilesAndSizesWithinTheirBounds) {
  DownloadTask& task = Make({Bean("a", 100), Bean("b", 50), Bean("a", 100)});
  EXPECT_EQ(task.GetTotalSize(), 250);
  EXPECT_EQ(task.GetTotalCount(), 3);
  EXPECT_EQ(task.GetMaxThreadCount(), 1);
  EXPECT_EQ(task.downloadBeanList[1].ToString(),
            "DownloadBean{url='http://127.0.0.1/b', localPath='/nowhere/b', md5='MD5', name='b', "
            "size=50}");

  task.AddDownloadSize(400);
  EXPECT_EQ(task.GetDownloadedSize(), 250);
  task.ReduceDownloadSize(1000);
  EXPECT_EQ(task.GetDownloadedSize(), 0);

  task.AddFileCount(2, nullptr);
  EXPECT_FALSE(task.IsSuc());
  const DownloadBean last = Bean("b", 50);
  task.AddFileCount(1, &last);
  EXPECT_TRUE(task.IsSuc());
  EXPECT_TRUE(task.isHaveFinishFileOperation());

  for (int i = 0; i < DownloadTask::kMaxWebExceptions; ++i) EXPECT_FALSE(task.CountWebException());
  EXPECT_FALSE(task.IsWebException());
  EXPECT_TRUE(task.CountWebException());
  EXPECT_TRUE(task.IsWebException());
  EXPECT_TRUE(task.IsError() && task.IsStop());
  EXPECT_EQ(task.GetMsg(), "网络异常");
}

TEST_F(DownloadTaskTest, ProgressIsDueAfterAShareOfTheTotalOrASecond) {
  DownloadTask& task = Make({Bean("a", 100'000)});
  task.SetLastCallbackTimeStamp(PexaUtils::GetTimestamp());
  task.AddDownloadSize(49);
  EXPECT_FALSE(task.NeedCallback());
  task.AddDownloadSize(2);
  EXPECT_TRUE(task.NeedCallback());
  task.SetLastCallbackSize(51);
  EXPECT_FALSE(task.NeedCallback());
  Advance(1.1);
  EXPECT_TRUE(task.NeedCallback());

  DownloadTask& empty = Make({Bean("unsized", 0)});
  empty.SetLastCallbackTimeStamp(PexaUtils::GetTimestamp());
  EXPECT_FALSE(empty.NeedCallback());
  empty.AddDownloadSize(1);
  EXPECT_TRUE(empty.NeedCallback());
}

TEST_F(DownloadTaskTest, SpeedIsTheMeanOfTheSamplesAndASampleOverNoTimeIsSkipped) {
  DownloadTask& task = Make({Bean("a", 1'000'000)});
  // The first sample runs from 1970, so it is all but 0.
  task.AddDownloadSize(1000);
  EXPECT_EQ(task.GetSpeed(), 0);
  task.SetLastCallbackSize(1000);
  task.SetLastCallbackTimeStamp(PexaUtils::GetTimestamp());
  EXPECT_EQ(task.GetSpeed(), 0);  // no time has passed: no sample

  host.AdvanceClock(2);
  task.AddDownloadSize(8000);
  EXPECT_EQ(task.GetSpeed(), 2000);  // (0 + 4000) / 2
}

TEST_F(DownloadTaskTest, FinishedFilesAreHandedOverNewestFirstOnceEachInOneTransaction) {
  PexaHotUpdateDBUtl& records = PexaHotUpdateDBUtl::Instance();
  std::vector<std::string> names;
  std::vector<int64_t> rows_seen_outside;
  DownloadTask& task =
      Make({Bean("a", 1), Bean("b", 1), Bean("c", 1)}, [&](const DownloadBean& bean) {
        names.push_back(bean.name);
        records.Insert(bean.name, bean.md5, bean.size, "");
        SqliteDatabase outside(DataFolder() / "PexaGameDB" / "pexaDB.db");
        outside.Run(R"(SELECT count(*) FROM "PexaHotUpdateBean")", {},
                    [&](const SqlRow& row) { rows_seen_outside.push_back(row.Integer(0)); });
        if (bean.name == "b") throw IoError("disk full");
      });
  const std::vector<DownloadBean> finished = {Bean("a", 1), Bean("b", 1), Bean("c", 1)};
  task.AddFileCount(finished);
  task.operationFinishFile();
  EXPECT_THAT(names, ElementsAre("c", "b", "a"));
  EXPECT_THAT(rows_seen_outside, ElementsAre(0, 0, 0));
  EXPECT_EQ(records.QueryAll().size(), 3U);
  EXPECT_THAT(host.Errors(), ElementsAre(HasSubstr("disk full")));
  EXPECT_FALSE(task.isHaveFinishFileOperation());
  task.operationFinishFile();
  EXPECT_THAT(names, ElementsAre("c", "b", "a"));

  DownloadTask& silent = Make({Bean("a", 1)});
  silent.AddFileCount(finished);
  silent.operationFinishFile();
  EXPECT_TRUE(silent.isHaveFinishFileOperation());
}

TEST_F(DownloadTaskTest, NeededFilesAreThoseMissingOrOfAnotherSize) {
  const fs::path root = DataFolder() / "cache";
  const auto bean = [&](const std::string& name) {
    return DownloadBean("http://127.0.0.1/" + name, (root / name).string(), "m", name, 4);
  };
  const auto partial = [&](const std::string& name) { return root / (name + ".pexaTemp_"); };
  Testing::PutFile(root / "same", "1234");
  Testing::PutFile(root / "other", "12345");
  Testing::PutFile(partial("short"), "12");
  Testing::PutFile(partial("long"), "123456");
  const std::vector<DownloadBean> list = {bean("same"),  bean("other"), bean("missing"),
                                          bean("short"), bean("long"),  bean("same")};

  std::vector<std::string> needed;
  for (const DownloadBean& entry : DownloadUtil::GetNeedDownloadBeans({}, list, false, "")) {
    needed.push_back(entry.name);
  }
  EXPECT_THAT(needed, ElementsAre("other", "missing", "short", "long"));
  EXPECT_FALSE(FileExists(root / "other"));
  EXPECT_TRUE(FileExists(partial("short")));
  EXPECT_FALSE(FileExists(partial("long")));
  EXPECT_EQ(host.Logged("same在newList中重复了！"), 1);

  needed.clear();
  for (const DownloadBean& entry :
       DownloadUtil::GetNeedDownloadBeans(list, {bean("short")}, true, "")) {
    needed.push_back(entry.name);
  }
  EXPECT_THAT(needed, ElementsAre("short"));
  EXPECT_FALSE(FileExists(partial("short")));
  EXPECT_EQ(host.Logged("same在oldList中重复了！"), 1);
}

}  // namespace
}  // namespace Pexa::PexaSpace
