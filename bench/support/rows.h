// The rows of the performance table: each names a benchmark of Pexa's work, the benchmark of its
// yardstick that runs beside it in the same program, and the target the pair must meet. The
// programs' shared main runs the benchmarks and then prints the table of the rows it has measured.
//
// A benchmark's figure is its real time per iteration, or the named counter when a row gives one.
// Rows are declared at namespace scope, before main, and read on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Pexa::Bench {

enum class Goal {
  AtMostTimes,  // work ÷ yardstick at most the target
  AtMostMore,   // work − yardstick at most the target
  AtMost,       // the work's own figure at most the target, with no yardstick
};

struct Row {
  std::string work;       // what the row measures, as the table says it
  std::string measured;   // the benchmark of Pexa's work, with its arguments
  std::string yardstick;  // the benchmark it is held against; empty for Goal::AtMost
  Goal goal = Goal::AtMostTimes;
  double target = 1;
  std::string counter;  // the counter compared instead of the time
  std::string unit;     // how the counter's figures are shown, e.g. "MiB"
  double scale = 1;     // figures are divided by this before they are shown
};

// Declares a row; returns a value to initialise a namespace-scope constant with.
bool AddRow(Row row);

// Heap bytes in use now, as the allocator counts them.
int64_t HeapInUse();
// The operator new calls of this process so far, on every thread.
int64_t Allocations();
// The peak resident memory of this process so far, in bytes.
int64_t PeakResident();

}  // namespace Pexa::Bench
