// How find, browse, a store and a pack grow with the table: for each size in BENCH_SIZES
// (default 10000,100000,1000000; for ten million calls ask, e.g.
// BENCH_SIZES=10000,10000000) a d3init directory is made once and kept under
// DORVEN_BENCH_DIR (default the system temporary directory) in
// dorven_scale_bench/calls_N, then each row is timed BENCH_REPEATS times (default 3) and
// its median printed, with its cost per million calls, so that linear growth shows as
// an even per-million figure (find, pack) and a flat time (browse, store):
//   find       a find without a hit through the program's find screen, every record
//              from the newest down, the page cache warm (an untimed find before it)
//   browse     End then Home through the program's browse screen, each key's time
//   store      one network-mode store of a new call, with its flushes
//   pack       d3pack's pass (in-process, no terminal) over the whole directory
// The store adds a call to the kept directory and the pack rewrites it in place (no
// call is marked deleted, so it keeps every call): a later run reuses it as it is.
// Before a size is made the free disk is checked: the files and the pack's new copy of
// them must fit, or the size is skipped with the room it needs.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "callog/call_clock.h"
#include "callog/form/call_form.h"
#include "callog/program_settings.h"
#include "callog/screens/browse_screen.h"
#include "callog/screens/find_screen.h"
#include "callog/screens/report.h"
#include "calls/call_store.h"
#include "pack/memo_packer.h"
#include "pack/plain_console.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/key_poll_pacer.h"
#include "platform/key_words.h"
#include "platform/printer_port.h"
#include "samples/data_directory.h"
#include "screen/screen_routines.h"
#include "toolkit/toolkit.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNoSuchText = "ZQXJ NO SUCH TEXT";
using Clock = std::chrono::steady_clock;

// Scripted keys, each one's reading time kept; when none is left, Enter (the "Finished"
// wait of find). While no key waits each ask is paced as the terminal's is.
class ScriptConsole final : public platform::Console {
 public:
  void PaceWith(platform::Clock& clock) { pacer_.emplace(clock); }
  void Script(std::vector<uint16_t> keys) {
    keys_ = std::move(keys);
    read_at_.clear();
  }
  bool KeyReady() override {
    if (!keys_.empty() || key_waiting_) return true;
    if (pacer_) (void)pacer_->Due();
    return false;
  }
  uint16_t ReadKey() override {
    read_at_.push_back(Clock::now());
    if (keys_.empty()) {
      key_waiting_ = false;
      return platform::kKeyEnter;
    }
    const uint16_t key = keys_.front();
    keys_.erase(keys_.begin());
    return key;
  }
  void Idle(std::chrono::milliseconds) override { key_waiting_ = keys_.empty(); }
  void Present(const platform::ScreenMemory&, const platform::Cursor&) override {}
  void Beep() override {}
  void Sleep(std::chrono::milliseconds) override {}
  bool HasColours() const override { return true; }
  void PlayTone(int) override {}
  void StopTone() override {}

  // Seconds from reading key `from` to reading key `to` of the script.
  double Between(size_t from, size_t to) const {
    if (to >= read_at_.size()) return 0;
    return std::chrono::duration<double>(read_at_[to] - read_at_[from]).count();
  }

 private:
  std::vector<uint16_t> keys_;
  std::vector<Clock::time_point> read_at_;
  bool key_waiting_ = false;
  std::optional<platform::KeyPollPacer> pacer_;
};

// The program's screens over one directory, as dorven puts them together.
struct Program {
  explicit Program(const fs::path& dir, bool network)
      : store(CallFiles{(dir / kTableFileName).string(), (dir / kMemoFileName).string(), network}) {
    console.PaceWith(clock);
  }
  ScriptConsole console;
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
  ScreenParts Parts() { return {toolkit, routines, call_clock, scheme, store, report, form}; }
};

double SecondsOf(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::optional<double> TimeFind(const fs::path& dir) {
  Program program(dir, false);
  if (program.store.Open() != kOk) return std::nullopt;
  FindScreen find(program.Parts());
  std::vector<uint16_t> keys = {'C'};
  for (char c : kNoSuchText) keys.push_back(static_cast<uint8_t>(c));
  keys.push_back(platform::kKeyEnter);
  program.console.Script(keys);
  const auto start = Clock::now();
  const FindResult result = find.Run(false);
  const double seconds = SecondsOf(start);
  (void)program.store.Close();
  if (result.chosen || result.last_rec_no != 0) return std::nullopt;
  return seconds;
}

// End's time and Home's, each from its key read to the next key read.
std::optional<std::pair<double, double>> TimeBrowse(const fs::path& dir) {
  Program program(dir, false);
  if (program.store.Open() != kOk) return std::nullopt;
  BrowseScreen browse(program.Parts());
  program.console.Script({platform::kKeyEnd, platform::kKeyHome, platform::kKeyEsc});
  const BrowseResult result = browse.Run(false);
  (void)program.store.Close();
  if (result.last_rec_no != 1) return std::nullopt;
  return std::make_pair(program.console.Between(0, 1), program.console.Between(1, 2));
}

std::optional<double> TimeStore(const fs::path& dir) {
  Program program(dir, true);
  if (program.store.Open() != kOk) return std::nullopt;
  CallEntry entry;
  entry.values[kCallerField] = "Scale bench";
  entry.values[kProblemField] = "One store on a large table";
  const std::string_view memo = "A memo of one line.\r\n";
  std::copy(memo.begin(), memo.end(), entry.memo.begin());
  entry.memo[memo.size()] = kMemoEnd;
  entry.memo[memo.size() + 1] = kMemoEnd;
  const auto start = Clock::now();
  const StoreOutcome outcome = program.store.Append(entry);
  const double seconds = SecondsOf(start);
  (void)program.store.Close();
  if (outcome.kind != StoreOutcome::kStored) return std::nullopt;
  return seconds;
}

std::optional<double> TimePack(const fs::path& dir) {
  platform::RealClock clock;
  PlainConsole console;
  Toolkit toolkit(console, clock);
  std::ostream no_lines(nullptr);
  MemoPacker packer(toolkit, dir.string(), &no_lines, *platform::FileEnv::Plain());
  const auto start = Clock::now();
  const bool packed = packer.Run();
  const double seconds = SecondsOf(start);
  if (!packed) return std::nullopt;
  return seconds;
}

DataDirectoryOptions ScaleOptions(int64_t calls) {
  DataDirectoryOptions options;
  options.calls = calls;
  options.seed = 1;
  options.force = true;
  options.today = CalendarDay{1994, 3, 15};
  return options;
}

int64_t DirectoryBytes(const fs::path& dir) {
  int64_t bytes = 0;
  for (const char* name : {kTableFileName, kMemoFileName}) {
    std::error_code ignored;
    const uintmax_t size = fs::file_size(dir / name, ignored);
    if (!ignored) bytes += static_cast<int64_t>(size);
  }
  return bytes;
}

// The kept directory of `calls` calls, made when missing and the disk has room for it
// and the pack's copy; none (said why) when it was skipped or could not be made.
std::optional<fs::path> SizeDirectory(const fs::path& root, int64_t calls) {
  const fs::path dir = root / ("calls_" + std::to_string(calls));
  const bool kept = fs::exists(dir / kTableFileName) && fs::exists(dir / kMemoFileName);
  const int64_t files = kept ? DirectoryBytes(dir) : BytesNeeded(ScaleOptions(calls));
  const int64_t needed = kept ? files : 2 * files;  // the files, and the pack's new copy
  const std::optional<int64_t> free_bytes = FreeBytesAt(root.string());
  if (free_bytes && *free_bytes < needed) {
    std::printf("skipped: %lld calls need about %s free under %s, %s free\n", static_cast<long long>(calls),
                GigabytesText(needed).c_str(), root.c_str(), GigabytesText(*free_bytes).c_str());
    return std::nullopt;
  }
  if (kept) return dir;
  const auto start = Clock::now();
  if (!MakeBenchTable(dir, ScaleOptions(calls), "scale_bench")) return std::nullopt;
  std::printf("made in %.1f s: %s on the disk\n", SecondsOf(start), GigabytesText(DirectoryBytes(dir)).c_str());
  return dir;
}

struct Row {
  double find = 0, end = 0, home = 0, store = 0, pack = 0;
};

}  // namespace

int main() {
  const std::optional<std::vector<int64_t>> chosen_sizes = BenchSizes({10'000, 100'000, 1'000'000}, "scale_bench");
  if (!chosen_sizes) return 2;
  const std::vector<int64_t>& sizes = *chosen_sizes;
  int repeats = 3;
  if (const char* text = std::getenv("BENCH_REPEATS"); text != nullptr && *text != '\0') repeats = std::atoi(text);
  repeats = std::max(repeats, 1);

  const fs::path root = BenchBaseDirectory() / "dorven_scale_bench";
  std::error_code error;
  fs::create_directories(root, error);
  std::vector<std::pair<int64_t, Row>> rows;
  bool failures = false;
  for (const int64_t calls : sizes) {
    const std::optional<fs::path> dir = SizeDirectory(root, calls);
    if (!dir) continue;
    std::vector<double> finds, ends, homes, stores, packs;
    for (int k = 0; k < repeats; ++k) {
      // The pack before has left the table's pages out of the cache: a find first
      // reads them in, untimed, so that the find timed is a warm one.
      (void)TimeFind(*dir);
      const auto find = TimeFind(*dir);
      const auto browse = TimeBrowse(*dir);
      const auto store = TimeStore(*dir);
      const auto pack = TimePack(*dir);
      // A row that fails is said and left out of the medians; the others go on.
      if (!find || !browse || !store || !pack) {
        std::fprintf(stderr, "scale_bench: %s%s%s%sfailed on %s\n", find ? "" : "the find ", browse ? "" : "browse ",
                     store ? "" : "the store ", pack ? "" : "the pack ", dir->c_str());
        failures = true;
      }
      if (find) finds.push_back(*find);
      if (browse) ends.push_back(browse->first);
      if (browse) homes.push_back(browse->second);
      if (store) stores.push_back(*store);
      if (pack) packs.push_back(*pack);
      std::printf("  %lld calls, run %d: find %.1f ms, End %.2f ms, Home %.2f ms, store %.2f ms, pack %.2f s\n",
                  static_cast<long long>(calls), k + 1, find.value_or(0) * 1e3, browse ? browse->first * 1e3 : 0,
                  browse ? browse->second * 1e3 : 0, store.value_or(0) * 1e3, pack.value_or(0));
      std::fflush(stdout);
    }
    rows.push_back({calls, Row{Median(finds), Median(ends), Median(homes), Median(stores), Median(packs)}});
  }

  std::printf("\nmedians of %d runs; per 1M: the time divided by the millions of calls\n", repeats);
  std::printf("%10s %10s %12s %9s %9s %9s %9s %12s\n", "calls", "find ms", "find ms/1M", "End ms", "Home ms",
              "store ms", "pack s", "pack s/1M");
  for (const auto& [calls, row] : rows) {
    const double millions = static_cast<double>(calls) / 1e6;
    std::printf("%10lld %10.1f %12.1f %9.2f %9.2f %9.2f %9.2f %12.2f\n", static_cast<long long>(calls), row.find * 1e3,
                row.find * 1e3 / millions, row.end * 1e3, row.home * 1e3, row.store * 1e3, row.pack,
                row.pack / millions);
  }
  std::printf("directories kept under %s (0: the row failed)\n", root.c_str());
  return failures ? 1 : 0;
}
