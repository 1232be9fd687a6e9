// Benchmark of find against its floor, on tables of 100,000 and 1,000,000 sample calls
// (BENCH_SIZES=100000,1000000,2500000 chooses others). Each row is one run of
// rounds, each round timing, side by side:
//   the find      a find without hits through the program's find screen: the choice
//                 and the text typed, then the scan of every record with its keyboard
//                 polls (paced as the terminal paces them), counters and match, then
//                 the "Finished" wait
//   the floor     the same work done plainly: the table read from the newest record
//                 down, 256 records a read, and each live record's one field searched
//                 in place with a case-folded compare
// A cold row drops the table from the page cache before each of the two (each after
// one untimed forward read), and its floor is one forward read of the table with the
// same match. The MEMO row searches every
// memo whole; its floor reads each run's memos in one piece with the table's run.
// The medians of the two and their ratio are printed after the runs (target 1.3x),
// with the screen presents per scan (at most about 20 a second, not one a record).
// Set DORVEN_BENCH_DIR to choose where the scratch tables go.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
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
#include "platform/key_poll_pacer.h"
#include "platform/key_words.h"
#include "samples/data_directory.h"
#include "toolkit/code_page_plain_letters.h"
#include "toolkit/strings.h"

namespace {

constexpr int kSmallRounds = 15;
constexpr int kLargeRounds = 7;
constexpr double kTargetRatio = 1.3;  // find against its floor
constexpr int32_t kRunRecords = 256;  // records a read, as find reads them
constexpr size_t kMatchedLength = 61;
constexpr std::string_view kNoSuchText = "ZQXJ NO SUCH TEXT";  // upper case, as the scan makes it

// The text the floors look for, known only when they run, as a typed text is: a
// constant would let the compiler build its letters into the floors' loops.
const std::string& FloorText() {
  static const std::string kText = [] {
    std::string typed(kNoSuchText);
    benchmark::DoNotOptimize(typed.data());
    benchmark::ClobberMemory();
    return typed;
  }();
  return kText;
}

// The keys of one find (the choice letter, the text, Enter), then none while the scan
// runs; one more arrives when the program idles (the "Finished" wait). Presents are
// counted and go nowhere. While no key waits, each ask is paced as the terminal's is.
class FindConsole final : public platform::Console {
 public:
  void PaceWith(platform::Clock& clock) { pacer_.emplace(clock); }
  void Script(uint8_t letter, std::string_view text) {
    keys_.push_back(letter);
    for (char c : text) keys_.push_back(static_cast<uint8_t>(c));
    keys_.push_back(platform::kKeyEnter);
  }
  bool KeyReady() override {
    if (!keys_.empty() || key_waiting_) return true;
    if (pacer_) benchmark::DoNotOptimize(pacer_->Due());
    return false;
  }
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
  std::optional<platform::KeyPollPacer> pacer_;
};

// The plain match: `needle` (folded) anywhere in the `length` bytes of `value`, each
// byte folded through `fold` as it is compared.
bool FoundInPlace(const uint8_t* value, size_t length, std::string_view needle, const std::array<uint8_t, 256>& fold) {
  for (size_t at = 0; at + needle.size() <= length; ++at) {
    size_t i = 0;
    while (i < needle.size() && fold[value[at + i]] == static_cast<uint8_t>(needle[i])) ++i;
    if (i == needle.size()) return true;
  }
  return false;
}

// The live records of one run of `bytes`, newest first, whose one field holds the text.
int HitsInRun(std::span<const uint8_t> bytes, const PlainTableHeader& header, CallFieldIndex field,
              const std::array<uint8_t, 256>& fold) {
  const size_t offset = static_cast<size_t>(CallFieldOffset(field));
  const size_t width = kCallFields[field].width;
  int hits = 0;
  for (size_t at = bytes.size(); at > 0;) {
    at -= header.record_length;
    const uint8_t* record = bytes.data() + at;
    if (record[0] != ' ') continue;  // deleted
    hits += FoundInPlace(record + offset, std::min(width, kMatchedLength), FloorText(), fold) ? 1 : 0;
  }
  return hits;
}

// The floor of one find: every record from the newest down, in reads of kRunRecords.
int FloorScan(const PreadFile& file, const PlainTableHeader& header, CallFieldIndex field,
              const std::array<uint8_t, 256>& fold, std::vector<uint8_t>& chunk) {
  int hits = 0;
  for (int32_t last = header.record_count; last >= 1; last -= kRunRecords) {
    const int32_t first = std::max(1, last - kRunRecords + 1);
    const std::span<uint8_t> bytes(chunk.data(), static_cast<size_t>(last - first + 1) * header.record_length);
    if (!file.ReadAt(header.RecordOffset(first), bytes)) return -1;
    hits += HitsInRun(bytes, header, field, fold);
  }
  return hits;
}

// The floor of a find from the disk: one forward read of the table, in reads of
// kRunRecords, with the same match. The system reads ahead of a forward read.
int ForwardFloorScan(const PreadFile& file, const PlainTableHeader& header, CallFieldIndex field,
                     const std::array<uint8_t, 256>& fold, std::vector<uint8_t>& chunk) {
  int hits = 0;
  for (int32_t first = 1; first <= header.record_count; first += kRunRecords) {
    const int32_t last = std::min(header.record_count, first + kRunRecords - 1);
    const std::span<uint8_t> bytes(chunk.data(), static_cast<size_t>(last - first + 1) * header.record_length);
    if (!file.ReadAt(header.RecordOffset(first), bytes)) return -1;
    hits += HitsInRun(bytes, header, field, fold);
  }
  return hits;
}

// Before each cold scan: the table's pages dropped after one untimed forward read of
// it. A virtual disk's host keeps a cache of its own that remembers the direction of the
// last pass (a forward read right after a backward one runs up to 4x slower), so both
// scans start from the same state: right after a forward read, with nothing cached here.
bool SettleCold(const PreadFile& file, const PlainTableHeader& header, CallFieldIndex field,
                const std::array<uint8_t, 256>& fold, std::vector<uint8_t>& chunk) {
  if (!file.DropCachedPages()) return false;
  (void)ForwardFloorScan(file, header, field, fold, chunk);
  return file.DropCachedPages();
}

// The floor of a memo find: the table read as FloorScan reads it and, for each run, the
// memos its live records name read in one piece from the first to a few blocks past the
// last (as memos stored one after another lie), each memo's text searched whole.
int MemoFloorScan(const PreadFile& file, const PlainTableHeader& header, const PreadFile& memo_file, int64_t memo_size,
                  const std::array<uint8_t, 256>& fold, std::vector<uint8_t>& chunk, PlainMemoPiece& memos) {
  const size_t offset = static_cast<size_t>(CallFieldOffset(kMemoField));
  int hits = 0;
  std::vector<int64_t> blocks;
  for (int32_t last = header.record_count; last >= 1; last -= kRunRecords) {
    const int32_t first = std::max(1, last - kRunRecords + 1);
    const std::span<uint8_t> bytes(chunk.data(), static_cast<size_t>(last - first + 1) * header.record_length);
    if (!file.ReadAt(header.RecordOffset(first), bytes)) return -1;
    blocks.clear();
    for (size_t at = bytes.size(); at > 0;) {
      at -= header.record_length;
      const uint8_t* record = bytes.data() + at;
      if (record[0] != ' ') continue;  // deleted
      const int64_t block = PlainMemoBlock(record + offset);
      if (block > 0) blocks.push_back(block);
    }
    if (blocks.empty()) continue;
    const auto [low, high] = std::minmax_element(blocks.begin(), blocks.end());
    if (!memos.Read(memo_file, memo_size, *low, *high)) return -1;
    for (int64_t block : blocks) {
      const auto text = memos.Text(block);
      if (!text) return -1;
      hits += FoundInPlace(text->data(), text->size(), FloorText(), fold) ? 1 : 0;
    }
  }
  return hits;
}

struct RowResult {
  double find_seconds = 0;
  double floor_seconds = 0;
  double presents_per_scan = 0;
};
std::map<std::string, RowResult> g_rows;

// Rounds of one find and one floor scan, side by side, so that both see the same machine.
// Cold: the table's pages are dropped before each of the two, and the floor is one
// forward read of the table instead.
void FindAgainstFloor(benchmark::State& state, const std::filesystem::path& dir, uint8_t letter, CallFieldIndex field,
                      int64_t calls, bool cold, const std::string& name) {
  FindConsole console;
  platform::RealClock clock;
  console.PaceWith(clock);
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
  const PreadFile file((dir / kTableFileName).string());
  PlainTableHeader header;
  if (store.Open() != kOk || !ReadPlainTableHeader(file, header)) {
    state.SkipWithError("cannot open the call files");
    return;
  }
  const PreadFile memo_file((dir / kMemoFileName).string());
  const auto memo_size = static_cast<int64_t>(std::filesystem::file_size(dir / kMemoFileName));
  PlainMemoPiece memos;
  std::array<uint8_t, 256> fold{};
  for (int c = 0; c < 256; ++c) fold[c] = PlainCapital(static_cast<uint8_t>(c));
  std::vector<uint8_t> chunk(static_cast<size_t>(kRunRecords) * header.record_length);
  std::vector<double> finds, floors;
  const int64_t presents_before = console.presents;
  for (auto _ : state) {
    console.Script(letter, kNoSuchText);
    FindResult result;
    if (cold && !SettleCold(file, header, field, fold, chunk)) {
      state.SkipWithError("cannot drop the table's pages from the page cache");
      break;
    }
    finds.push_back(SecondsOf([&] { result = find.Run(false); }));
    int hits = 0;
    if (cold) {
      (void)SettleCold(file, header, field, fold, chunk);
      floors.push_back(SecondsOf([&] { hits = ForwardFloorScan(file, header, field, fold, chunk); }));
    } else if (field == kMemoField) {
      floors.push_back(
          SecondsOf([&] { hits = MemoFloorScan(file, header, memo_file, memo_size, fold, chunk, memos); }));
    } else {
      floors.push_back(SecondsOf([&] { hits = FloorScan(file, header, field, fold, chunk); }));
    }
    if (result.chosen || result.last_rec_no != 0 || hits != 0) {
      state.SkipWithError("a scan did not run to its end without a hit");
      break;
    }
  }
  RowResult& row = g_rows[name];
  row.find_seconds = Median(finds);
  row.floor_seconds = Median(floors);
  row.presents_per_scan = static_cast<double>(console.presents - presents_before) /
                          static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["find_ms"] = row.find_seconds * 1e3;
  state.counters["floor_ms"] = row.floor_seconds * 1e3;
  state.SetItemsProcessed(state.iterations() * calls);
  (void)store.Close();
}

struct FindCase {
  std::string field_name;
  uint8_t letter;
  CallFieldIndex field;
  int64_t calls;
  bool cold = false;  // the page cache dropped before each scan
  std::string Name() const {
    return "BM_FindAgainstFloor/" + field_name + "/" + std::to_string(calls) + (cold ? "/cold" : "");
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const std::optional<std::vector<int64_t>> chosen_sizes = BenchSizes({100'000, 1'000'000}, "find_bench");
  if (!chosen_sizes) return 2;
  const std::vector<int64_t>& sizes = *chosen_sizes;

  const std::filesystem::path root = ScratchDirectory("find_bench_");
  std::map<int64_t, std::filesystem::path> tables;
  for (int64_t calls : sizes) {
    DataDirectoryOptions options;
    options.calls = calls;
    tables[calls] = root / ("calls_" + std::to_string(calls));
    if (!MakeBenchTable(tables[calls], options, "find_bench")) return 1;
  }

  std::vector<FindCase> cases;
  for (int64_t calls : sizes) {
    cases.push_back({"CALLER", 'C', kCallerField, calls});
    cases.push_back({"SOFTWARE", 'S', kSoftwareField, calls});
    cases.push_back({"CALLER", 'C', kCallerField, calls, true});
    cases.push_back({"MEMO", 'M', kMemoField, calls});
  }
  for (const FindCase& c : cases) {
    const int rounds = c.calls >= 1'000'000 ? kLargeRounds : kSmallRounds;
    benchmark::RegisterBenchmark(c.Name().c_str(), FindAgainstFloor, tables[c.calls], c.letter, c.field, c.calls,
                                 c.cold, c.Name())
        ->Unit(benchmark::kMillisecond)
        ->Iterations(rounds)
        ->UseRealTime();
  }

  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  for (const FindCase& c : cases) {
    const RowResult& row = g_rows[c.Name()];
    if (row.find_seconds <= 0 || row.floor_seconds <= 0) continue;
    const double ratio = row.find_seconds / row.floor_seconds;
    std::printf("find %s %lld%s: %.1f ms, %.2fx the %s read %.1f ms (target %.1fx: %s); %.0f presents a scan\n",
                c.field_name.c_str(), static_cast<long long>(c.calls), c.cold ? " cold" : "", row.find_seconds * 1e3,
                ratio,
                c.cold                  ? "forward"
                : c.field == kMemoField ? "backward run and memo piece"
                                        : "backward run",
                row.floor_seconds * 1e3, kTargetRatio, ratio <= kTargetRatio ? "met" : "MISSED", row.presents_per_scan);
  }

  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  benchmark::Shutdown();
  return 0;
}
