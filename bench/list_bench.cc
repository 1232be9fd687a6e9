// Benchmark of the call list against its floor on a table of 1,000,000 sample calls
// (BENCH_SIZES=100000,2500000 chooses others). Each row is one run of rounds, each
// round timing, side by side:
//   the list      the program's list screen: L opened on the middle record (OPEN), or
//                 PgDn page after page from record 1 (PGDN), with O on (OPEN-ONLY: the
//                 sample's open calls, about half; RARE: a copy of the table with one
//                 open call in 10,000), each key read, the page read and drawn into
//                 screen memory and presented (the present goes nowhere)
//   the floor     the same pages done plainly: the records the page shows read with
//                 plain preads (for the open-only rows, every record up to the page's
//                 last open call, in reads of up to 1024), each row's values copied into
//                 a plain 80 x 25 grid of characters
// The medians of the two per page and their ratio are printed after the runs. A real
// terminal adds its own round trip to every page, which neither side pays here.
// Set DORVEN_BENCH_DIR to choose where the scratch tables go.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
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
#include "callog/screens/call_list_screen.h"
#include "callog/screens/report.h"
#include "calls/call_store.h"
#include "calls/call_table_layout.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_words.h"
#include "platform/printer_port.h"
#include "samples/data_directory.h"
#include "screen/screen_routines.h"
#include "toolkit/toolkit.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 5;
constexpr int kPageRows = 18;
constexpr int32_t kRareEvery = 10'000;  // one open call in this many, in the RARE table
constexpr uint16_t kPgDn = 0x5100;

// Scripted keys, each one's reading time kept. A key is ready only once the screen
// waits for it (after an idle), as keys come from an operator who watches the screen:
// the list's polls during a long scan find none.
class ListConsole final : public platform::Console {
 public:
  void Script(std::vector<uint16_t> keys) {
    keys_ = std::move(keys);
    read_at_.clear();
    waited_ = false;
  }
  bool KeyReady() override { return waited_ || keys_.empty(); }
  uint16_t ReadKey() override {
    read_at_.push_back(Clock::now());
    waited_ = false;
    if (keys_.empty()) return platform::kKeyEnter;
    const uint16_t key = keys_.front();
    keys_.erase(keys_.begin());
    return key;
  }
  void Idle(std::chrono::milliseconds) override { waited_ = true; }
  void Present(const platform::ScreenMemory&, const platform::Cursor&) override { ++presents; }
  void Beep() override {}
  void Sleep(std::chrono::milliseconds) override {}
  bool HasColours() const override { return true; }
  void PlayTone(int) override {}
  void StopTone() override {}

  double Between(size_t from, size_t to) const {
    if (to >= read_at_.size()) return 0;
    return std::chrono::duration<double>(read_at_[to] - read_at_[from]).count();
  }
  int64_t presents = 0;

 private:
  std::vector<uint16_t> keys_;
  std::vector<Clock::time_point> read_at_;
  bool waited_ = false;
};

// The program's parts the list works through, as dorven puts them together.
struct ListProgram {
  explicit ListProgram(const fs::path& dir)
      : store(CallFiles{(dir / kTableFileName).string(), (dir / kMemoFileName).string(), false}) {}
  ListConsole console;
  platform::RealClock clock;
  Toolkit toolkit{console, clock};
  ColourScheme scheme = ColourSchemeFor(toolkit.screen.VideoMode());
  ScreenRoutines routines{toolkit, scheme};
  CallStore store;
  CallClock call_clock{toolkit, scheme};
  CallFormView form{toolkit.screen, scheme};
  ProgramSettings settings;
  platform::PrinterPort printer;
  Report report{toolkit, routines, settings, printer, store};
  CallListScreen list{ScreenParts{toolkit, routines, call_clock, scheme, store, report, form}};
};

// The plain page: each record's values copied into its line of a grid of characters.
struct PlainGrid {
  std::array<std::array<char, 80>, 25> cells{};
  void Draw(int row, const uint8_t* record) {
    constexpr struct {
      CallFieldIndex field;
      int column;
      int width;
    } kColumns[] = {{kStartDateField, 10, 8}, {kStartTimeField, 19, 5}, {kOriginField, 25, 7},
                    {kCallerField, 33, 15},   {kCompanyField, 49, 12},  {kProblemField, 62, 13}};
    auto& line = cells[static_cast<size_t>(row)];
    std::memset(line.data(), ' ', line.size());
    for (const auto& c : kColumns) std::memcpy(line.data() + c.column, record + CallFieldOffset(c.field), c.width);
    line[76] = record[CallFieldOffset(kClosedField)] == 'T' ? 'Y' : 'N';
  }
};

bool IsOpenRecord(const uint8_t* record) { return record[CallFieldOffset(kClosedField)] != 'T'; }

// Plain pages from record `first` on: each page's records read forward (all of them,
// or up to its 18th open call in reads of up to 1024 records) and drawn; the record
// after the last page.
int32_t PlainPages(const PreadFile& file, const PlainTableHeader& header, int32_t first, int pages, bool open_only,
                   std::vector<uint8_t>& chunk, PlainGrid& grid) {
  int32_t at = first;
  for (int page = 0; page < pages && at <= header.record_count; ++page) {
    int rows = 0;
    int32_t run = open_only ? 32 : kPageRows;
    while (rows < kPageRows && at <= header.record_count) {
      const int32_t count = std::min(run, header.record_count - at + 1);
      const std::span<uint8_t> bytes(chunk.data(), static_cast<size_t>(count) * header.record_length);
      if (!file.ReadAt(header.RecordOffset(at), bytes)) return -1;
      for (int32_t i = 0; i < count && rows < kPageRows; ++i, ++at) {
        const uint8_t* record = bytes.data() + static_cast<size_t>(i) * header.record_length;
        if (record[0] != ' ' || (open_only && !IsOpenRecord(record))) continue;
        grid.Draw(4 + rows++, record);
      }
      run = std::min(1024, run * 2);
    }
    benchmark::DoNotOptimize(grid.cells.data());
  }
  return at;
}

struct ListCase {
  std::string name;
  fs::path dir;
  bool open_only = false;
  int pages = 0;  // PgDn keys; 0: the list opened on the middle record
};

struct RowResult {
  double list_seconds = 0;  // a page
  double floor_seconds = 0;
  double presents_per_page = 0;
};
std::map<std::string, RowResult> g_rows;

void ListAgainstFloor(benchmark::State& state, const ListCase& c) {
  ListProgram program(c.dir);
  const PreadFile file((c.dir / kTableFileName).string());
  PlainTableHeader header;
  if (program.store.Open() != kOk || !ReadPlainTableHeader(file, header)) {
    state.SkipWithError("cannot open the call files");
    return;
  }
  std::vector<uint8_t> chunk(1024 * static_cast<size_t>(header.record_length));
  PlainGrid grid;
  const int32_t middle = std::max(1, header.record_count / 2);
  std::vector<double> lists, floors;
  int64_t presents = 0;
  for (auto _ : state) {
    std::vector<uint16_t> keys;
    if (c.open_only) keys.push_back('o');
    keys.resize(keys.size() + static_cast<size_t>(c.pages), kPgDn);
    keys.push_back(platform::kKeyEnter);
    program.console.Script(keys);
    const int64_t presents_before = program.console.presents;
    double list_seconds = 0;
    if (c.pages == 0) {
      const auto start = Clock::now();
      benchmark::DoNotOptimize(program.list.ListTable(middle));
      list_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } else {
      // From the first PgDn read to the Enter read: every page's work and its wait.
      benchmark::DoNotOptimize(program.list.ListTable(1));
      const size_t first = c.open_only ? 1 : 0;
      list_seconds = program.console.Between(first, first + static_cast<size_t>(c.pages)) / c.pages;
      // O was turned on for this round: off again for the next, as the list keeps it.
      if (c.open_only) {
        program.console.Script({'o', platform::kKeyEnter});
        (void)program.list.ListTable(1);
      }
    }
    presents += program.console.presents - presents_before;
    const auto start = Clock::now();
    const int32_t reached = PlainPages(file, header, c.pages == 0 ? middle : 1, std::max(1, c.pages + (c.pages > 0)),
                                       c.open_only, chunk, grid);
    const double floor_seconds =
        std::chrono::duration<double>(Clock::now() - start).count() / std::max(1, c.pages + (c.pages > 0));
    if (reached < 0 || list_seconds <= 0) {
      state.SkipWithError("a list or its floor did not run to its end");
      break;
    }
    lists.push_back(list_seconds);
    floors.push_back(floor_seconds);
  }
  RowResult& row = g_rows[c.name];
  row.list_seconds = Median(lists);
  row.floor_seconds = Median(floors);
  row.presents_per_page = static_cast<double>(presents) /
                          static_cast<double>(std::max<int64_t>(1, state.iterations()) * std::max(1, c.pages));
  state.counters["list_us"] = row.list_seconds * 1e6;
  state.counters["floor_us"] = row.floor_seconds * 1e6;
  (void)program.store.Close();
}

// A copy of the table in `from` with one open call in kRareEvery, the memo file linked.
bool MakeRareTable(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_directories(to, error);
  fs::copy_file(from / kTableFileName, to / kTableFileName, fs::copy_options::overwrite_existing, error);
  if (error) return false;
  fs::create_symlink(from / kMemoFileName, to / kMemoFileName, error);
  if (error) return false;
  const PreadFile file((to / kTableFileName).string());
  PlainTableHeader header;
  if (!ReadPlainTableHeader(file, header)) return false;
  std::fstream table(to / kTableFileName, std::ios::in | std::ios::out | std::ios::binary);
  std::vector<char> chunk(4096 * static_cast<size_t>(header.record_length));
  for (int32_t first = 1; first <= header.record_count; first += 4096) {
    const int32_t count = std::min(4096, header.record_count - first + 1);
    const auto bytes = static_cast<std::streamsize>(count) * header.record_length;
    table.seekg(header.RecordOffset(first));
    table.read(chunk.data(), bytes);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t rec_no = first + i;
      chunk[static_cast<size_t>(i) * header.record_length + CallFieldOffset(kClosedField)] =
          rec_no % kRareEvery == kRareEvery / 2 ? 'F' : 'T';
    }
    table.seekp(header.RecordOffset(first));
    table.write(chunk.data(), bytes);
  }
  return static_cast<bool>(table);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::optional<std::vector<int64_t>> sizes = BenchSizes({1'000'000}, "list_bench");
  if (!sizes) return 2;

  const fs::path root = ScratchDirectory("list_bench_");
  std::vector<ListCase> cases;
  for (int64_t calls : *sizes) {
    DataDirectoryOptions options;
    options.calls = calls;
    const fs::path dir = root / ("calls_" + std::to_string(calls));
    const fs::path rare = root / ("rare_" + std::to_string(calls));
    if (!MakeBenchTable(dir, options, "list_bench")) return 1;
    if (!MakeRareTable(dir, rare)) {
      std::fprintf(stderr, "list_bench: cannot make the table of rare open calls in %s\n", rare.c_str());
      return 1;
    }
    const std::string n = "/" + std::to_string(calls);
    cases.push_back({"OPEN" + n, dir, false, 0});
    cases.push_back({"PGDN" + n, dir, false, 2000});
    cases.push_back({"OPEN-ONLY/PGDN" + n, dir, true, 1000});
    // The rare table's pages after the first, each about 18 x 10,000 records read: as
    // many as its open calls fill (none below 360,000 calls).
    const auto rare_pages = static_cast<int>(calls / kRareEvery / kPageRows - 1);
    if (rare_pages > 0) cases.push_back({"RARE/PGDN" + n, rare, true, rare_pages});
  }
  for (const ListCase& c : cases) {
    benchmark::RegisterBenchmark(("BM_ListAgainstFloor/" + c.name).c_str(), ListAgainstFloor, c)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kRounds)
        ->UseRealTime();
  }
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  for (const ListCase& c : cases) {
    const RowResult& row = g_rows[c.name];
    if (row.list_seconds <= 0 || row.floor_seconds <= 0) continue;
    std::printf("list %s: %.1f us a page, %.2fx the plain pread and draw %.1f us; %.1f presents a page\n",
                c.name.c_str(), row.list_seconds * 1e6, row.list_seconds / row.floor_seconds, row.floor_seconds * 1e6,
                row.presents_per_page);
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);
  benchmark::Shutdown();
  return 0;
}
