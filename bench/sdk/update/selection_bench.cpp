// How long the hot updates take to decide what to fetch from a list of 20,000 files, all of them
// in place and recorded, so that every run decides the same; against one stat of each file; and
// how the first generation's cost per file grows from 2,000 files to 200,000.
#include <chrono>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/digest.h"
#include "base/files.h"
#include "engine/headless_host.h"
#include "engine/runtime.h"
#include "sdk/foundation/record_store.h"
#include "sdk/update/game_patch_sdk.h"
#include "sdk/update/game_patch_sdk2.h"
#include "support/rows.h"

namespace Pexa::PexaSpace {
namespace {

constexpr int kFiles = 20'000;

// A data folder whose cache holds every listed file with its record, and the two lists' texts.
class Installed {
 public:
  explicit Installed(int files, const fs::path& parent = fs::temp_directory_path())
      : root_(parent /
              ("pexa-bench-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))),
        host_({.persistent_data_folder = root_ / "data",
               .streaming_assets_folder = root_ / "streaming",
               .app_version = "1.0"},
              Engine::HeadlessHost::Clock::Stepped),
        runtime_(host_) {
    const std::string cache = PatchCacheDir();
    const RecordBatch batch;
    for (int index = 0; index < files; ++index) {
      const std::string name =
          "assets/" + std::to_string(index % 100) + "/file" + std::to_string(index) + ".bin";
      const std::string content = std::to_string(index);
      const std::string md5 = Md5Hex(content);
      const std::string size = std::to_string(content.size());
      CreateFolder(fs::path(cache + name).parent_path());
      std::ofstream(cache + name) << content;
      PexaHotUpdateDBUtl::Instance().Insert(name, md5, static_cast<int64_t>(content.size()), "");
      paths.push_back(cache + name);
      second += md5 + "|" + name + "|" + size + "\n";
      first += "x|" + md5 + "|" + name + "|" + size + "\n";
    }
    WriteFileAtomically(cache + "list-setting.txt", first);
  }
  ~Installed() {
    std::error_code error;
    fs::remove_all(root_, error);
  }

  std::string first;
  std::string second;
  std::vector<std::string> paths;

 private:
  fs::path root_;
  Engine::HeadlessHost host_;
  Engine::Runtime runtime_;
};

Installed& Data() {
  static Installed installed(kFiles);
  return installed;
}

// The first generation's check of `files` files, in a child process with an installation of its
// own, since the records and the engine are process-wide. Runs before anything here starts the
// engine in this process. The child reports its time per file through a pipe.
void FirstGenerationScale(benchmark::State& state) {
  const auto files = static_cast<int>(state.range(0));
  for (auto _ : state) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return state.SkipWithError("no pipe");
    const pid_t child = fork();
    if (child == 0) {
      double per_file = 0;
      {
        // In memory when the system offers it: installing 200,000 files on a disk that other
        // work shares can take minutes, and the row compares the check with itself.
        const Installed installed(
            files, fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
        int runs = 0;
        const auto start = std::chrono::steady_clock::now();
        std::chrono::duration<double, std::nano> spent{};
        for (; runs < 3 || spent < std::chrono::milliseconds(500); ++runs) {
          benchmark::DoNotOptimize(GamePatchUtils::GetNeedDownloadPatch());
          spent = std::chrono::steady_clock::now() - start;
        }
        per_file = spent.count() / runs / files;
      }
      const bool sent = write(pipe_ends[1], &per_file, sizeof per_file) == sizeof per_file;
      _exit(sent ? 0 : 1);
    }
    close(pipe_ends[1]);
    double per_file = 0;
    const bool received = read(pipe_ends[0], &per_file, sizeof per_file) == sizeof per_file;
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return state.SkipWithError("the child failed");
    }
    state.SetIterationTime(per_file * files / 1e9);
    state.counters["ns_per_file"] = per_file;
  }
}
BENCHMARK(FirstGenerationScale)
    ->Arg(2'000)
    ->Arg(20'000)
    ->Arg(200'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void SecondGenerationSelection(benchmark::State& state) {
  const std::string& list = Data().second;
  for (auto _ : state) {
    const std::vector<DownloadBean> listed = GamePatchUtils2::ParseText(list, true, true);
    benchmark::DoNotOptimize(GamePatchUtils2::GetDownloadBeans(listed, {}));
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(SecondGenerationSelection)->Unit(benchmark::kMillisecond);

void FirstGenerationSelection(benchmark::State& state) {
  Data();
  for (auto _ : state) benchmark::DoNotOptimize(GamePatchUtils::GetNeedDownloadPatch());
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(FirstGenerationSelection)->Unit(benchmark::kMillisecond);

// The least a check can do: one stat of each listed file.
void StatEachFile(benchmark::State& state) {
  const std::vector<std::string>& paths = Data().paths;
  for (auto _ : state) {
    int64_t bytes = 0;
    for (const std::string& path : paths) {
      struct stat status{};
      if (::stat(path.c_str(), &status) == 0) bytes += status.st_size;
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(StatEachFile)->Unit(benchmark::kMillisecond);

const bool kFirst = Bench::AddRow({.work = "Find 20,000 listed files up to date (first generation)",
                                   .measured = "FirstGenerationSelection",
                                   .yardstick = "StatEachFile",
                                   .target = 4});
const bool kSecond = Bench::AddRow({.work = "The same (second generation)",
                                    .measured = "SecondGenerationSelection",
                                    .yardstick = "StatEachFile",
                                    .target = 4});

// Linear: the cost per file at 200,000 files at most 1.5 times the cost at 2,000.
const bool kLinear =
    Bench::AddRow({.work = "First generation, cost per file at 200,000 against 2,000",
                   .measured = "FirstGenerationScale/200000/iterations:1/manual_time",
                   .yardstick = "FirstGenerationScale/2000/iterations:1/manual_time",
                   .target = 1.5,
                   .counter = "ns_per_file",
                   .unit = "ns"});
}  // namespace
}  // namespace Pexa::PexaSpace
