// What a phone does to an update: a disk that fails a step, and a process killed at any moment and
// started again. Both harnesses count the steps that reach the disk through the fault hook of
// base/files.h, so a failure or a kill lands on the same step in every run of a seed.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sdk/foundation/pexa_utils.h"
#include "sdk/foundation/record_store.h"
#include "sdk/foundation/sqlite_database.h"
#include "sdk/update/pexa_zip_helper.h"
#include "update_fixture.h"

extern char** environ;

namespace Pexa::PexaSpace {
namespace {

using ::testing::Contains;

// The update that the harnesses run: the hot update's files, in either list generation, or the
// packages and what they hold. The kills run the second generation and the packages.
enum class Engine { HotUpdate, FirstGeneration, Packages };

// Content that takes many writes to arrive, the same in every process.
std::string Content(const std::string& name, size_t size) {
  std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>{}(name)));
  std::string content(size, '\0');
  for (char& byte : content) byte = static_cast<char>(random() % 251);
  return content;
}

// The files on the server: what is fetched to a target, and for the packages what each holds.
using Entry = std::pair<std::string, std::string>;

struct Listed {
  std::string name;
  std::string content;
  std::vector<std::pair<std::string, std::string>> entries;
};

// Version 2 changes one file (the hot update gives it a new name), keeps one and drops one.
std::vector<Listed> MakeListedFiles(Engine engine, int version) {
  if (engine != Engine::Packages) {
    if (version == 2) {
      return {{"a2.bin", Content("a2", 300'000), {}}, {"b/c.bin", Content("c", 150'000), {}}};
    }
    return {{"a.bin", Content("a", 300'000), {}},
            {"b/c.bin", Content("c", 150'000), {}},
            {"d.txt", "delta", {}}};
  }
  const std::string one = Content(version == 2 ? "one2" : "one", 600'000);
  std::vector<Listed> packages;
  for (const auto& [name, entries] :
       std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>{
           {"pack1.zip", {{"res/one.bin", one}, {"res/two.txt", "two"}}},
           {"pack2.zip", {{"res/sub/three.bin", Content("three", 200'000)}}}}) {
    packages.push_back({name, StandIn::MakeZip(entries, false), entries});
  }
  return packages;
}

// Made once for each engine and version, since the harnesses ask for them at every step and the
// contents and archives take long to make.
const std::vector<Listed>& ListedFiles(Engine engine, int version = 1) {
  static std::map<std::pair<Engine, int>, std::vector<Listed>> made;
  auto found = made.find({engine, version});
  if (found == made.end()) {
    found = made.emplace(std::pair{engine, version}, MakeListedFiles(engine, version)).first;
  }
  return found->second;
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
      // A child checkpoints its records after every commit, so that kills land in checkpoints too.
      SetRecordCheckpointPages(1);
    }
  }
  ~SurviveTest() override { SetFileFaultHook(nullptr); }

  void ServeUpdate(Engine engine, int version = 1) {
    const std::string sub = version == 2 ? "8" : "7";
    if (engine == Engine::HotUpdate) {
      std::string list;
      for (const Listed& file : ListedFiles(engine, version)) {
        list += Line(file.name, file.content, false) + "\r\n";
        Serve("/c1/" + file.name, file.content);
      }
      Serve("/c1/listsetting/" + sub + "/listsetting.zip",
            StandIn::MakeZip({{"listsetting", list}}));
      Json data = Json::object();
      data["force_update_version"] = "";
      data["hot_update_url"] = {server.Url("/c1/")};
      data["hot_update_list"] = {{{"main", "9.9"}, {"sub", sub}}};
      return ServeInfo(data);
    }
    if (engine == Engine::FirstGeneration) {
      const std::string folder = "/c1/2.3/" + sub + "/GameRes/";
      std::string list;
      for (const Listed& file : ListedFiles(engine, version)) {
        list += Line(file.name, file.content, true) + "\n";
        Serve(folder + file.name, file.content);
      }
      Serve(folder + "list.settings", list);
      Json data = Json::object();
      data["force_update_version"] = "";
      data["hot_update_url"] = {server.Url("/c1/")};
      data["hot_update_list"] = {{{"main", "2.3"}, {"sub", sub}}};
      return ServeInfo(data);
    }
    std::string list;
    for (const Listed& file : ListedFiles(engine, version)) {
      list += Line(file.name, file.content, true) + "\n";
      Serve(std::string(kPackagesFolder) + file.name, file.content);
    }
    Serve(std::string(kPackagesFolder) + "list.settings", list);
    ServeInfo(Json{{"hot_update_url", {server.Url("/c1/")}}});
  }

  // Asks for the update's information and runs the update, and tells whether the game was told
  // that it succeeded. Any other end must be a failure code.
  bool RunUpdate(Engine engine, const std::string& info_url) {
    const bool hot = engine != Engine::Packages;
    if (engine == Engine::FirstGeneration) {
      handler->GetHotUpdateInfo(info_url);
    } else if (hot) {
      handler->GetHotUpdateInfo2(info_url);
    } else {
      handler->GetGameResUpdataInfo(info_url, "5");
    }
    const std::vector<int32_t> informed =
        Codes(hot ? Until({1001, 1002, 1003, 1111}) : Until({1801, 1802, 1803}));
    if (std::ranges::find(informed, hot ? 1001 : 1801) == informed.end()) return false;
    if (engine == Engine::FirstGeneration) {
      handler->StartHotUpdate();
    } else if (hot) {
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
std::map<std::string, std::string> Expected(Engine engine, int version = 1) {
  std::map<std::string, std::string> files;
  for (const Listed& file : ListedFiles(engine, version)) {
    files[file.name] = file.content;
    for (const auto& [name, content] : file.entries) files[name] = content;
  }
  return files;
}

void ExpectComplete(Engine engine, const fs::path& cache, int version = 1) {
  for (const auto& [name, content] : Expected(engine, version)) {
    EXPECT_TRUE(Holds(cache / name, content)) << name;
  }
}

// ---- A failing disk ----

class FailingDiskTest : public SurviveTest, public ::testing::WithParamInterface<Engine> {};

// Fails each step of a first installation, and of the move from version 1 to version 2.
TEST_P(FailingDiskTest, EachFailedStepEndsInAFailureOrTheRightFilesAndARetrySucceeds) {
  const Engine engine = GetParam();
  int failure_points = 0;
  for (const int version : {1, 2}) {
    for (int step = 1;; ++step) {
      SCOPED_TRACE(fmt::format("version {}, step {}", version, step));
      // Each step starts from the same state, so that the same number always fails the same step.
      SetFileFaultHook(nullptr);
      PexaPrefs::Instance().DeleteAll();
      PexaHotUpdateDBUtl::Instance().DeleteAll();
      fs::remove_all(Cache());
      ServeUpdate(engine, 1);
      if (version == 2) {
        ASSERT_TRUE(RunUpdate(engine, InfoUrl()));
        ServeUpdate(engine, 2);
      }

      steps = 0;
      chosen_step = step;
      SetFileFaultHook(&FailAtChosenStep);
      const bool succeeded = RunUpdate(engine, InfoUrl());
      SetFileFaultHook(nullptr);
      if (succeeded) ExpectComplete(engine, Cache(), version);
      if (steps < step) {
        // No step was failed: the update ran through, and every step of it has been tried.
        EXPECT_TRUE(succeeded);
        break;
      }
      ++failure_points;
      EXPECT_TRUE(RunUpdate(engine, InfoUrl()));
      ExpectComplete(engine, Cache(), version);
      if (HasFailure()) return;
    }
  }
  std::printf("failure points tried: %d\n", failure_points);
  EXPECT_GT(failure_points, 20);
}

INSTANTIATE_TEST_SUITE_P(Engines, FailingDiskTest,
                         ::testing::Values(Engine::HotUpdate, Engine::FirstGeneration,
                                           Engine::Packages),
                         [](const auto& info) {
                           return info.param == Engine::HotUpdate         ? "HotUpdate"
                                  : info.param == Engine::FirstGeneration ? "FirstGeneration"
                                                                          : "Packages";
                         });

// ---- Kills ----

// The child: one run of the update in the data folder that the parent names, killed at the
// parent's step. It leaves the number of steps it took beside the folder.
using KillChild = SurviveTest;

TEST_F(KillChild, RunsTheUpdateOnce) {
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

// What the database holds after a kill, which must open and be sound: the preferences, and the
// hot update's records by name with their MD5.
struct Stored {
  std::map<std::string, std::string> prefs;
  std::map<std::string, std::string> records;
};

Stored ReadDatabase(const fs::path& database) {
  Stored stored;
  if (FileExists(database)) {
    SqliteDatabase db(database);
    db.Run("PRAGMA integrity_check", {}, [](const SqlRow& row) { EXPECT_EQ(row.Text(0), "ok"); });
    std::set<std::string> tables;
    db.Run("SELECT name FROM sqlite_master WHERE type = 'table'", {},
           [&](const SqlRow& row) { tables.insert(row.Text(0).value_or("")); });
    if (tables.contains("PexaPrefsBean")) {
      db.Run("SELECT key, value FROM PexaPrefsBean", {}, [&](const SqlRow& row) {
        stored.prefs[row.Text(0).value_or("")] = row.Text(1).value_or("");
      });
    }
    if (tables.contains("PexaHotUpdateBean")) {
      db.Run("SELECT name, md5 FROM PexaHotUpdateBean", {}, [&](const SqlRow& row) {
        stored.records[row.Text(0).value_or("")] = row.Text(1).value_or("");
      });
    }
  }
  return stored;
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
    std::vector<std::string> arguments = {
        "/proc/self/exe", "--gtest_filter=KillChild.RunsTheUpdateOnce", "--gtest_brief=1"};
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
    const std::vector<Listed>& listed = ListedFiles(GetParam(), version);
    // Until the new version is complete, what the one before left may still be there.
    std::vector<Listed> known = listed;
    if (version > 1) std::ranges::copy(ListedFiles(GetParam(), version - 1), back_inserter(known));
    const auto holds_known = [&](const std::string& name, const fs::path& path, auto content) {
      return std::ranges::any_of(known, [&](const Listed& file) {
        return file.name == name && Holds(path, std::invoke(content, file));
      });
    };
    for (const Listed& file : known) {
      EXPECT_TRUE(!FileExists(cache / file.name) ||
                  holds_known(file.name, cache / file.name, &Listed::content))
          << file.name << " is not whole";
    }

    const Stored stored = ReadDatabase(data / "PexaGameDB" / "pexaDB.db");
    const std::map<std::string, std::string>& records = stored.records;
    std::map<std::string, std::string> prefs = stored.prefs;

    std::set<std::string> now_settled;
    if (GetParam() == Engine::HotUpdate) {
      for (const auto& [name, md5] : records) {
        EXPECT_TRUE(std::ranges::any_of(known, [&](const Listed& file) {
          return file.name == name && Md5Hex(file.content) == md5;
        })) << name;
        if (FileExists(cache / name)) {
          EXPECT_EQ(PexaUtils::GetMD5HashFromFile((cache / name).string(), false), md5) << name;
          if (std::ranges::find(listed, name, &Listed::name) != listed.end()) {
            now_settled.insert(name);
          }
        }
      }
      if (prefs["pexa-local-hot-version"] == (version == 2 ? "8" : "7")) {
        for (const Listed& file : listed) {
          EXPECT_TRUE(records.contains(file.name) && Holds(cache / file.name, file.content));
        }
      }
    } else {
      for (const std::string& archive :
           PexaZipHelper::GetDecompressedFiles(prefs["decompressed_files"])) {
        for (const Listed& file : known) {
          if (file.name != archive) continue;  // the list's MD5 leads the record
          for (const auto& [name, content] : file.entries) {
            EXPECT_TRUE(holds_known(archive, cache / name,
                                    [&](const Listed& other) {
                                      const auto entry =
                                          std::ranges::find(other.entries, name, &Entry::first);
                                      return entry == other.entries.end() ? std::string()
                                                                          : entry->second;
                                    }))
                << archive << " names " << name;
          }
        }
      }
      for (const Listed& file : listed) {
        if (Holds(cache / file.name, file.content)) now_settled.insert(file.name);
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
    ExpectComplete(GetParam(), cache, version);
    const std::set<std::string> lists = {"listsetting.zip", "listsetting", "zip_list_setting.txt"};
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(cache)) {
      const std::string name = fs::relative(entry.path(), cache).generic_string();
      if (entry.is_regular_file() && !lists.contains(name)) found.insert(name);
    }
    std::set<std::string> expected;
    for (const auto& [name, content] : Expected(GetParam(), version)) expected.insert(name);
    EXPECT_EQ(found, expected);
  }

  // Kills the update in `data` at random steps until a run gets through, then runs it once more.
  void KillUntilComplete(const fs::path& data, std::mt19937& random) {
    for (int run = 0;; ++run) {
      ASSERT_LT(run, 100) << "the update never got through";
      const int kill_at = std::uniform_int_distribution(1, all_steps)(random);
      ++children;
      const bool killed = RunChild(data, kill_at);
      SCOPED_TRACE(fmt::format("version {}, run {}, kill at step {}", version, run, kill_at));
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

  // Serves the next version. What it changes or drops may be fetched; the rest must not be.
  void MoveTo(int next) {
    const std::vector<Listed>& before = ListedFiles(GetParam(), version);
    const std::vector<Listed>& after = ListedFiles(GetParam(), next);
    std::erase_if(settled, [&](const auto& entry) {
      const auto old = std::ranges::find(before, entry.first, &Listed::name);
      const auto now = std::ranges::find(after, entry.first, &Listed::name);
      return old == before.end() || now == after.end() || old->content != now->content;
    });
    version = next;
    ServeUpdate(GetParam(), version);
  }

  int version = 1;
  int all_steps = 0;
  int kills = 0;
  int children = 0;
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
  all_steps = std::stoi(ReadFile(fs::path(measured) += ".steps"));
  ASSERT_GT(all_steps, 10);
  children = 1;

  // Each round installs version 1 in a folder of its own, then moves it to version 2.
  for (int round = 0; kills < kills_wanted && !HasFailure(); ++round) {
    SCOPED_TRACE(fmt::format("seed {}, round {}", seed, round));
    const fs::path data = folder.Path() / fmt::format("round{}", round);
    settled.clear();
    KillUntilComplete(data, random);
    MoveTo(2);
    KillUntilComplete(data, random);
    MoveTo(1);
  }
  std::printf("seed %u: %d kills in %d runs\n", seed, kills, children);
}

INSTANTIATE_TEST_SUITE_P(Engines, KillTest, ::testing::Values(Engine::HotUpdate, Engine::Packages),
                         [](const auto& info) {
                           return info.param == Engine::HotUpdate ? "HotUpdate" : "Packages";
                         });

}  // namespace
}  // namespace Pexa::PexaSpace
