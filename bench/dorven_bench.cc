// Benchmarks of the engine on a 100,000-call table of sample calls:
//   BM_EngineSharedScan   every record read in shared mode, five text fields taken out
//   BM_PreadBaseline      the same records and field slices with plain pread, no engine
//   BM_AppendCall/...     a call with its ~600-byte memo appended, with and without a
//                         flush of both files to stable storage after each append
// After the runs the scan ratio engine / baseline and the append rates are printed.
// Set DORVEN_BENCH_DIR to choose where the scratch tables go (default: the system
// temporary directory; it should be a real disk, not a memory file system, for the
// flushed appends to mean anything).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/pread_baseline.h"
#include "callog/store/call_table_layout.h"
#include "engine/field_values.h"
#include "engine/memo_file.h"
#include "engine/memo_text.h"
#include "engine/records.h"
#include "engine/table.h"
#include "samples/call_generator.h"
#include "samples/data_directory.h"

namespace {

constexpr int64_t kScanCalls = 100'000;
constexpr int kScanIterations = 10;
constexpr int kAppendIterations = 50'000;
constexpr int kFlushedAppendIterations = 1'000;
constexpr double kTargetScanRatio = 1.5;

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
    for (int32_t n = 1; n <= table->RecordCount; ++n) {
      int16_t deleted = 0;
      if (ReadRecord(*table, n, record, deleted) != kOk) {
        state.SkipWithError("ReadRecord failed");
        break;
      }
      for (size_t k = 0; k < kScanFields.size(); ++k) {
        (void)GetFieldText(*table, kCallFields[kScanFields[k]].Name, field_type, record, values[k]);
      }
      benchmark::DoNotOptimize(values);
    }
  }
  state.SetItemsProcessed(state.iterations() * table->RecordCount);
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
    widths[k] = kCallFields[kScanFields[k]].Width;
  }
  std::vector<uint8_t> record(header.RecordLength);
  std::array<std::string, kScanFields.size()> values;
  for (auto _ : state) {
    for (int32_t n = 1; n <= header.RecordCount; ++n) {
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
  state.SetItemsProcessed(state.iterations() * header.RecordCount);
}

// A call as the call log appends it: the memo first, its BlockText into MEMOFLD, then
// the record; with `flush` both files reach stable storage before the next call.
void AppendCall(benchmark::State& state, const std::filesystem::path& root, bool flush) {
  const std::filesystem::path dir = root / (flush ? "append_flush" : "append");
  DataDirectoryOptions empty;
  empty.Force = true;
  if (const DataDirectoryResult made = MakeDataDirectory(dir.string(), empty); !made.Ok()) {
    state.SkipWithError(made.Message.c_str());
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
  for (int f = 0; f < kMemoField; ++f) (void)PutFieldText(*table, kCallFields[f].Name, field_type, record, call.Values[f]);
  std::string memo_body;
  while (memo_body.size() < 600) memo_body += "Checked the printer setup with the caller, line by line.\r\n";
  std::array<uint8_t, 4096> memo_text{};
  std::copy(memo_body.begin(), memo_body.end(), memo_text.begin());
  memo_text[memo_body.size()] = kMemoEnd;

  std::string block_text;
  for (auto _ : state) {
    DbStatus status = AppendMemo(*memo, memo_text, block_text);
    if (status == kOk) status = PutFieldText(*table, "MEMOFLD", field_type, record, block_text);
    if (status == kOk) status = InsertRecord(*table, AppendAtEnd, record);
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const std::filesystem::path root = ScratchDirectory("dorven_bench_");
  const std::filesystem::path scan_dir = root / "scan";
  DataDirectoryOptions options;
  options.Calls = kScanCalls;
  options.DeletedPercent = 5;
  if (!MakeBenchTable(scan_dir, options, "dorven_bench")) return 1;
  const std::string table_path = (scan_dir / kTableFileName).string();

  benchmark::RegisterBenchmark("BM_EngineSharedScan", EngineSharedScan, table_path)
      ->Unit(benchmark::kMillisecond)->Iterations(kScanIterations)->UseRealTime();
  benchmark::RegisterBenchmark("BM_PreadBaseline", PreadBaseline, table_path)
      ->Unit(benchmark::kMillisecond)->Iterations(kScanIterations)->UseRealTime();
  benchmark::RegisterBenchmark("BM_AppendCall/no_flush", AppendCall, root, false)
      ->Unit(benchmark::kMicrosecond)->Iterations(kAppendIterations)->UseRealTime();
  benchmark::RegisterBenchmark("BM_AppendCall/flush", AppendCall, root, true)
      ->Unit(benchmark::kMicrosecond)->Iterations(kFlushedAppendIterations)->UseRealTime();

  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double engine = reporter.SecondsPerIteration("BM_EngineSharedScan");
  const double baseline = reporter.SecondsPerIteration("BM_PreadBaseline");
  if (engine > 0 && baseline > 0) {
    std::printf("engine shared scan / pread baseline: %.2fx (target %.1fx)\n", engine / baseline, kTargetScanRatio);
  }
  for (const auto& [label, name] : {std::pair{"without flush", "BM_AppendCall/no_flush"},
                                    std::pair{"with flush", "BM_AppendCall/flush"}}) {
    if (const double seconds = reporter.SecondsPerIteration(name); seconds > 0) {
      std::printf("appends of a call with its memo %s: %.0f per second\n", label, 1.0 / seconds);
    }
  }

  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  benchmark::Shutdown();
  return 0;
}
