#include <memory>
#include <string>
#include <vector>

#include "base/digest.h"
#include "sdk/foundation/download_task.h"
#include "sdk/foundation/pexa_network.h"
#include "services/loopback_server.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using StandIn::LoopbackServer;
using StandIn::Reply;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PexaDownloadsTest : public Testing::EngineTest {
 protected:
  ~PexaDownloadsTest() override { server.ReleaseStalls(); }

  // A file served at /NAME, and the bean that fetches it into the data folder.
  DownloadBean Serve(const std::string& name, const std::string& content,
                     std::optional<size_t> stall_after = std::nullopt) {
    server.On("/" + name, Reply{.body = content, .stall_after = stall_after});
    return Bean(name, Md5Hex(content), static_cast<int64_t>(content.size()));
  }

  DownloadBean Bean(const std::string& name, std::string md5, int64_t size, int32_t retries = 3) {
    return {server.Url("/" + name),
            (DataFolder() / "patch" / name).string(),
            std::move(md5),
            name,
            size,
            retries};
  }

  // A task whose callbacks note what they are given in `events`.
  std::shared_ptr<DownloadTask> Task(std::vector<DownloadBean> beans, int32_t workers = 2) {
    return std::make_shared<DownloadTask>(
        "", "patch", std::move(beans),
        [this](const std::string& dir) { events.push_back("success " + dir); },
        [this](int64_t size, int64_t total, int64_t count, int64_t totalCount, int64_t speed) {
          progress.push_back({size, total, count, totalCount, speed});
        },
        [this](const std::string& message) { events.push_back("error " + message); },
        [this](const DownloadBean& bean) { events.push_back("file " + bean.name); }, workers);
  }

  bool Ended() const {
    return !events.empty() &&
           (events.back().starts_with("success") || events.back().starts_with("error"));
  }

  LoopbackServer server;
  PexaNetwork& network = PexaNetwork::Instance();
  std::vector<std::string> events;
  std::vector<std::vector<int64_t>> progress;
};

TEST_F(PexaDownloadsTest, OneTaskRunsAtATimeAndReportsEveryFileBeforeItsEnd) {
  const auto second = std::make_shared<DownloadTask>(
      "", "other", std::vector{Serve("c", "gamma")},
      [this](const std::string&) { events.push_back("second"); }, nullptr, nullptr, nullptr, 1);
  std::optional<bool> accepted_inside;
  const auto first = std::make_shared<DownloadTask>(
      "", "patch", std::vector{Serve("a", "alpha"), Serve("b", "beta")},
      [&](const std::string& dir) {
        events.push_back("success " + dir);
        accepted_inside = network.MultiDownload(second);
      },
      [this](int64_t size, int64_t total, int64_t count, int64_t totalCount, int64_t speed) {
        progress.push_back({size, total, count, totalCount, speed});
      },
      nullptr, [this](const DownloadBean& bean) { events.push_back("file " + bean.name); }, 2);
  ASSERT_TRUE(network.MultiDownload(first));
  EXPECT_THAT(progress, ElementsAre(ElementsAre(0, 9, 0, 2, 0)));
  EXPECT_FALSE(network.MultiDownload(second));
  EXPECT_FALSE(network.MultiDownload(nullptr));

  StepUntil([&] { return accepted_inside.has_value(); });
  EXPECT_FALSE(*accepted_inside);
  EXPECT_THAT(events, ::testing::UnorderedElementsAre("file a", "file b", "success patch"));
  EXPECT_EQ(events.back(), "success patch");
  EXPECT_EQ(ReadFile(DataFolder() / "patch" / "b"), "beta");
  EXPECT_EQ(host.Logged("下载成功"), 1);
  EXPECT_EQ(host.Logged("当前已有下载任务，本次下载无效!"), 2);

  // The refused task never calls back; offered again a frame later, it runs once.
  Step(5);
  EXPECT_EQ(std::ranges::count(events, "second"), 0);
  ASSERT_TRUE(network.MultiDownload(second));
  StepUntil([&] { return events.back() == "second"; });
  Step(5);
  EXPECT_EQ(std::ranges::count(events, "second"), 1);
}

TEST_F(PexaDownloadsTest, AFailureComesAfterTheFilesThatFinished) {
  const auto task = Task({Serve("good", "good"), Bean("bad", Md5Hex("other"), 4, 0)}, 1);
  server.On("/bad", Reply{"evil"});
  ASSERT_TRUE(network.MultiDownload(task));
  StepUntil([&] { return Ended(); });
  ASSERT_THAT(events, ::testing::SizeIs(2));
  EXPECT_EQ(events[0], "file good");
  EXPECT_THAT(events[1], ::testing::StartsWith("error "));
  EXPECT_THAT(events[1], ::testing::HasSubstr("MD5"));
  EXPECT_EQ(host.Logged("下载出错"), 1);
  EXPECT_FALSE(FileExists(DataFolder() / "patch" / "bad"));
}

TEST_F(PexaDownloadsTest, AThrowingFinalCallbackIsLoggedAndRunsOnce) {
  int runs = 0;
  const auto task = std::make_shared<DownloadTask>(
      "", "patch", std::vector{Serve("a", "alpha")},
      [&](const std::string&) {
        ++runs;
        throw StateError("the game broke");
      },
      nullptr, nullptr, nullptr, 1);
  ASSERT_TRUE(network.MultiDownload(task));
  StepUntil([&] { return runs > 0; });
  Step(5);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(host.Logged("the game broke"), 1);
  EXPECT_TRUE(network.MultiDownload(Task({})));
}

TEST_F(PexaDownloadsTest, DestroyingTheComponentStopsTheDownloadWithoutACallback) {
  const std::string content(100'000, 'x');
  const auto task = Task({Serve("big", content, 1000)});
  ASSERT_TRUE(network.MultiDownload(task));
  WaitUntil([&] { return !server.Requests("/big").empty(); });
  network.DestroySelf();
  server.ReleaseStalls();
  Advance(2);
  EXPECT_THAT(events, IsEmpty());
  EXPECT_FALSE(FileExists(DataFolder() / "patch" / "big"));
}

}  // namespace
}  // namespace Pexa::PexaSpace
