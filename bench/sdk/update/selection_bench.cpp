// How long the hot updates take to decide what to fetch from a list of 20,000 files, all of them
// in place and recorded, so that every run decides the same.
#include <chrono>
#include <string>

#include <benchmark/benchmark.h>
#include <sys/stat.h>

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
  Installed()
      : root_(fs::temp_directory_path() /
              ("pexa-bench-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))),
        host_({.persistent_data_folder = root_ / "data",
               .streaming_assets_folder = root_ / "streaming",
               .app_version = "1.0"},
              Engine::HeadlessHost::Clock::Stepped),
        runtime_(host_) {
    const std::string cache = PatchCacheDir();
    const RecordBatch batch;
    for (int index = 0; index < kFiles; ++index) {
      const std::string name =
          "assets/" + std::to_string(index % 100) + "/file" + std::to_string(index) + ".bin";
      const std::string content = std::to_string(index);
      const std::string md5 = Md5Hex(content);
      const std::string size = std::to_string(content.size());
      CreateFolder(fs::path(cache + name).parent_path());
      WriteFileAtomically(cache + name, content);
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
  static Installed installed;
  return installed;
}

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

}  // namespace
}  // namespace Pexa::PexaSpace
