// Benchmark of find over a 100,000-call table of sample calls:
//   BM_FindNoHits/<field>    a find without hits through the program's find screen: the
//                            choice and the text typed, then for every record the
//                            keyboard poll, the load with its counters written to screen
//                            memory and the match, then the "Finished" wait
//   BM_PreadOneField         the floor: one pread per 445-byte record, the one field
//                            upper-cased, cut to 61 characters and searched
//   BM_PreadFiveFields       the same with all five fields find can search
// After the runs the ratios find / baseline are printed, with the screen presents per
// scan (the terminal is drawn at most about 20 times a second, not per record).
// Set DORVEN_BENCH_DIR to choose where the scratch table goes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/pread_baseline.h"
#include "callog/call_clock.h"
#include "callog/form/call_form.h"
#include "callog/program_settings.h"
#include "callog/screens/find_screen.h"
#include "callog/screens/report.h"
#include "callog/store/call_store.h"
#include "callog/store/screen_routines.h"
#include "platform/printer_port.h"
#include "callog/store/call_table_layout.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "samples/data_directory.h"
#include "toolkit/strings.h"

namespace {

constexpr int64_t kScanCalls = 100'000;
constexpr int kScanIterations = 10;
constexpr double kTargetRatio = 2.0;
constexpr size_t kMatchedLength = 61;
constexpr std::string_view kNoSuchText = "ZQXJ NO SUCH TEXT";  // upper case, as the scan makes it

constexpr std::array<CallFieldIndex, 5> kFindFields = {kCallerField, kCompanyField, kHardwareField, kSoftwareField,
                                                       kProblemField};

// The keys of one find (the choice letter, the text, Enter), then none while the scan
// runs; one more arrives when the program idles (the "Finished" wait). Presents are
// counted and go nowhere.
class FindConsole final : public platform::Console {
 public:
  void Script(uint8_t letter, std::string_view text) {
    keys_.push_back(letter);
    for (char c : text) keys_.push_back(static_cast<uint8_t>(c));
    keys_.push_back(platform::kKeyEnter);
  }
  bool KeyReady() override { return !keys_.empty() || key_waiting_; }
  uint16_t ReadKey() override {
    if (keys_.empty()) {
      key_waiting_ = false;
      return platform::kKeyEnter;
    }
    const uint16_t key = keys_.front();
    keys_.erase(keys_.begin());
    return key;
  }
  void Idle(std::chrono::milliseconds) override { key_waiting_ = keys_.empty(); }
  void Present(const platform::ScreenMemory&, const platform::Cursor&) override { ++presents; }
  void Beep() override {}
  void Sleep(std::chrono::milliseconds) override {}
  bool HasColours() const override { return true; }
  void PlayTone(int) override {}
  void StopTone() override {}

  int64_t presents = 0;

 private:
  std::vector<uint16_t> keys_;
  bool key_waiting_ = false;
};

std::map<std::string, double> g_presents_per_scan;

void FindNoHits(benchmark::State& state, const std::filesystem::path& dir, uint8_t letter, const std::string& name) {
  FindConsole console;
  platform::RealClock clock;
  Toolkit toolkit(console, clock);
  const ColourScheme scheme = ColourSchemeFor(toolkit.screen.VideoMode());
  ScreenRoutines routines(toolkit, scheme);
  CallStore store(CallFiles{(dir / kTableFileName).string(), (dir / kMemoFileName).string(), false});
  CallClock call_clock(toolkit, scheme);
  CallFormView form(toolkit.screen, scheme);
  ProgramSettings settings;
  platform::PrinterPort printer;
  Report report(toolkit, routines, settings, printer, store);
  FindScreen find({toolkit, routines, call_clock, scheme, store, report, form});
  if (store.Open() != kOk) {
    state.SkipWithError("cannot open the call files");
    return;
  }
  const int64_t presents_before = console.presents;
  for (auto _ : state) {
    console.Script(letter, kNoSuchText);
    const FindResult result = find.Run(false);
    if (result.chosen || result.last_rec_no != 0) {
      state.SkipWithError("the scan did not run to its end without a hit");
      break;
    }
  }
  g_presents_per_scan[name] =
      static_cast<double>(console.presents - presents_before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kScanCalls);
  (void)store.Close();
}

// The hand-written floor: positioned reads and the match on each of `fields`.
void PreadBaseline(benchmark::State& state, const std::filesystem::path& dir, std::vector<CallFieldIndex> fields) {
  const PreadFile file((dir / kTableFileName).string());
  PlainTableHeader header;
  if (!ReadPlainTableHeader(file, header)) {
    state.SkipWithError("cannot read the table header");
    return;
  }
  std::vector<uint8_t> record(header.RecordLength);
  std::string value;
  int hits = 0;
  for (auto _ : state) {
    for (int32_t n = 1; n <= header.RecordCount; ++n) {
      if (!file.ReadAt(header.RecordOffset(n), record)) {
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
  state.SetItemsProcessed(state.iterations() * header.RecordCount);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const std::filesystem::path root = ScratchDirectory("find_bench_");
  DataDirectoryOptions options;
  options.Calls = kScanCalls;
  if (!MakeBenchTable(root, options, "find_bench")) return 1;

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

  const double five = reporter.SecondsPerIteration("BM_PreadFiveFields");
  const double one = reporter.SecondsPerIteration("BM_PreadOneField");
  for (const auto& [name, letter] : finds) {
    const double find = reporter.SecondsPerIteration(name);
    if (find <= 0 || five <= 0 || one <= 0) continue;
    std::printf("%s: %.2fx the five-field baseline (target %.1fx), %.2fx the one-field baseline; %.0f presents a scan\n",
                name, find / five, kTargetRatio, find / one, g_presents_per_scan[name]);
  }

  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  benchmark::Shutdown();
  return 0;
}
