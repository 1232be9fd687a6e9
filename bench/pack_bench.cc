// The memo packer against the physical work a safe pack cannot avoid, in the same run:
//   BmPack/N          d3pack's pass (in-process, no terminal) on a d3init table of N
//                     calls with 10% marked deleted, grown from a fresh copy each time
//   BmCopyAndSync/N  `cp` of D3.DBF and D3.DBT, then `sync FILE` of both copies
// After the runs the ratio pack / (cp + sync) is printed (target: within 1.25x), with the
// pack's peak resident memory for each table size (it should not grow with the table).
// Set DORVEN_BENCH_DIR to choose where the tables go (default: the system temporary
// directory). It must be a real disk, not a memory file system: the flushes have to
// reach stable storage for the comparison to mean anything.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

#include "bench/bench_support.h"
#include "pack/memo_packer.h"
#include "pack/plain_console.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "samples/data_directory.h"
#include "toolkit/toolkit.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDeletedPercent = 10;
constexpr int kIterations = 3;
constexpr double kTargetRatio = 1.25;
constexpr const char* kCallFiles[] = {"D3.DBF", "D3.DBT"};

struct Figures {
  double pack_seconds = 0;
  double copy_seconds = 0;
  long peak_kib = 0;  // the pack's peak resident set
  long base_kib = 0;  // resident set before it
};
std::map<int64_t, Figures> figures;  // by table size

fs::path BenchRoot() { return BenchBaseDirectory() / "dorven_pack_bench"; }

// The original table of `calls` calls, made once and kept for every iteration.
fs::path SourceDirectory(int64_t calls) {
  const fs::path source = BenchRoot() / ("source_" + std::to_string(calls));
  if (fs::exists(source / "D3.DBF") && fs::exists(source / "D3.DBT")) return source;
  DataDirectoryOptions options;
  options.calls = calls;
  options.deleted_percent = kDeletedPercent;
  options.seed = 6;
  options.force = true;
  options.today = CalendarDay{1994, 3, 15};
  if (!MakeBenchTable(source, options, "pack_bench")) std::exit(1);
  return source;
}

// A copy of the original to pack, already on the disk, so that writing it back does
// not run into the time of the pack.
void FreshCopy(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (const char* name : kCallFiles) fs::copy_file(from / name, to / name);
  const std::string sync = "sync '" + (to / "D3.DBF").string() + "' '" + (to / "D3.DBT").string() + "'";
  if (std::system(sync.c_str()) != 0) std::fprintf(stderr, "pack_bench: sync failed\n");
}

// A value in kB from /proc/self/status ("VmHWM", "VmRSS").
long StatusKib(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == key + ":") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return 0;
}

// Lets the peak resident set start again from the present one.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BmPack(benchmark::State& state) {
  const int64_t calls = state.range(0);
  const fs::path source = SourceDirectory(calls);
  const fs::path work = BenchRoot() / "pack_work";
  Figures& figure = figures[calls];
  for (auto _ : state) {
    FreshCopy(source, work);
    platform::RealClock clock;
    PlainConsole console;
    Toolkit toolkit(console, clock);
    std::ostream no_lines(nullptr);
    MemoPacker packer(toolkit, work.string(), &no_lines, *platform::FileEnv::Plain());
    figure.base_kib = StatusKib("VmRSS");
    ResetPeakMemory();
    const auto start = std::chrono::steady_clock::now();
    const bool packed = packer.Run();
    const double seconds = SecondsSince(start);
    figure.peak_kib = std::max(figure.peak_kib, StatusKib("VmHWM"));
    if (!packed) state.SkipWithError("the pack failed");
    state.SetIterationTime(seconds);
    figure.pack_seconds += seconds / kIterations;
  }
  state.counters["peak_rss_MiB"] = static_cast<double>(figure.peak_kib) / 1024.0;
}

void BmCopyAndSync(benchmark::State& state) {
  const int64_t calls = state.range(0);
  const fs::path source = SourceDirectory(calls);
  const fs::path copy = BenchRoot() / "copy_work";
  const std::string command = "cp '" + (source / "D3.DBF").string() + "' '" + (copy / "D3.DBF").string() + "' && cp '" +
                              (source / "D3.DBT").string() + "' '" + (copy / "D3.DBT").string() + "' && sync '" +
                              (copy / "D3.DBF").string() + "' '" + (copy / "D3.DBT").string() + "'";
  for (auto _ : state) {
    fs::remove_all(copy);
    fs::create_directories(copy);
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp or sync failed");
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    figures[calls].copy_seconds += seconds / kIterations;
  }
}

// Both at the same sizes, each iteration timed by hand.
void AtEverySize(benchmark::internal::Benchmark* bench) {
  bench->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Iterations(kIterations)->UseManualTime();
  bench->Unit(benchmark::kMillisecond);
}
BENCHMARK(BmPack)->Apply(AtEverySize);
BENCHMARK(BmCopyAndSync)->Apply(AtEverySize);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  for (const auto& [calls, figure] : figures) {
    if (figure.pack_seconds <= 0 || figure.copy_seconds <= 0) continue;
    const double ratio = figure.pack_seconds / figure.copy_seconds;
    std::printf(
        "%lld calls (%d%% deleted): pack %.3f s, cp + sync %.3f s, ratio %.2f (target %.2f: %s); "
        "peak resident %.1f MiB (%.1f MiB before the pack)\n",
        static_cast<long long>(calls), kDeletedPercent, figure.pack_seconds, figure.copy_seconds, ratio, kTargetRatio,
        ratio <= kTargetRatio ? "met" : "MISSED", figure.peak_kib / 1024.0, figure.base_kib / 1024.0);
  }
  std::error_code ignored;
  fs::remove_all(BenchRoot() / "pack_work", ignored);
  fs::remove_all(BenchRoot() / "copy_work", ignored);
  return 0;
}
