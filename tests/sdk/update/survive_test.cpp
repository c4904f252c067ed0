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

void KillAtChosenStep(FileStep, const fs::path&) {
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

// ---- Kills ----

// The child: one run of the update in the data folder that the parent names, killed at the
// parent's step. It leaves the number of steps it took beside the folder.
using KillChild = SurviveTest;

TEST_F(KillChild, DISABLED_RunsTheUpdateOnce) {
  const char* info_url = std::getenv("PEXA_SURVIVE_INFO");
  if (!info_url) GTEST_SKIP() << "runs only as the child of a kill test";
  const auto engine = static_cast<Engine>(std::atoi(std::getenv("PEXA_SURVIVE_ENGINE")));
  steps = 0;
  chosen_step = std::atoi(std::getenv("PEXA_SURVIVE_KILL_AT"));
  SetFileFaultHook(&KillAtChosenStep);
  const bool succeeded = RunUpdate(engine, info_url);
  SetFileFaultHook(nullptr);
  WriteFileAtomically(fs::path(DataFolder()) += ".steps", std::to_string(steps));
  EXPECT_TRUE(succeeded);
}

class KillTest : public SurviveTest, public ::testing::WithParamInterface<Engine> {
 protected:
  // Runs the child in `data`, killed at `kill_at` (never for 0), and tells whether it was killed.
  // It must otherwise end with success.
  bool RunChild(const fs::path& data, int kill_at) {
    std::vector<std::string> texts;
    for (char** variable = environ; *variable; ++variable) texts.emplace_back(*variable);
    texts.push_back("PEXA_SURVIVE_DATA=" + data.string());
    texts.push_back("PEXA_SURVIVE_INFO=" + InfoUrl());
    texts.push_back(fmt::format("PEXA_SURVIVE_ENGINE={}", static_cast<int>(GetParam())));
    texts.push_back(fmt::format("PEXA_SURVIVE_KILL_AT={}", kill_at));
    std::vector<std::string> arguments = {"/proc/self/exe",
                                          "--gtest_filter=KillChild.DISABLED_RunsTheUpdateOnce",
                                          "--gtest_also_run_disabled_tests", "--gtest_brief=1"};
    const auto pointers = [](std::vector<std::string>& all) {
      std::vector<char*> pointers;
      for (std::string& text : all) pointers.push_back(text.data());
      pointers.push_back(nullptr);
      return pointers;
    };
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(texts);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
      throw IoError("cannot start the child");
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
    return false;
  }

  std::string RequestPath(const std::string& name) const {
    return GetParam() == Engine::HotUpdate ? "/c1/" + name : std::string(kPackagesFolder) + name;
  }

  // What a kill may leave: targets that are whole or absent, records and the extraction record
  // naming whole files only, and a database that opens. Files that have settled (recorded, or for
  // the packages whole) are noted with how often they had been asked for, which must not change.
  void CheckAfterKill(const fs::path& data) {
    const fs::path cache = data / "PexaGamePatch";
    const std::vector<Listed> listed = ListedFiles(GetParam());
    const auto find = [&](const std::string& name) {
      return std::ranges::find(listed, name, &Listed::name);
    };
    for (const Listed& file : listed) {
      EXPECT_TRUE(!FileExists(cache / file.name) || Holds(cache / file.name, file.content))
          << file.name << " is not whole";
    }

    std::map<std::string, std::string> prefs;
    std::map<std::string, std::string> records;
    const fs::path database = data / "PexaGameDB" / "pexaDB.db";
    if (FileExists(database)) {
      SqliteDatabase db(database);
      db.Run("PRAGMA integrity_check", {}, [](const SqlRow& row) { EXPECT_EQ(row.Text(0), "ok"); });
      std::set<std::string> tables;
      db.Run("SELECT name FROM sqlite_master WHERE type = 'table'", {},
             [&](const SqlRow& row) { tables.insert(row.Text(0).value_or("")); });
      if (tables.contains("PexaPrefsBean")) {
        db.Run("SELECT key, value FROM PexaPrefsBean", {}, [&](const SqlRow& row) {
          prefs[row.Text(0).value_or("")] = row.Text(1).value_or("");
        });
      }
      if (tables.contains("PexaHotUpdateBean")) {
        db.Run("SELECT name, md5 FROM PexaHotUpdateBean", {}, [&](const SqlRow& row) {
          records[row.Text(0).value_or("")] = row.Text(1).value_or("");
        });
      }
    }

    std::set<std::string> now_settled;
    if (GetParam() == Engine::HotUpdate) {
      for (const auto& [name, md5] : records) {
        const auto file = find(name);
        ASSERT_NE(file, listed.end()) << name;
        EXPECT_EQ(md5, Md5Hex(file->content));
        if (FileExists(cache / name)) now_settled.insert(name);
      }
      if (prefs["pexa-local-hot-version"] == "7") {
        for (const Listed& file : listed) {
          EXPECT_TRUE(records.contains(file.name) && Holds(cache / file.name, file.content));
        }
      }
    } else {
      for (const std::string& archive :
           PexaZipHelper::GetDecompressedFiles(prefs["decompressed_files"])) {
        const auto file = find(archive);
        if (file == listed.end()) continue;  // the list's MD5, which leads the record
        for (const auto& [name, content] : file->entries) {
          EXPECT_TRUE(Holds(cache / name, content)) << archive << " names " << name;
        }
      }
      for (const Listed& file : listed) {
        if (FileExists(cache / file.name)) now_settled.insert(file.name);
      }
    }
    for (const std::string& name : now_settled) {
      const size_t asked = server.Requests(RequestPath(name)).size();
      EXPECT_EQ(settled.try_emplace(name, asked).first->second, asked)
          << name << " was fetched again";
    }
  }

  // The end of a round: exactly the update's files, and nothing left over.
  void CheckComplete(const fs::path& data) {
    const fs::path cache = data / "PexaGamePatch";
    ExpectComplete(GetParam(), cache);
    const std::set<std::string> lists = {"listsetting.zip", "listsetting", "zip_list_setting.txt"};
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(cache)) {
      const std::string name = fs::relative(entry.path(), cache).generic_string();
      if (entry.is_regular_file() && !lists.contains(name)) found.insert(name);
    }
    std::set<std::string> expected;
    for (const auto& [name, content] : Expected(GetParam())) expected.insert(name);
    EXPECT_EQ(found, expected);
  }

  std::map<std::string, size_t> settled;
};

// Kills the update at seeded random steps, starting it again after each, until the number of kills
// that PEXA_SURVIVE_KILLS asks for (a few by default) has been reached.
TEST_P(KillTest, AfterEveryKillTheFilesAndRecordsAreWholeAndTheLastRunCompletes) {
  ServeUpdate(GetParam());
  const char* wanted = std::getenv("PEXA_SURVIVE_KILLS");
  const int kills_wanted = wanted ? std::atoi(wanted) : 6;
  const char* seed_text = std::getenv("PEXA_SURVIVE_SEED");
  const uint32_t seed = seed_text ? static_cast<uint32_t>(std::atoll(seed_text)) : 1;
  std::mt19937 random(seed);

  // A run without a kill tells how many steps there are to kill at.
  const fs::path measured = folder.Path() / "measured";
  ASSERT_FALSE(RunChild(measured, 0));
  CheckComplete(measured);
  const int all_steps = std::stoi(ReadFile(fs::path(measured) += ".steps"));
  ASSERT_GT(all_steps, 10);

  int kills = 0;
  int children = 1;
  for (int round = 0; kills < kills_wanted && !HasFailure(); ++round) {
    const fs::path data = folder.Path() / fmt::format("round{}", round);
    settled.clear();
    for (int run = 0;; ++run) {
      ASSERT_LT(run, 100) << "the update never got through";
      const int kill_at = std::uniform_int_distribution(1, all_steps)(random);
      ++children;
      const bool killed = RunChild(data, kill_at);
      SCOPED_TRACE(
          fmt::format("seed {}, round {}, run {}, kill at step {}", seed, round, run, kill_at));
      CheckAfterKill(data);
      if (HasFailure()) return;
      if (!killed) break;
      ++kills;
    }
    // Once more, to see that nothing recorded is fetched again.
    ++children;
    ASSERT_FALSE(RunChild(data, 0));
    CheckAfterKill(data);
    CheckComplete(data);
  }
  std::printf("seed %u: %d kills in %d runs\n", seed, kills, children);
}

INSTANTIATE_TEST_SUITE_P(Engines, KillTest, ::testing::Values(Engine::HotUpdate, Engine::Packages),
                         [](const auto& info) {
                           return info.param == Engine::HotUpdate ? "HotUpdate" : "Packages";
                         });

}  // namespace
}  // namespace Pexa::PexaSpace
