// Benchmarks of the engine on a 100,000-call table of sample calls:
//   BM_EngineSharedScan   every record read in shared mode, five text fields taken out
//   BM_PreadBaseline      the same records and field slices with plain pread, no engine
//   BM_AppendCall/...     a call with its ~600-byte memo appended, with and without a
//                         flush of both files to stable storage after each append
//   BM_NetworkRevision    a stored call revised through the record store in network
//                         mode, its memo unchanged: the record written in place
// Then the stores in one interleaved run, each round one of each in a turning order,
// their medians against the same round's floor:
//   network store         a new call stored through the record store in network mode:
//                         the locks, the headers read again, memo and record, flushes
//   local store           the same without /N: no locks
//   plain append          the floor: the same memo and record appended with plain
//                         pwrites and the same flushes of each file the store makes
//                         (counted through the file fault hook on one store first),
//                         the memo flushed before the record is written as a store
//                         must; and once more with both flushes after every write,
//                         where one journal commit may carry both files
// After the runs the scan ratio engine / baseline, the append rates and the stores'
// ratios to the plain append are printed.
// Set DORVEN_BENCH_DIR to choose where the scratch tables go (default: the system
// temporary directory; it should be a real disk, not a memory file system, for the
// flushed appends to mean anything).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/pread_baseline.h"
#include "calls/call_store.h"
#include "calls/call_table_layout.h"
#include "engine/field_values.h"
#include "engine/memo_file.h"
#include "engine/memo_text.h"
#include "engine/records.h"
#include "engine/table.h"
#include "platform/files.h"
#include "samples/call_generator.h"
#include "samples/data_directory.h"

namespace {

constexpr int64_t kScanCalls = 100'000;
constexpr int kScanIterations = 10;
constexpr int kAppendIterations = 50'000;
constexpr int kFlushedAppendIterations = 1'000;
constexpr double kTargetScanRatio = 1.5;
constexpr int kStoreIterations = 500;
constexpr int kStoreRounds = 1000;
constexpr double kTargetNetworkStoreRatio = 1.3;
constexpr double kTargetLocalStoreRatio = 1.1;

// The fields the call log's find searches: what a scan takes out of every record.
constexpr std::array<CallFieldIndex, 5> kScanFields = {kCallerField, kCompanyField, kHardwareField, kSoftwareField,
                                                       kProblemField};

void EngineSharedScan(benchmark::State& state, const std::string& table_path) {
  std::unique_ptr<TableHandle> table;
  if (DbStatus status = OpenTable(table_path, 1, table); status != kOk) {
    state.SkipWithError(("OpenTable failed with status " + std::to_string(status)).c_str());
    return;
  }
  RecordBuffer record;
  std::array<std::string, kScanFields.size()> values;
  char field_type = 0;
  for (auto _ : state) {
    for (int32_t n = 1; n <= table->record_count; ++n) {
      int16_t deleted = 0;
      if (ReadRecord(*table, n, record, deleted) != kOk) {
        state.SkipWithError("ReadRecord failed");
        break;
      }
      for (size_t k = 0; k < kScanFields.size(); ++k) {
        (void)GetFieldText(*table, kCallFields[kScanFields[k]].name, field_type, record, values[k]);
      }
      benchmark::DoNotOptimize(values);
    }
  }
  state.SetItemsProcessed(state.iterations() * table->record_count);
  (void)CloseTable(table);
}

void PreadBaseline(benchmark::State& state, const std::string& table_path) {
  const PreadFile file(table_path);
  PlainTableHeader header;
  if (!ReadPlainTableHeader(file, header)) {
    state.SkipWithError("cannot read the table header");
    return;
  }
  std::array<int, kScanFields.size()> offsets{}, widths{};  // computed once, as a hand-written reader would
  for (size_t k = 0; k < kScanFields.size(); ++k) {
    offsets[k] = CallFieldOffset(kScanFields[k]);
    widths[k] = kCallFields[kScanFields[k]].width;
  }
  std::vector<uint8_t> record(header.record_length);
  std::array<std::string, kScanFields.size()> values;
  for (auto _ : state) {
    for (int32_t n = 1; n <= header.record_count; ++n) {
      if (!file.ReadAt(header.RecordOffset(n), record)) {
        state.SkipWithError("pread failed");
        break;
      }
      for (size_t k = 0; k < kScanFields.size(); ++k) {
        values[k].assign(reinterpret_cast<const char*>(record.data()) + offsets[k], widths[k]);
      }
      benchmark::DoNotOptimize(values);
    }
  }
  state.SetItemsProcessed(state.iterations() * header.record_count);
}

// A call as the call log appends it: the memo first, its BlockText into MEMOFLD, then
// the record; with `flush` both files reach stable storage before the next call.
void AppendCall(benchmark::State& state, const std::filesystem::path& root, bool flush) {
  const std::filesystem::path dir = root / (flush ? "append_flush" : "append");
  DataDirectoryOptions empty;
  empty.force = true;
  if (const DataDirectoryResult made = MakeDataDirectory(dir.string(), empty); !made.Ok()) {
    state.SkipWithError(made.message.c_str());
    return;
  }
  std::unique_ptr<TableHandle> table;
  std::unique_ptr<MemoHandle> memo;
  if (OpenTable((dir / kTableFileName).string(), 1, table) != kOk ||
      OpenMemoFile((dir / kMemoFileName).string(), 1, memo) != kOk) {
    state.SkipWithError("cannot open the append table");
    if (table) (void)CloseTable(table);
    return;
  }

  const GeneratedCall call = GenerateCall(1, 0);
  RecordBuffer record(table->RecordLength(), ' ');
  char field_type = 0;
  for (int f = 0; f < kMemoField; ++f)
    (void)PutFieldText(*table, kCallFields[f].name, field_type, record, call.values[f]);
  std::string memo_body;
  while (memo_body.size() < 600) memo_body += "Checked the printer setup with the caller, line by line.\r\n";
  std::array<uint8_t, 4096> memo_text{};
  std::copy(memo_body.begin(), memo_body.end(), memo_text.begin());
  memo_text[memo_body.size()] = kMemoEnd;

  std::string block_text;
  for (auto _ : state) {
    DbStatus status = AppendMemo(*memo, memo_text, block_text);
    if (status == kOk) status = PutFieldText(*table, "MEMOFLD", field_type, record, block_text);
    if (status == kOk) status = InsertRecord(*table, kAppendAtEnd, record);
    if (status == kOk && flush) status = FlushMemoFile(*memo);
    if (status == kOk && flush) status = FlushTable(*table);
    if (status != kOk) {
      state.SkipWithError(("append failed with status " + std::to_string(status)).c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  (void)CloseMemoFile(memo);
  (void)CloseTable(table);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// An empty data directory for the stores.
bool MakeEmptyCalls(const std::filesystem::path& dir) {
  DataDirectoryOptions empty;
  empty.force = true;
  return MakeDataDirectory(dir.string(), empty).Ok();
}

CallEntry NewCallEntry() {
  const GeneratedCall call = GenerateCall(1, 0);
  CallEntry entry;
  for (int f = 0; f < kMemoField; ++f) entry.values.values[f] = call.values[f];
  const std::string memo = "Checked the printer setup with the caller, line by line.";
  entry.memo = EmptyMemo();
  std::copy(memo.begin(), memo.end(), entry.memo.begin());
  entry.memo[memo.size()] = kMemoEnd;
  return entry;
}

CallStore NetworkCallStore(const std::filesystem::path& dir, const platform::FileEnv* env = nullptr,
                           bool network = true) {
  return CallStore(CallFiles{(dir / kTableFileName).string(), (dir / kMemoFileName).string(), network}, env);
}

// The flushes of each file that one network-mode store makes.
struct StoreFlushes {
  int memo = 0;
  int table = 0;
  int other = 0;  // of anything else (a directory)
  bool counted = false;
};

StoreFlushes CountStoreFlushes(const std::filesystem::path& root, bool network) {
  const std::filesystem::path dir = root / (network ? "store_count" : "local_store_count");
  StoreFlushes flushes;
  platform::FileEnv counting;
  CallStore store = NetworkCallStore(dir, &counting, network);
  if (!MakeEmptyCalls(dir) || store.Open() != kOk) return flushes;
  const std::string memo_path = store.Files().memo_path;
  const std::string table_path = store.Files().table_path;
  counting.fault_hook = [&](platform::FileOp op, const std::string& path) -> platform::IoStatus {
    if (op == platform::FileOp::kFlush)
      ++(path == memo_path ? flushes.memo : path == table_path ? flushes.table : flushes.other);
    return 0;
  };
  flushes.counted = store.Append(NewCallEntry()).kind == StoreOutcome::kStored;
  counting.fault_hook = {};
  (void)store.Close();
  return flushes;
}

void NetworkRevision(benchmark::State& state, const std::filesystem::path& root) {
  const std::filesystem::path dir = root / "revision";
  CallStore store = NetworkCallStore(dir);
  if (!MakeEmptyCalls(dir) || store.Open() != kOk || store.Append(NewCallEntry()).kind != StoreOutcome::kStored) {
    state.SkipWithError("cannot make, open or fill the store's call files");
    return;
  }
  CallEntry entry = NewCallEntry();
  const LoadedCall loaded = store.Load(1);
  entry.values = loaded.values;
  entry.revision = StoredIdentity{1, loaded.bytes, 1, 0};
  int revision = 0;
  for (auto _ : state) {
    entry.values[kProblemField] = "Revision " + std::to_string(++revision);
    const StoreOutcome outcome = store.Rewrite(entry);
    if (outcome.kind != StoreOutcome::kStored) {
      state.SkipWithError(("the revision failed with status " + std::to_string(outcome.failure.status)).c_str());
      break;
    }
    const LoadedCall stored = store.Load(1);
    entry.revision->loaded = stored.bytes;
  }
  state.SetItemsProcessed(state.iterations());
  (void)store.Close();
}

// One timed step of the interleaved run: false when it failed.
struct TimedStep {
  const char* name;
  std::function<bool()> run;
  std::vector<double> seconds;
};

// The network store, the local store and the plain appends, each round one of each in
// a turning order, so that what the machine does meanwhile falls on all alike. Prints
// each store's median against the plain append that flushes the memo first (the order
// a store keeps) and against the one that flushes both at the end; false when a step
// failed.
bool StoreRatios(const std::filesystem::path& root, StoreFlushes flushes) {
  using Order = PlainCallAppender::FlushOrder;
  const std::filesystem::path network_dir = root / "ratio_network", local_dir = root / "ratio_local",
                              plain_dir = root / "ratio_plain", at_end_dir = root / "ratio_plain_at_end";
  CallStore network = NetworkCallStore(network_dir);
  CallStore local = NetworkCallStore(local_dir, nullptr, false);
  if (!MakeEmptyCalls(network_dir) || !MakeEmptyCalls(local_dir) || !MakeEmptyCalls(plain_dir) ||
      !MakeEmptyCalls(at_end_dir) || network.Open() != kOk || local.Open() != kOk) {
    std::fprintf(stderr, "dorven_bench: cannot make or open the stores' call files\n");
    return false;
  }
  PlainCallAppender plain((plain_dir / kTableFileName).string(), (plain_dir / kMemoFileName).string());
  PlainCallAppender at_end((at_end_dir / kTableFileName).string(), (at_end_dir / kMemoFileName).string());
  const CallEntry entry = NewCallEntry();
  RecordBuffer record;
  if (!plain.Ready() || !at_end.Ready() || network.Codec().Encode(entry.values, record) != kOk) {
    std::fprintf(stderr, "dorven_bench: cannot open the plain appends' files or encode the call\n");
    return false;
  }
  const std::span<const uint8_t> memo(entry.memo.data(), static_cast<size_t>(MemoTextLength(entry.memo)));
  std::array<TimedStep, 4> steps = {
      TimedStep{"network store", [&] { return network.Append(entry).kind == StoreOutcome::kStored; }, {}},
      TimedStep{"local store", [&] { return local.Append(entry).kind == StoreOutcome::kStored; }, {}},
      TimedStep{"plain append",
                [&] { return plain.Append(record, memo, flushes.memo, flushes.table, Order::kMemoFirst); },
                {}},
      TimedStep{"plain append flushed at the end",
                [&] { return at_end.Append(record, memo, flushes.memo, flushes.table, Order::kAtTheEnd); },
                {}},
  };
  for (int round = 0; round < kStoreRounds; ++round) {
    for (size_t k = 0; k < steps.size(); ++k) {
      TimedStep& step = steps[(round + k) % steps.size()];
      const auto start = std::chrono::steady_clock::now();
      if (!step.run()) {
        std::fprintf(stderr, "dorven_bench: the %s failed\n", step.name);
        return false;
      }
      step.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
  (void)network.Close();
  (void)local.Close();
  const double floor = Median(steps[2].seconds), at_end_floor = Median(steps[3].seconds);
  std::printf(
      "stores, one interleaved run of %d rounds, medians (%d flush of D3.DBT, %d of D3.DBF each):\n"
      "  plain append, the memo flushed before the record is written: %.3f ms\n"
      "  plain append, both flushed after every write: %.3f ms\n",
      kStoreRounds, flushes.memo, flushes.table, floor * 1e3, at_end_floor * 1e3);
  for (const auto& [step, target] :
       {std::pair{&steps[0], kTargetNetworkStoreRatio}, std::pair{&steps[1], kTargetLocalStoreRatio}}) {
    const double seconds = Median(step->seconds);
    std::printf("  %s / plain append: %.3f ms, %.2fx (target %.1fx: %s); / plain append flushed at the end %.2fx\n",
                step->name, seconds * 1e3, seconds / floor, target, seconds / floor <= target ? "met" : "MISSED",
                seconds / at_end_floor);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const std::filesystem::path root = ScratchDirectory("dorven_bench_");
  const std::filesystem::path scan_dir = root / "scan";
  DataDirectoryOptions options;
  options.calls = kScanCalls;
  options.deleted_percent = 5;
  if (!MakeBenchTable(scan_dir, options, "dorven_bench")) return 1;
  const std::string table_path = (scan_dir / kTableFileName).string();

  benchmark::RegisterBenchmark("BM_EngineSharedScan", EngineSharedScan, table_path)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(kScanIterations)
      ->UseRealTime();
  benchmark::RegisterBenchmark("BM_PreadBaseline", PreadBaseline, table_path)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(kScanIterations)
      ->UseRealTime();
  benchmark::RegisterBenchmark("BM_AppendCall/no_flush", AppendCall, root, false)
      ->Unit(benchmark::kMicrosecond)
      ->Iterations(kAppendIterations)
      ->UseRealTime();
  benchmark::RegisterBenchmark("BM_AppendCall/flush", AppendCall, root, true)
      ->Unit(benchmark::kMicrosecond)
      ->Iterations(kFlushedAppendIterations)
      ->UseRealTime();
  const StoreFlushes flushes = CountStoreFlushes(root, true);
  const StoreFlushes local_flushes = CountStoreFlushes(root, false);
  if (!flushes.counted || !local_flushes.counted) {
    std::fprintf(stderr, "dorven_bench: a counted store failed\n");
    return 1;
  }
  if (local_flushes.memo != flushes.memo || local_flushes.table != flushes.table || flushes.other != 0 ||
      local_flushes.other != 0) {
    std::fprintf(stderr, "dorven_bench: the local store flushes otherwise than the network store\n");
    return 1;
  }
  benchmark::RegisterBenchmark("BM_NetworkRevision", NetworkRevision, root)
      ->Unit(benchmark::kMicrosecond)
      ->Iterations(kStoreIterations)
      ->UseRealTime();

  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double engine = reporter.SecondsPerIteration("BM_EngineSharedScan");
  const double baseline = reporter.SecondsPerIteration("BM_PreadBaseline");
  if (engine > 0 && baseline > 0) {
    std::printf("engine shared scan / pread baseline: %.2fx (target %.1fx)\n", engine / baseline, kTargetScanRatio);
  }
  for (const auto& [label, name] :
       {std::pair{"without flush", "BM_AppendCall/no_flush"}, std::pair{"with flush", "BM_AppendCall/flush"}}) {
    if (const double seconds = reporter.SecondsPerIteration(name); seconds > 0) {
      std::printf("appends of a call with its memo %s: %.0f per second\n", label, 1.0 / seconds);
    }
  }
  const bool ratios = StoreRatios(root, flushes);

  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  benchmark::Shutdown();
  return ratios ? 0 : 1;
}
