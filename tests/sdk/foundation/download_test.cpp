#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/digest.h"
#include "engine/java.h"
#include "sdk/foundation/download_manager.h"
#include "sdk/foundation/download_task.h"
#include "sdk/foundation/pexa_network.h"
#include "sdk/foundation/sdk_context.h"
#include "services/loopback_server.h"
#include "support/engine_test.h"

namespace Pexa::PexaSpace {
namespace {

using StandIn::LoopbackServer;
using StandIn::Reply;
using StandIn::Request;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::UnorderedElementsAre;

constexpr std::string_view kPartial = ".pexaTemp_";

// A Java side that counts the threads attached to it; the SDK's log lines reach it too.
class CountingJava final : public Engine::JavaBridge {
 public:
  Engine::JavaValue Call(const Engine::JavaObject&, std::string_view,
                         const Engine::JavaArguments&) override {
    return {};
  }
  Engine::JavaValue CallStatic(std::string_view, std::string_view,
                               const Engine::JavaArguments&) override {
    return {};
  }
  Engine::JavaValue GetField(const Engine::JavaObject&, std::string_view) override { return {}; }
  Engine::JavaValue GetStaticField(std::string_view, std::string_view) override { return {}; }
  void AttachThread() override { ++attached; }

  std::atomic<int> attached = 0;
};

class DebugContext final : public SdkContext {
 public:
  bool IsDebug() const override { return true; }
};

// Bytes that differ from file to file and from place to place.
std::string Content(size_t size, char seed) {
  std::string content(size, '\0');
  for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>(seed + i * 7 + i / 251);
  return content;
}

class DownloadTest : public Testing::EngineTest {
 protected:
  ~DownloadTest() override { server.ReleaseStalls(); }

  fs::path Target(std::string_view name) const { return DataFolder() / "patch" / name; }

  // A file served at /NAME, and the bean that fetches it to Target(NAME).
  DownloadBean Serve(std::string name, std::string content) {
    server.On("/" + name, Reply{content});
    return Bean(name, content);
  }

  DownloadBean Bean(const std::string& name, std::string_view content) const {
    return {server.Url("/" + name), Target(name).string(), ToUpper(Md5Hex(content)), name,
            static_cast<int64_t>(content.size())};
  }

  std::shared_ptr<DownloadTask> Task(std::vector<DownloadBean> beans, int32_t workers = 3) {
    return std::make_shared<DownloadTask>(
        "", "saved", std::move(beans),
        [this](const std::string& dir) { events.push_back("success " + dir); },
        [this](int64_t size, int64_t total, int64_t count, int64_t total_count, int64_t speed) {
          EXPECT_LE(size, total);
          EXPECT_LE(count, total_count);
          EXPECT_GE(speed, 0);
          ++progress_reports;
        },
        [this](const std::string& message) { events.push_back("error " + message); },
        [this](const DownloadBean& bean) {
          events.push_back("file " + bean.name);
          finished.push_back(bean);
        },
        workers);
  }

  // Hands the task to the HTTP component, whose per-frame poll reports it.
  static void Start(const std::shared_ptr<DownloadTask>& task) {
    ASSERT_TRUE(PexaNetwork::Instance().MultiDownload(task));
  }

  // Runs the task to its final callback, with the clock standing still.
  void RunToEnd(const std::shared_ptr<DownloadTask>& task) {
    Start(task);
    WaitUntil([&] { return task->IsCallbacked(); });
  }

  // Runs frames, the clock moving on, until the condition holds.
  void AdvanceUntil(const Condition& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition()) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the condition never came true";
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  std::set<int> ClientPorts() const {
    std::set<int> ports;
    for (const Request& request : server.Requests()) ports.insert(request.client_port);
    return ports;
  }

  LoopbackServer server;
  std::vector<std::string> events;
  std::vector<DownloadBean> finished;
  int progress_reports = 0;
};

TEST_F(DownloadTest, FetchesEveryFileOnFewConnectionsAndReportsEachBeforeSuccess) {
  std::vector<DownloadBean> beans;
  for (char seed = 'a'; seed < 'a' + 8; ++seed) {
    beans.push_back(Serve(std::string("dir/") + seed + ".bin", Content(150'000 + seed, seed)));
  }
  Testing::PutFile(beans[0].localPath, "an older version");
  // Listed twice: fetched once, counted for both entries.
  beans.push_back(beans[1]);
  beans.back().name = "again";
  const auto task = Task(beans, 2);
  EXPECT_EQ(task->GetTotalCount(), 9);
  RunToEnd(task);

  ASSERT_THAT(events, SizeIs(10));
  EXPECT_EQ(events.back(), "success saved");
  EXPECT_THAT(events, Contains("file again"));
  EXPECT_EQ(task->GetDownloadCount(), 9);
  EXPECT_EQ(task->GetDownloadedSize(), task->totalSize);
  for (char seed = 'a'; seed < 'a' + 8; ++seed) {
    const std::string name = std::string("dir/") + seed + ".bin";
    EXPECT_EQ(ReadFile(Target(name)), Content(150'000 + seed, seed)) << name;
    EXPECT_FALSE(FileExists(Target(name).string() + std::string(kPartial)));
  }
  EXPECT_THAT(server.Requests("/dir/b.bin"), SizeIs(1));
  EXPECT_THAT(server.Requests(), SizeIs(8));
  EXPECT_LE(ClientPorts().size(), 2U);
  EXPECT_THAT(host.Errors(), Contains(testing::HasSubstr("文件已存在列表中")));
}

TEST_F(DownloadTest, AnEmptyListSucceedsAtOnceAndANullTaskIsLogged) {
  DownloadManager manager;
  const auto task = Task({});
  manager.Download(task);
  EXPECT_TRUE(task->IsSuc());
  EXPECT_EQ(task->totalSize, 0);
  EXPECT_EQ(host.Logged("没有需要下载的文件。"), 1);
  manager.Download(nullptr);
  EXPECT_EQ(host.Logged("任务为空！"), 1);
  EXPECT_EQ(manager.GetTask(), nullptr);
}

TEST_F(DownloadTest, APartialFileIsResumedOrStartedAfresh) {
  const std::string content = Content(100'000, 'r');
  struct Case {
    std::string name;
    std::string partial;
    Reply reply;
    std::string range;  // asked for
  };
  const std::vector<Case> cases = {
      {"resumed", content.substr(0, 30'000), {content}, "bytes=30000-"},
      {"whole answer",
       content.substr(0, 30'000),
       {.body = content, .ignores_range = true},
       "bytes=30000-"},
      {"stale partial",
       std::string(30'000, 'x'),
       {.body = content, .ignores_range = true},
       "bytes=30000-"},
      {"too long", content + "x", {content}, ""},
      {"complete but wrong", std::string(content.size(), 'x'), {content}, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    events.clear();
    server.On("/" + test.name, test.reply);
    const DownloadBean bean = Bean(test.name, content);
    Testing::PutFile(bean.localPath + std::string(kPartial), test.partial);
    RunToEnd(Task({bean}));
    EXPECT_THAT(events, ElementsAre("file " + test.name, "success saved"));
    EXPECT_EQ(ReadFile(bean.localPath), content);
    ASSERT_THAT(server.Requests("/" + test.name), SizeIs(1));
    EXPECT_EQ(server.Requests("/" + test.name)[0].Header("range"), test.range);
  }
}

TEST_F(DownloadTest, ACompleteRightPartialFileNeedsNoRequest) {
  const std::string content = Content(5'000, 'c');
  const DownloadBean bean = Bean("done", content);
  Testing::PutFile(bean.localPath + std::string(kPartial), content);
  const auto task = Task({bean});
  RunToEnd(task);
  EXPECT_THAT(events, ElementsAre("file done", "success saved"));
  EXPECT_EQ(ReadFile(bean.localPath), content);
  EXPECT_THAT(server.Requests(), IsEmpty());
  EXPECT_EQ(task->GetDownloadCount(), 1);
  EXPECT_EQ(task->GetDownloadedSize(), 0);
}

TEST_F(DownloadTest, WithoutAListedSizeTheFileIsFetchedWholeAfterDroppingItsPartial) {
  const std::string content = Content(20'000, 'n');
  DownloadBean bean = Serve("unsized", content);
  bean.size = 0;
  Testing::PutFile(bean.localPath + std::string(kPartial), content.substr(0, 100));
  RunToEnd(Task({bean}));
  EXPECT_THAT(events, ElementsAre("file unsized", "success saved"));
  EXPECT_EQ(ReadFile(bean.localPath), content);
  EXPECT_EQ(server.Requests("/unsized").at(0).Header("range"), "");
}

TEST_F(DownloadTest, CutConnectionsAreResumedWithoutUsingRetries) {
  const std::string content = Content(200'000, 'k');
  std::atomic<int> asked = 0;
  server.On("/cut", [&](const Request&) {
    // The first five answers break off, each after a little more.
    const int attempt = ++asked;
    return attempt <= 5 ? Reply{.body = content, .cut_after = attempt * 10'000} : Reply{content};
  });
  RunToEnd(Task({Bean("cut", content)}));
  EXPECT_THAT(events, ElementsAre("file cut", "success saved"));
  EXPECT_EQ(ReadFile(Target("cut")), content);
  EXPECT_EQ(finished.at(0).retryCount, 3);
  const std::vector<Request> requests = server.Requests("/cut");
  ASSERT_THAT(requests, SizeIs(6));
  EXPECT_EQ(requests[1].Header("range"), "bytes=10000-");
  EXPECT_EQ(requests[5].Header("range"), "bytes=150000-");
}

TEST_F(DownloadTest, TheThirtyFirstNetworkErrorFailsTheTask) {
  const std::string content = Content(1'000, 'e');
  server.On("/error", Reply{.body = "busy", .status = 503});
  // One worker: the failing file goes back behind the good one after its first error.
  const auto task = Task({Bean("error", content), Serve("fine", content)}, 1);
  RunToEnd(task);
  EXPECT_EQ(events.back(), "error 网络异常");
  EXPECT_THAT(server.Requests("/error"), SizeIs(31));
  EXPECT_FALSE(FileExists(Target("error")));
  // The file that arrived is still reported, before the failure.
  EXPECT_THAT(events, ElementsAre("file fine", "error 网络异常"));
}

TEST_F(DownloadTest, ABadBodyIsTriedOncePlusItsRetriesThenFailsTheTask) {
  const std::string content = Content(50'000, 'm');
  struct Case {
    std::string name;
    Reply reply;
  };
  for (const Case& test : {Case{"corrupt", {std::string(content.size(), 'x')}},
                           Case{"overlong", {content + "more"}}}) {
    SCOPED_TRACE(test.name);
    events.clear();
    server.On("/" + test.name, test.reply);
    const DownloadBean bean = Bean(test.name, content);
    const auto task = Task({bean});
    RunToEnd(task);
    EXPECT_THAT(events,
                ElementsAre("error " + bean.localPath + std::string(kPartial) + " MD5不正确"));
    EXPECT_THAT(server.Requests("/" + test.name), SizeIs(4));
    EXPECT_FALSE(FileExists(bean.localPath));
    EXPECT_FALSE(FileExists(bean.localPath + std::string(kPartial)));
    EXPECT_EQ(task->GetDownloadedSize(), 0);
  }
}

TEST_F(DownloadTest, AFailureOnDiskIsAnOtherErrorOfThatFile) {
  const std::string content = Content(1'000, 'd');
  Testing::PutFile(DataFolder() / "patch" / "blocked", "a file where a folder belongs");
  const DownloadBean bean = Serve("blocked/file", content);
  RunToEnd(Task({bean, Serve("other", content)}, 1));
  EXPECT_THAT(events, ElementsAre("file other", "error " + bean.localPath + std::string(kPartial) +
                                                    " 文件下载异常1"));
  EXPECT_THAT(server.Requests("/blocked/file"), IsEmpty());
}

TEST_F(DownloadTest, AStalledReadTimesOutAndIsTriedAgain) {
  const std::string content = Content(100'000, 's');
  std::atomic<int> asked = 0;
  server.On("/stall", [&](const Request&) {
    return ++asked == 1 ? Reply{.body = content, .stall_after = 40'000} : Reply{content};
  });
  const auto task = Task({Bean("stall", content)});
  Start(task);
  AdvanceUntil([&] { return task->IsCallbacked(); });
  EXPECT_THAT(events, ElementsAre("file stall", "success saved"));
  EXPECT_EQ(ReadFile(Target("stall")), content);
  EXPECT_EQ(server.Requests("/stall").at(1).Header("range"), "bytes=40000-");
}

TEST_F(DownloadTest, AStoppedRunKeepsItsPartialFileForTheNextTask) {
  const std::string content = Content(100'000, 'p');
  std::atomic<int> asked = 0;
  server.On("/stop", [&](const Request&) {
    return ++asked == 1 ? Reply{.body = content, .stall_after = 60'000} : Reply{content};
  });
  const DownloadBean bean = Bean("stop", content);
  const fs::path partial = bean.localPath + std::string(kPartial);
  const auto first = Task({bean});
  Start(first);
  WaitUntil([&] { return FileSize(partial).value_or(0) == 60'000; });
  // Destroying the component stops its download without a callback.
  PexaNetwork::Instance().DestroySelf();

  RunToEnd(Task({bean}));
  Step(5);
  EXPECT_FALSE(first->IsCallbacked());
  EXPECT_THAT(events, ElementsAre("file stop", "success saved"));
  EXPECT_EQ(ReadFile(bean.localPath), content);
  EXPECT_EQ(server.Requests("/stop").at(1).Header("range"), "bytes=60000-");
}

TEST_F(DownloadTest, InDebugModeEachWorkerAttachesToJava) {
  CountingJava java;
  host.java = &java;
  RunToEnd(Task({Serve("a", "a")}));
  EXPECT_EQ(java.attached, 0);

  InstallSdkContext(std::make_shared<DebugContext>());
  RunToEnd(Task({Serve("b", "b"), Serve("c", "c")}, 5));
  runtime.reset();  // joins the workers
  InstallSdkContext(nullptr);
  // Two files need no more than two workers.
  EXPECT_EQ(java.attached, 2);
}

TEST_F(DownloadTest, ShutdownEndsStalledWorkersAtOnce) {
  const std::string content = Content(100'000, 'q');
  server.On("/hang", Reply{.body = content, .stall_after = 10});
  std::vector<DownloadBean> beans;
  for (const std::string name : {"hang", "hang2", "hang3"}) {
    beans.push_back(Bean(name, content));
    beans.back().url = server.Url("/hang");
  }
  const auto task = Task(beans);
  Start(task);
  WaitUntil([&] { return server.Requests().size() == 3; });
  runtime.reset();
  EXPECT_FALSE(task->IsSuc() || task->IsError());
}

}  // namespace
}  // namespace Pexa::PexaSpace
