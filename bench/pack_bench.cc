// The memo packer against the physical work a safe pack cannot avoid, in one run:
//   BmPackAgainstCopy/N  on a d3init table of N calls with 10% marked deleted, each
//                        round first d3pack's pass (in-process, no terminal) on a fresh
//                        copy, then the floor: `cp` of D3.DBF and D3.DBT and `sync` of
//                        both copies
// Pack and floor take turns within every round, so that load from elsewhere on the
// machine falls on both alike; the medians of the rounds are compared. After the runs
// one row per size prints the ratio pack / (cp + sync) (target: within 1.25x), with the
// pack's peak resident memory (it should not grow with the table) and, for reference, what
// deleting a cached pair costs (`rm` of the floor's copies: the pack deletes the old pair).
// BENCH_SIZES chooses the table sizes (default 10000,100000,1000000). A table is made
// once and kept for later runs, and needs about 1.3 KB of disk per call three times
// over (the table, the pack's copy and the floor's copy): 4 GB at 1,000,000 calls.
// Set DORVEN_BENCH_DIR to choose where the tables go (default: the system temporary
// directory). It must be a real disk, not a memory file system: the flushes have to
// reach stable storage for the comparison to mean anything.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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
constexpr int kSmallRounds = 7;
constexpr int kLargeRounds = 5;  // from 1,000,000 calls
constexpr double kTargetRatio = 1.25;
constexpr const char* kCallFiles[] = {"D3.DBF", "D3.DBT"};

struct Figures {
  std::vector<double> pack_seconds;
  std::vector<double> copy_seconds;
  std::vector<double> delete_seconds;  // `rm` of both copies, cached and flushed, as the pack leaves the old pair
  long peak_kib = 0;                   // the pack's peak resident set
  long base_kib = 0;                   // resident set before it
};
std::map<int64_t, Figures> figures;  // by table size

fs::path BenchRoot() { return BenchBaseDirectory() / "dorven_pack_bench"; }

// The original table of `calls` calls, made once and kept for every round and run.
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

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// A copy of the original to pack, already on the disk, so that writing it back does
// not run into the time of the pack.
void FreshCopy(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (const char* name : kCallFiles) fs::copy_file(from / name, to / name);
  const std::string sync = "sync " + Quoted(to / "D3.DBF") + " " + Quoted(to / "D3.DBT");
  if (std::system(sync.c_str()) != 0) std::fprintf(stderr, "pack_bench: sync failed\n");
}

// Lets the peak resident set start again from the present one.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One pack of a fresh copy; false when it failed.
bool TimePack(const fs::path& source, const fs::path& work, Figures& figure) {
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
  figure.pack_seconds.push_back(SecondsSince(start));
  figure.peak_kib = std::max(figure.peak_kib, StatusKib("VmHWM"));
  return packed;
}

// `cp` of both files into an empty directory, then `sync` of both copies.
bool TimeCopyAndSync(const fs::path& source, const fs::path& copy, Figures& figure) {
  const std::string command = "cp " + Quoted(source / "D3.DBF") + " " + Quoted(copy / "D3.DBF") + " && cp " +
                              Quoted(source / "D3.DBT") + " " + Quoted(copy / "D3.DBT") + " && sync " +
                              Quoted(copy / "D3.DBF") + " " + Quoted(copy / "D3.DBT");
  fs::remove_all(copy);
  fs::create_directories(copy);
  const auto start = std::chrono::steady_clock::now();
  const bool copied = std::system(command.c_str()) == 0;
  figure.copy_seconds.push_back(SecondsSince(start));
  // Not part of the floor: what deleting a pair costs the system once it is cached, a
  // cost the pack has (it deletes the old pair) and cp has not.
  const auto deleting = std::chrono::steady_clock::now();
  for (const char* name : kCallFiles) fs::remove(copy / name);
  figure.delete_seconds.push_back(SecondsSince(deleting));
  return copied;
}

void BmPackAgainstCopy(benchmark::State& state, int64_t calls) {
  const fs::path source = SourceDirectory(calls);
  const fs::path work = ScratchDirectory("pack_bench_work_");
  const fs::path copy = ScratchDirectory("pack_bench_copy_");
  Figures& figure = figures[calls];
  for (auto _ : state) {
    if (!TimePack(source, work, figure)) state.SkipWithError("the pack failed");
    if (!TimeCopyAndSync(source, copy, figure)) state.SkipWithError("cp or sync failed");
    state.SetIterationTime(figure.pack_seconds.back());
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
  fs::remove_all(copy, ignored);
  state.counters["floor_ms"] = Median(figure.copy_seconds) * 1e3;
  state.counters["peak_rss_MiB"] = static_cast<double>(figure.peak_kib) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::optional<std::vector<int64_t>> chosen_sizes = BenchSizes({10'000, 100'000, 1'000'000}, "pack_bench");
  if (!chosen_sizes) return 2;
  const std::vector<int64_t>& sizes = *chosen_sizes;
  for (const int64_t calls : sizes) {
    const std::string name = "BmPackAgainstCopy/" + std::to_string(calls);
    benchmark::RegisterBenchmark(name.c_str(), BmPackAgainstCopy, calls)
        ->Iterations(calls >= 1'000'000 ? kLargeRounds : kSmallRounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("pack against cp + sync of both copies, medians of the rounds, in one run:\n");
  for (const auto& [calls, figure] : figures) {
    const double pack = Median(figure.pack_seconds);
    const double copy = Median(figure.copy_seconds);
    if (pack <= 0 || copy <= 0) continue;
    const double ratio = pack / copy;
    std::printf(
        "%10lld calls (%d%% deleted): pack %.3f s, cp + sync %.3f s, ratio %.2f (target %.2f: %s); "
        "peak resident %.1f MiB (%.1f MiB before the pack); deleting a cached pair %.3f s\n",
        static_cast<long long>(calls), kDeletedPercent, pack, copy, ratio, kTargetRatio,
        ratio <= kTargetRatio ? "met" : "MISSED", figure.peak_kib / 1024.0, figure.base_kib / 1024.0,
        Median(figure.delete_seconds));
  }
  return 0;
}
