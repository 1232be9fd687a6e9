// Benchmark of find over a 100,000-call table made by d3init's library:
//   BM_FindNoHits/<field>    a find without hits through the program's own scan: the
//                            keyboard poll, LoadCall with its counters written to screen
//                            memory, the copy to the form and the match, for every record
//   BM_PreadOneField         the floor: one pread per 445-byte record, the one field
//                            upper-cased, cut to 61 characters and searched
//   BM_PreadFiveFields       the same with all five fields find can search
// After the runs the ratios find / baseline are printed, with the screen presents per
// scan (the terminal is drawn at most about 20 times a second, not per record).
// Set DORVEN_BENCH_DIR to choose where the scratch table goes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "callog/call_log.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "toolkit/strings.h"
#include "callog/store/call_table_layout.h"
#include "samples/data_directory.h"

namespace {

constexpr int64_t kScanCalls = 100'000;
constexpr int kScanIterations = 10;
constexpr double kTargetRatio = 2.0;
constexpr size_t kMatchedLength = 61;
constexpr std::string_view kNoSuchText = "ZQXJ NO SUCH TEXT";  // upper case, as the scan makes it

constexpr std::array<CallFieldIndex, 5> kFindFields = {kCallerField, kCompanyField, kHardwareField, kSoftwareField,
                                                       kProblemField};

// No key is ever waiting while the scan runs; one arrives when the program idles (the
// "Finished" wait). Presents are counted and go nowhere.
class NullConsole final : public platform::Console {
 public:
  bool KeyReady() override { return key_waiting_; }
  uint16_t ReadKey() override {
    key_waiting_ = false;
    return platform::kKeyEnter;
  }
  void Idle(std::chrono::milliseconds) override { key_waiting_ = true; }
  void Present(const platform::ScreenMemory&, const platform::Cursor&) override { ++presents; }
  void Beep() override {}
  void Sleep(std::chrono::milliseconds) override {}
  bool HasColours() const override { return true; }
  void PlayTone(int) override {}
  void StopTone() override {}

  int64_t presents = 0;

 private:
  bool key_waiting_ = false;
};

std::filesystem::path ScratchRoot() {
  const char* chosen = std::getenv("DORVEN_BENCH_DIR");
  const std::filesystem::path base =
      chosen != nullptr ? std::filesystem::path(chosen) : std::filesystem::temp_directory_path();
  return base / ("find_bench_" + std::to_string(std::random_device{}()));
}

std::map<std::string, double> g_presents_per_scan;

void FindNoHits(benchmark::State& state, const std::filesystem::path& dir, uint8_t letter, const std::string& name) {
  NullConsole console;
  platform::RealClock clock;
  Toolkit toolkit(console, clock);
  CallLog log(toolkit, {}, [](std::string_view) -> std::optional<std::string> { return std::nullopt; });
  log.Initialise();
  log.State.DbfPath = (dir / kTableFileName).string();
  log.State.DbtPath = (dir / kMemoFileName).string();
  if (!log.Store.OpenCallFiles()) {
    state.SkipWithError("cannot open the call files");
    return;
  }
  const int64_t presents_before = console.presents;
  for (auto _ : state) {
    std::string text(kNoSuchText);
    log.Find.ScanRunning = true;
    log.Find.Field = letter;
    log.ScanForHits(text);
    if (log.State.CurrentRecNo != 0 || !log.Find.ScanRunning) {
      state.SkipWithError("the scan did not run to its end without a hit");
      break;
    }
  }
  g_presents_per_scan[name] =
      static_cast<double>(console.presents - presents_before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kScanCalls);
  log.Store.CloseCallFiles();
}

uint32_t LittleEndian(const uint8_t* bytes, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

bool ReadAt(int fd, int64_t offset, uint8_t* out, size_t length) {
  size_t done = 0;
  while (done < length) {
    const ssize_t got = ::pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// The hand-written floor: positioned reads and the match on each of `fields`.
void PreadBaseline(benchmark::State& state, const std::filesystem::path& dir, std::vector<CallFieldIndex> fields) {
  const int fd = ::open((dir / kTableFileName).c_str(), O_RDONLY | O_CLOEXEC);
  std::array<uint8_t, kHeaderSize> header{};
  if (fd < 0 || !ReadAt(fd, 0, header.data(), header.size())) {
    state.SkipWithError("cannot read the table header");
    if (fd >= 0) ::close(fd);
    return;
  }
  const uint32_t header_length = LittleEndian(&header[kHeaderLengthOffset], 2);
  const uint32_t record_length = LittleEndian(&header[kRecordLengthOffset], 2);
  const auto record_count = static_cast<int32_t>(LittleEndian(&header[kRecordCountOffset], 4));
  std::vector<uint8_t> record(record_length);
  std::string value;
  int hits = 0;
  for (auto _ : state) {
    for (int32_t n = 1; n <= record_count; ++n) {
      if (!ReadAt(fd, header_length + int64_t{n - 1} * record_length, record.data(), record.size())) {
        state.SkipWithError("pread failed");
        break;
      }
      for (CallFieldIndex field : fields) {
        const size_t length = std::min<size_t>(kCallFields[field].Width, kMatchedLength);
        value.resize(length);
        const uint8_t* start = record.data() + CallFieldOffset(field);
        for (size_t i = 0; i < length; ++i) value[i] = static_cast<char>(UpCaseChar(start[i]));
        hits += FindInBuffer(value, kNoSuchText) >= 0 ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * record_count);
  ::close(fd);
}

// Prints as the console reporter does and keeps the real time per iteration of each run.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  CollectingReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      seconds_[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }
  }
  double Seconds(const std::string& name) const {
    const auto found = seconds_.find(name);
    return found == seconds_.end() ? 0.0 : found->second;
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const std::filesystem::path root = ScratchRoot();
  DataDirectoryOptions options;
  options.Calls = kScanCalls;
  std::printf("making a %lld-call table in %s ...\n", static_cast<long long>(kScanCalls), root.c_str());
  std::fflush(stdout);
  const DataDirectoryResult made = MakeDataDirectory(root.string(), options);
  if (!made.Ok()) {
    std::fprintf(stderr, "find_bench: %s\n", made.Message.c_str());
    return 1;
  }

  const std::pair<const char*, uint8_t> finds[] = {{"BM_FindNoHits/CALLER", 'C'}, {"BM_FindNoHits/SOFTWARE", 'S'}};
  for (const auto& [name, letter] : finds) {
    benchmark::RegisterBenchmark(name, FindNoHits, root, letter, std::string(name))
        ->Unit(benchmark::kMillisecond)->Iterations(kScanIterations)->UseRealTime();
  }
  benchmark::RegisterBenchmark("BM_PreadOneField", PreadBaseline, root, std::vector<CallFieldIndex>{kCallerField})
      ->Unit(benchmark::kMillisecond)->Iterations(kScanIterations)->UseRealTime();
  benchmark::RegisterBenchmark("BM_PreadFiveFields", PreadBaseline, root,
                               std::vector<CallFieldIndex>(kFindFields.begin(), kFindFields.end()))
      ->Unit(benchmark::kMillisecond)->Iterations(kScanIterations)->UseRealTime();

  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double five = reporter.Seconds("BM_PreadFiveFields");
  const double one = reporter.Seconds("BM_PreadOneField");
  for (const auto& [name, letter] : finds) {
    const double find = reporter.Seconds(name);
    if (find <= 0 || five <= 0 || one <= 0) continue;
    std::printf("%s: %.2fx the five-field baseline (target %.1fx), %.2fx the one-field baseline; %.0f presents a scan\n",
                name, find / five, kTargetRatio, find / one, g_presents_per_scan[name]);
  }

  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  benchmark::Shutdown();
  return 0;
}
