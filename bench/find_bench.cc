// Benchmark of find over tables of 100,000 and 1,000,000 sample calls:
//   BM_FindNoHits/<field>/<calls>  a find without hits through the program's find
//                            screen: the choice and the text typed, then the scan of
//                            every record with its keyboard polls, counters and match,
//                            then the "Finished" wait
//   BM_WholeRead/<field>/<calls>   the limit: the whole table read front to back in
//                            large plain reads, each record's one field upper-cased,
//                            cut to 61 characters and searched
//   BM_PreadOneField         one pread per 445-byte record and the same match (100,000)
//   BM_PreadFiveFields       the same with all five fields find can search
// After the runs each find is printed as a ratio to the whole read of its size and
// field (target 1.2x), and to the per-record preads, with the screen presents per scan
// (the terminal is drawn at most about 20 times a second, not per record).
// Set DORVEN_BENCH_DIR to choose where the scratch table goes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/pread_baseline.h"
#include "callog/call_clock.h"
#include "callog/form/call_form.h"
#include "callog/program_settings.h"
#include "callog/screens/find_screen.h"
#include "callog/screens/report.h"
#include "calls/call_store.h"
#include "screen/screen_routines.h"
#include "platform/printer_port.h"
#include "calls/call_table_layout.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "samples/data_directory.h"
#include "toolkit/strings.h"

namespace {

constexpr int64_t kScanCalls = 100'000;  // the size of the per-record pread baselines
constexpr int64_t kLargeCalls = 1'000'000;
constexpr int kScanIterations = 10;
constexpr int kLargeIterations = 3;
constexpr double kTargetRatio = 1.2;  // find against the whole read of its table
constexpr size_t kWholeReadBytes = 1 << 20;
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

void FindNoHits(benchmark::State& state, const std::filesystem::path& dir, uint8_t letter, int64_t calls,
                const std::string& name) {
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
  state.SetItemsProcessed(state.iterations() * calls);
  (void)store.Close();
}

// The match of one record's field, as a hand-written reader would do it.
bool FieldMatches(const uint8_t* record, CallFieldIndex field, std::string& value) {
  const size_t length = std::min<size_t>(kCallFields[field].width, kMatchedLength);
  value.resize(length);
  const uint8_t* start = record + CallFieldOffset(field);
  for (size_t i = 0; i < length; ++i) value[i] = static_cast<char>(UpCaseChar(start[i]));
  return FindInBuffer(value, kNoSuchText) >= 0;
}

// The limit of a scan: every record read once, in large sequential reads, and matched.
void WholeRead(benchmark::State& state, const std::filesystem::path& dir, CallFieldIndex field) {
  const PreadFile file((dir / kTableFileName).string());
  PlainTableHeader header;
  if (!ReadPlainTableHeader(file, header)) {
    state.SkipWithError("cannot read the table header");
    return;
  }
  const int32_t per_read = static_cast<int32_t>(kWholeReadBytes / header.record_length);
  std::vector<uint8_t> chunk(static_cast<size_t>(per_read) * header.record_length);
  std::string value;
  int hits = 0;
  for (auto _ : state) {
    for (int32_t first = 1; first <= header.record_count; first += per_read) {
      const int32_t records = std::min(per_read, header.record_count - first + 1);
      const std::span<uint8_t> bytes(chunk.data(), static_cast<size_t>(records) * header.record_length);
      if (!file.ReadAt(header.RecordOffset(first), bytes)) {
        state.SkipWithError("pread failed");
        break;
      }
      for (size_t at = 0; at < bytes.size(); at += header.record_length) {
        hits += FieldMatches(bytes.data() + at, field, value) ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * header.record_count);
}

// The hand-written floor: positioned reads and the match on each of `fields`.
void PreadBaseline(benchmark::State& state, const std::filesystem::path& dir, std::vector<CallFieldIndex> fields) {
  const PreadFile file((dir / kTableFileName).string());
  PlainTableHeader header;
  if (!ReadPlainTableHeader(file, header)) {
    state.SkipWithError("cannot read the table header");
    return;
  }
  std::vector<uint8_t> record(header.record_length);
  std::string value;
  int hits = 0;
  for (auto _ : state) {
    for (int32_t n = 1; n <= header.record_count; ++n) {
      if (!file.ReadAt(header.RecordOffset(n), record)) {
        state.SkipWithError("pread failed");
        break;
      }
      for (CallFieldIndex field : fields) hits += FieldMatches(record.data(), field, value) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * header.record_count);
}

struct FindCase {
  std::string field_name;
  uint8_t letter;
  CallFieldIndex field;
  int64_t calls;
  std::string Find() const { return "BM_FindNoHits/" + field_name + "/" + std::to_string(calls); }
  std::string Limit() const { return "BM_WholeRead/" + field_name + "/" + std::to_string(calls); }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const std::filesystem::path root = ScratchDirectory("find_bench_");
  std::map<int64_t, std::filesystem::path> tables;
  for (int64_t calls : {kScanCalls, kLargeCalls}) {
    DataDirectoryOptions options;
    options.calls = calls;
    tables[calls] = root / ("calls_" + std::to_string(calls));
    if (!MakeBenchTable(tables[calls], options, "find_bench")) return 1;
  }

  std::vector<FindCase> cases;
  for (int64_t calls : {kScanCalls, kLargeCalls}) {
    cases.push_back({"CALLER", 'C', kCallerField, calls});
    cases.push_back({"SOFTWARE", 'S', kSoftwareField, calls});
  }
  for (const FindCase& c : cases) {
    const int iterations = c.calls == kLargeCalls ? kLargeIterations : kScanIterations;
    benchmark::RegisterBenchmark(c.Find().c_str(), FindNoHits, tables[c.calls], c.letter, c.calls, c.Find())
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations)
        ->UseRealTime();
    benchmark::RegisterBenchmark(c.Limit().c_str(), WholeRead, tables[c.calls], c.field)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations)
        ->UseRealTime();
  }
  const std::filesystem::path& small = tables[kScanCalls];
  benchmark::RegisterBenchmark("BM_PreadOneField", PreadBaseline, small, std::vector<CallFieldIndex>{kCallerField})
      ->Unit(benchmark::kMillisecond)
      ->Iterations(kScanIterations)
      ->UseRealTime();
  benchmark::RegisterBenchmark("BM_PreadFiveFields", PreadBaseline, small,
                               std::vector<CallFieldIndex>(kFindFields.begin(), kFindFields.end()))
      ->Unit(benchmark::kMillisecond)
      ->Iterations(kScanIterations)
      ->UseRealTime();

  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double five = reporter.SecondsPerIteration("BM_PreadFiveFields");
  const double one = reporter.SecondsPerIteration("BM_PreadOneField");
  for (const FindCase& c : cases) {
    const double find = reporter.SecondsPerIteration(c.Find());
    const double limit = reporter.SecondsPerIteration(c.Limit());
    if (find <= 0 || limit <= 0) continue;
    const double ratio = find / limit;
    std::printf("%s: %.3f s, %.2fx the whole read %.3f s (target %.1fx: %s); %.0f presents a scan\n", c.Find().c_str(),
                find, ratio, limit, kTargetRatio, ratio <= kTargetRatio ? "met" : "MISSED",
                g_presents_per_scan[c.Find()]);
    if (c.calls == kScanCalls && five > 0 && one > 0) {
      std::printf("%s: %.2fx the five-field preads, %.2fx the one-field preads\n", c.Find().c_str(), find / five,
                  find / one);
    }
  }

  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  benchmark::Shutdown();
  return 0;
}
