// The main of every benchmark program: runs the benchmarks that the command line selects, shows
// them as Google Benchmark does, and then prints the table of rows whose two benchmarks both ran.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>
#include <sys/resource.h>

#include "rows.h"

namespace {

// Feeds two collections that meet only after the benchmarks end: rows, registered while
// namespace-scope constants are initialised, and figures, gathered by a console reporter as the
// benchmarks run. The final table joins them by benchmark name and counter, and judges each row
// against its target. Apart from that, replaced global allocation operators count the calls that a
// benchmark can read before and after its loop.
std::atomic<int64_t> allocations = 0;

}  // namespace

// Counting every allocation lets a row show that a path allocates nothing.
void* operator new(size_t size) {
  // Relaxed order is enough, since the count publishes no other memory.
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhausted memory here, so an empty request
  // takes one byte.
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace Pexa::Bench {
namespace {

// A function-local static is built on first use, so rows can be added from other source files
// whatever order their constants are initialised in.
std::vector<Row>& Rows() {
  static std::vector<Row> rows;
  return rows;
}

// Keeps each run's figures, by benchmark name, while the console shows them.
class Keeper final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Aggregates such as means, and failed runs, leave no figure. Repetitions share a name, so
      // the last one stands.
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      std::map<std::string, double>& figures = runs_[run.benchmark_name()];
      // The adjusted time is per iteration in the run's own unit: 2.5 ms is kept as 2,500,000.
      figures[""] = run.GetAdjustedRealTime() * Multiplier(run.time_unit);
      for (const auto& [name, counter] : run.counters) figures[name] = counter.value;
    }
  }

  // Null when the benchmark left no figures or lacks that counter. The pointer leads into the map,
  // so it is read once the runs are over.
  const double* Figure(const std::string& benchmark, const std::string& counter) const {
    const auto run = runs_.find(benchmark);
    if (run == runs_.end()) return nullptr;
    const auto figure = run->second.find(counter);
    return figure == run->second.end() ? nullptr : &figure->second;
  }

 private:
  // Nanoseconds per unit, so that every time is compared in one unit.
  static double Multiplier(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kSecond:
        return 1e9;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kMicrosecond:
        return 1e3;
      case benchmark::kNanosecond:
        return 1;
    }
    return 1;
  }

  std::map<std::string, std::map<std::string, double>> runs_;
};

std::string Shown(double figure, const Row& row) {
  if (row.counter.empty()) {
    if (figure >= 1e9) return fmt::format("{:.2f} s", figure / 1e9);
    if (figure >= 1e6) return fmt::format("{:.2f} ms", figure / 1e6);
    if (figure >= 1e3) return fmt::format("{:.2f} µs", figure / 1e3);
    return fmt::format("{:.1f} ns", figure);
  }
  // With a scale of 1048576 and the unit MiB, 3145728 shows as 3 MiB.
  return fmt::format("{:.3g}{}{}", figure / row.scale, row.unit.empty() ? "" : " ", row.unit);
}

void PrintTable(const Keeper& keeper) {
  bool header = false;
  for (const Row& row : Rows()) {
    const double* work = keeper.Figure(row.measured, row.counter);
    // Without a yardstick the work's figure stands in, so one null check serves every goal.
    const double* yardstick =
        row.goal == Goal::AtMost ? work : keeper.Figure(row.yardstick, row.counter);
    if (!work || !yardstick) continue;
    if (!header) {
      std::printf(
          "\n| Work | Pexa | Yardstick | Result | Target | Met |\n|---|---|---|---|---|---|\n");
      header = true;
    }
    std::string result;
    std::string target;
    bool met = false;
    switch (row.goal) {
      case Goal::AtMostTimes:
        result = fmt::format("{:.2f}×", *work / *yardstick);
        target = fmt::format("≤ {:.3g}×", row.target);
        // Multiplying keeps the verdict defined for a zero yardstick. Work of 6 ms against 2 ms
        // with target 4 shows 3.00× and passes, as 6 is at most 8.
        met = *work <= row.target * *yardstick;
        break;
      case Goal::AtMostMore:
        result = "+" + Shown(*work - *yardstick, row);
        target = "≤ +" + Shown(row.target, row);
        // The comparison uses unscaled figures, so a target is given in nanoseconds or the
        // counter's raw unit.
        met = *work - *yardstick <= row.target;
        break;
      case Goal::AtMost:
        result = Shown(*work, row);
        target = "≤ " + Shown(row.target, row);
        met = *work <= row.target;
        break;
    }
    std::printf("| %s | %s | %s | %s | %s | %s |\n", row.work.c_str(), Shown(*work, row).c_str(),
                row.goal == Goal::AtMost ? "" : Shown(*yardstick, row).c_str(), result.c_str(),
                target.c_str(), met ? "yes" : "NO");
  }
}

}  // namespace

bool AddRow(Row row) {
  Rows().push_back(std::move(row));
  return true;
}

int64_t HeapInUse() { return static_cast<int64_t>(mallinfo2().uordblks); }

int64_t Allocations() { return allocations.load(std::memory_order_relaxed); }

int64_t PeakResident() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports ru_maxrss in KiB; widening comes before the multiplication.
  return int64_t{usage.ru_maxrss} * 1024;
}

}  // namespace Pexa::Bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows, so whatever remains stops the program before a
  // benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Pexa::Bench::Keeper keeper;
  benchmark::RunSpecifiedBenchmarks(&keeper);
  benchmark::Shutdown();
  Pexa::Bench::PrintTable(keeper);
  // A missed target shows as NO in the table and leaves the exit status at 0.
  return 0;
}
