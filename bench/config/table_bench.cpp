// Importing a text table of 100,000 rows and 12 columns, against copying its text and indexing
// its lines by id; and looking up a built row, against one find in an unordered_map.
#include <charconv>
#include <string>
#include <string_view>
#include <unordered_map>

#include <benchmark/benchmark.h>

#include "config/config_manager.h"
#include "support/rows.h"

namespace Pexa::QuolvanCore {
namespace {

// Builds one tab-separated text in memory, then times importing it, copying and indexing it, and
// finding single rows by id. The text is made once, on first use, and shared by the import, the
// copy and the setup of the lookup. Both ConfigManager benchmarks work on its shared instance, so
// they reset it before they import and again when they are done. The rows at the end refer to the
// benchmarks and their counters by name, so a benchmark that is renamed needs its row changed too.
constexpr int kRows = 100'000;

// The names given in Describe match the third header line of Text(), and the member types follow
// its first line: long is int64_t, int[] a vector, int[][] a vector of vectors. A column changed
// in one place must change in the other.
struct UnitRow : Config {
  static void Describe(ClassBuilder<UnitRow>& type) {
    type.Name("Bench.UnitRow").Module("bench").Base<Config>();
    type.Field("level", &UnitRow::level, Readonly());
    type.Field("price", &UnitRow::price, Readonly());
    type.Field("power", &UnitRow::power, Readonly());
    type.Field("speed", &UnitRow::speed, Readonly());
    type.Field("icon", &UnitRow::icon, Readonly());
    type.Field("rare", &UnitRow::rare, Readonly());
    type.Field("skills", &UnitRow::skills, Readonly());
    type.Field("title", &UnitRow::title, Readonly());
    type.Field("weight", &UnitRow::weight, Readonly());
    type.Field("grid", &UnitRow::grid, Readonly());
  }
  int32_t level = 0;
  int32_t price = 0;
  double power = 0;
  float speed = 0;
  std::string icon;
  bool rare = false;
  std::vector<int32_t> skills;
  std::string title;
  int64_t weight = 0;
  std::vector<std::vector<int32_t>> grid;
};

// The header lines and kRows rows: id, describe and ten columns.
const std::string& Text() {
  // The lambda runs once, on the first call; later calls return the same string. ConfigImportText
  // takes the reference before its loop, so building the text is not timed there.
  static const std::string text = [] {
    std::string out =
        "long\tstring\tint\tint\tdouble\tfloat\tstring\tbool\tint[]\tstring\tlong\tint[][]\r\n"
        "编号\t描述\t等级\t价格\t战力\t速度\t图标\t稀有\t技能\t称号\t重量\t格子\r\n"
        "id\tdescribe\tlevel\tprice\tpower\tspeed\ticon\trare\tskills\ttitle\tweight\tgrid\r\n";
    for (int id = 1; id <= kRows; ++id) {
      const std::string n = std::to_string(id);
      // Row 7 reads 7, unit 7, 7, 21, 7.25, 1.5, units/u7.png, TRUE, 1#2#7, The unit of 7, 700000,
      // 1#2|3#4. The weight is multiplied as int64_t because the last row's, 10,000,000,000, does
      // not fit 32 bits.
      out += n + "\tunit " + n + "\t" + std::to_string(id % 100) + "\t" + std::to_string(id * 3) +
             "\t" + std::to_string(id % 977) + ".25\t1.5\tunits/u" + n + ".png\t" +
             (id % 7 == 0 ? "TRUE" : "FALSE") + "\t1#2#" + std::to_string(id % 50) +
             "\tThe unit of " + n + "\t" + std::to_string(int64_t{id} * 100000) + "\t1#2|3#4\r\n";
    }
    return out;
  }();
  return text;
}

void ConfigImportText(benchmark::State& state) {
  const std::string& text = Text();
  int64_t memory = 0;
  for (auto _ : state) {
    ConfigManager::Reset();
    // Read between the reset and the import, so the difference is the growth across the import
    // alone. The text already exists by then and is not counted.
    const int64_t before = Bench::HeapInUse();
    ConfigManager::Instance()->ImportStrInfo<UnitRow>(text);
    // Each iteration overwrites the last, so the counter reports the final import rather than a
    // sum.
    memory = Bench::HeapInUse() - before;
  }
  ConfigManager::Reset();
  state.counters["memory_per_text"] =
      static_cast<double>(memory) / static_cast<double>(text.size());
}
BENCHMARK(ConfigImportText)->Unit(benchmark::kMillisecond);

void CopyAndIndexText(benchmark::State& state) {
  for (auto _ : state) {
    std::string copy = Text();  // the copy is part of the work
    // The views point into copy, which is declared first and so outlives them. Changing copy after
    // this point could leave them dangling.
    std::unordered_map<int64_t, std::string_view> lines;
    size_t start = 0;
    // Skips the three header lines: each step lands one past a newline, so start ends on the first
    // digit of row 1.
    for (int header = 0; header < 3; ++header) start = copy.find('\n', start) + 1;
    while (start < copy.size()) {
      // Relies on every line, the last included, ending in a newline. Without one, find would
      // return npos and end + 1 would wrap to 0, starting the scan over.
      const size_t end = copy.find('\n', start);
      int64_t id = 0;
      // Parsing stops at the tab after the id, so a line starting "7\tunit 7" gives 7.
      std::from_chars(copy.data() + start, copy.data() + end, id);
      lines.emplace(id, std::string_view(copy).substr(start, end - start));
      start = end + 1;
    }
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(CopyAndIndexText)->Unit(benchmark::kMillisecond);

void ConfigLookUpBuilt(benchmark::State& state) {
  ConfigManager::Reset();
  ConfigManager& store = *ConfigManager::Instance();
  store.ImportStrInfo<UnitRow>(Text());
  // Asks once for the same 1000 ids that the loop uses, so that work done on a row's first request
  // stays out of both the time and the allocation count.
  for (int id = 1; id <= 1000; ++id) store.GetConfigFromDic<UnitRow>(id);
  int64_t id = 0;
  const int64_t before = Bench::Allocations();
  for (auto _ : state) {
    // The ids cycle from 1 to 1000: counter 999 gives 1000, and counter 1000 gives 1 again.
    benchmark::DoNotOptimize(store.GetConfigFromDic<UnitRow>(id % 1000 + 1));
    ++id;
  }
  state.counters["allocations"] =
      static_cast<double>(Bench::Allocations() - before) / static_cast<double>(state.iterations());
  ConfigManager::Reset();
}
BENCHMARK(ConfigLookUpBuilt);

void UnorderedMapFind(benchmark::State& state) {
  std::unordered_map<int64_t, std::shared_ptr<const UnitRow>> rows;
  // The loop looks up only ids inserted here, so find never returns end() and its result can be
  // dereferenced unchecked.
  for (int id = 1; id <= 1000; ++id) rows.emplace(id, std::make_shared<UnitRow>());
  int64_t id = 0;
  for (auto _ : state) {
    // The stored pointer is passed by reference, so its count is not touched.
    benchmark::DoNotOptimize(rows.find(id % 1000 + 1)->second);
    ++id;
  }
}
BENCHMARK(UnorderedMapFind);

// The same find handing out a counted reference, as a lookup must so that a row stays valid for
// its holder: the two atomic operations on the count are most of a lookup's time.
void UnorderedMapFindAndHold(benchmark::State& state) {
  std::unordered_map<int64_t, std::shared_ptr<const UnitRow>> rows;
  for (int id = 1; id <= 1000; ++id) rows.emplace(id, std::make_shared<UnitRow>());
  int64_t id = 0;
  for (auto _ : state) {
    std::shared_ptr<const UnitRow> held = rows.find(id % 1000 + 1)->second;
    benchmark::DoNotOptimize(held);
    ++id;
  }
}
BENCHMARK(UnorderedMapFindAndHold);

// The constant exists to run AddRow during static initialisation, before main.
const bool kImport = Bench::AddRow({.work = "Import a text table of 100,000 rows, 12 columns",
                                    .measured = "ConfigImportText",
                                    .yardstick = "CopyAndIndexText",
                                    .target = 2});
const bool kImportMemory = Bench::AddRow({.work = "Its memory, per byte of text",
                                          .measured = "ConfigImportText",
                                          .goal = Bench::Goal::AtMost,
                                          .target = 2,
                                          .counter = "memory_per_text",
                                          .unit = "×"});
const bool kLookUp = Bench::AddRow({.work = "Look up a built row",
                                    .measured = "ConfigLookUpBuilt",
                                    .yardstick = "UnorderedMapFind",
                                    .target = 4});
// The counter name must equal the key that ConfigLookUpBuilt sets in state.counters.
const bool kLookUpAllocations = Bench::AddRow({.work = "Its allocations per lookup",
                                               .measured = "ConfigLookUpBuilt",
                                               .goal = Bench::Goal::AtMost,
                                               .target = 0,
                                               .counter = "allocations"});

}  // namespace
}  // namespace Pexa::QuolvanCore
