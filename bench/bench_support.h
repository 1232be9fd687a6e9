#pragma once
// Shared by the benchmarks: where their scratch tables go, the sample table a scan
// runs over, and a console reporter that keeps each run's time for the ratios printed
// after the runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "samples/data_directory.h"

// The table sizes BENCH_SIZES names ("10000,10000000": call counts above 0 parted by
// commas), or `defaults` when it is unset or empty; none, with a message naming
// `program` on stderr, for anything else.
std::optional<std::vector<int64_t>> BenchSizes(std::vector<int64_t> defaults, const char* program);

// DORVEN_BENCH_DIR when it is set and not empty, else the system temporary directory.
// For flushes to mean anything it should be a real disk, not a memory file system.
std::filesystem::path BenchBaseDirectory();

// A new directory name below BenchBaseDirectory(): `prefix` and a random part.
std::filesystem::path ScratchDirectory(const std::string& prefix);

// Makes the sample table in `dir`, saying so first. On failure prints
// "program: message" to stderr and answers false.
bool MakeBenchTable(const std::filesystem::path& dir, const DataDirectoryOptions& options, const char* program);

// The median of `values` (the mean of the middle two of an even count); 0 for none.
double Median(std::vector<double> values);

// The seconds `work()` takes on the steady clock.
template <typename Work>
double SecondsOf(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A value in kB from /proc/self/status ("VmHWM", "VmRSS"); 0 when it is not there.
long StatusKib(const std::string& key);

// Prints as the console reporter does and keeps the real time per iteration of each run.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  CollectingReporter() : ConsoleReporter(OO_Tabular) {}  // no colour codes in logs
  void ReportRuns(const std::vector<Run>& runs) override;
  // Seconds per iteration of the benchmark registered as `name`, or 0 when it did not run.
  double SecondsPerIteration(const std::string& name) const;

 private:
  std::map<std::string, double> seconds_per_iteration_;
};
