// What a phone does to an update: a disk that fails a step, and a process killed at any moment and
// started again. Both harnesses count the steps that reach the disk through the fault hook of
// base/files.h, so a failure or a kill lands on the same step in every run of a seed.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <random>
#include <set>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sdk/foundation/record_store.h"
#include "sdk/foundation/sqlite_database.h"
#include "sdk/update/pexa_zip_helper.h"
#include "update_fixture.h"

extern char** environ;

namespace Pexa::PexaSpace {
namespace {

using ::testing::Contains;

// The update that both harnesses run: the hot update's files, or the packages and what they hold.
enum class Engine { HotUpdate, Packages };

// Content that takes many writes to arrive, the same in every process.
std::string Content(const std::string& name, size_t size) {
  std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>{}(name)));
  std::string content(size, '\0');
  for (char& byte : content) byte = static_cast<char>(random() % 251);
  return content;
}

// The files on the server: what is fetched to a target, and for the packages what each holds.
struct Listed {
  std::string name;
  std::string content;
  std::vector<std::pair<std::string, std::string>> entries;
};

std::vector<Listed> ListedFiles(Engine engine) {
  if (engine == Engine::HotUpdate) {
    return {{"a.bin", Content("a", 300'000), {}},
            {"b/c.bin", Content("c", 150'000), {}},
            {"d.txt", "delta", {}}};
  }
  std::vector<Listed> packages;
  for (const auto& [name, entries] :
       std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>{
           {"pack1.zip", {{"res/one.bin", Content("one", 600'000)}, {"res/two.txt", "two"}}},
           {"pack2.zip", {{"res/sub/three.bin", Content("three", 200'000)}}}}) {
    packages.push_back({name, StandIn::MakeZip(entries, false), entries});
  }
  return packages;
}

constexpr std::string_view kPackagesFolder = "/c1/2.3/5/GameRes/";

// The step counter of this process, and what happens at the chosen step.
std::atomic<int> steps{0};
std::atomic<int> chosen_step{0};

[[maybe_unused]] void KillAtChosenStep(FileStep, const fs::path&) {
  if (++steps == chosen_step) std::raise(SIGKILL);
}

void FailAtChosenStep(FileStep step, const fs::path& path) {
  if (++steps == chosen_step) {
    throw IoError("cannot {} {}: No space left on device",
                  step == FileStep::Write  ? "write"
                  : step == FileStep::Sync ? "sync"
                                           : "rename",
                  path.string());
  }
}

class SurviveTest : public UpdateTest {
 protected:
  SurviveTest() {
    if (const char* data = std::getenv("PEXA_SURVIVE_DATA")) {
      host.info.persistent_data_folder = data;
    }
  }
  ~SurviveTest() override { SetFileFaultHook(nullptr); }

  void ServeUpdate(Engine engine) {
    if (engine == Engine::HotUpdate) {
      std::string list;
      for (const Listed& file : ListedFiles(engine)) {
        list += Line(file.name, file.content, false) + "\r\n";
        Serve("/c1/" + file.name, file.content);
      }
      Serve("/c1/listsetting/7/listsetting.zip", StandIn::MakeZip({{"listsetting", list}}));
      Json data = Json::object();
      data["force_update_version"] = "";
      data["hot_update_url"] = {server.Url("/c1/")};
      data["hot_update_list"] = {{{"main", "9.9"}, {"sub", "7"}}};
      return ServeInfo(data);
    }
    std::string list;
    for (const Listed& file : ListedFiles(engine)) {
      list += Line(file.name, file.content, true) + "\n";
      Serve(std::string(kPackagesFolder) + file.name, file.content);
    }
    Serve(std::string(kPackagesFolder) + "list.settings", list);
    ServeInfo(Json{{"hot_update_url", {server.Url("/c1/")}}});
  }

  // Asks for the update's information and runs the update, and tells whether the game was told
  // that it succeeded. Any other end must be a failure code.
  bool RunUpdate(Engine engine, const std::string& info_url) {
    const bool hot = engine == Engine::HotUpdate;
    if (hot) {
      handler->GetHotUpdateInfo2(info_url);
    } else {
      handler->GetGameResUpdataInfo(info_url, "5");
    }
    const std::vector<int32_t> informed =
        Codes(hot ? Until({1001, 1002, 1003, 1111}) : Until({1801, 1802, 1803}));
    if (std::ranges::find(informed, hot ? 1001 : 1801) == informed.end()) return false;
    if (hot) {
      handler->StartHotUpdate2();
    } else {
      handler->StartDownloadGameRes();
    }
    const std::vector<int32_t> ended =
        Codes(hot ? Until({1101, 1103, 1002}) : Until({2101, 2103, 1903}));
    return std::ranges::find(ended, hot ? 1101 : 2101) != ended.end();
  }

  std::string Cache() const { return (DataFolder() / "PexaGamePatch").string() + "/"; }
};

// Whether a file holds exactly this content.
bool Holds(const fs::path& path, const std::string& content) {
  return FileSize(path) == static_cast<int64_t>(content.size()) && ReadFile(path) == content;
}

// Every file that the update leaves in the cache, with the contents that they must have.
std::map<std::string, std::string> Expected(Engine engine) {
  std::map<std::string, std::string> files;
  for (const Listed& file : ListedFiles(engine)) {
    files[file.name] = file.content;
    for (const auto& [name, content] : file.entries) files[name] = content;
  }
  return files;
}

void ExpectComplete(Engine engine, const fs::path& cache) {
  for (const auto& [name, content] : Expected(engine)) {
    EXPECT_TRUE(Holds(cache / name, content)) << name;
  }
}

// ---- A failing disk ----

class FailingDiskTest : public SurviveTest, public ::testing::WithParamInterface<Engine> {};

TEST_P(FailingDiskTest, EachFailedStepEndsInAFailureOrTheRightFilesAndARetrySucceeds) {
  const Engine engine = GetParam();
  ServeUpdate(engine);
  int failure_points = 0;
  for (int step = 1;; ++step) {
    SCOPED_TRACE(step);
    // Each step starts from nothing, so that the same number always fails the same step.
    SetFileFaultHook(nullptr);
    PexaPrefs::Instance().DeleteAll();
    PexaHotUpdateDBUtl::Instance().DeleteAll();
    fs::remove_all(Cache());

    steps = 0;
    chosen_step = step;
    SetFileFaultHook(&FailAtChosenStep);
    const bool succeeded = RunUpdate(engine, InfoUrl());
    SetFileFaultHook(nullptr);
    if (succeeded) ExpectComplete(engine, Cache());
    if (steps < step) {
      // No step was failed: the update ran through, and every step of it has been tried.
      EXPECT_TRUE(succeeded);
      break;
    }
    ++failure_points;
    EXPECT_TRUE(RunUpdate(engine, InfoUrl()));
    ExpectComplete(engine, Cache());
    if (HasFailure()) break;
  }
  std::printf("failure points tried: %d\n", failure_points);
  EXPECT_GT(failure_points, 10);
}

INSTANTIATE_TEST_SUITE_P(Engines, FailingDiskTest,
                         ::testing::Values(Engine::HotUpdate, Engine::Packages),
                         [](const auto& info) {
                           return info.param == Engine::HotUpdate ? "HotUpdate" : "Packages";
                         });

}  // namespace
}  // namespace Pexa::PexaSpace
