// d3report against the plain reads it cannot do without, in one run, on d3init tables
// (BENCH_SIZES, default 100000,1000000). Each round times, side by side:
//   a summary     RunReport --by day (and --by operator, --by caller): the table read run
//                 by run through the record store under the header lock, the calls
//                 grouped and summed, the table written
//   its floor     one plain read of the table in runs of the same size, each live
//                 record's start date and ET decoded as the report decodes them (the
//                 date read once for calls that share it) and summed
//   every call    RunReport --calls: both files read run by run, every call written as a
//                 CSV record in UTF-8 (to /dev/null)
//   its floor     one plain read of both files: the table in the same runs and, for each
//                 run, its memos in one piece, each memo's end found
//   a second one  the same read with each call's values (its record as it lies) and memo
//                 copied to /dev/null unconverted: what writing the output costs at least
// The medians and their ratios are printed after the runs (target 1.3x), with the growth
// of the peak resident set over the report's rounds (it should not grow with the table).
// Set DORVEN_BENCH_DIR to choose where the scratch tables go.
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "calls/call_table_layout.h"
#include "report/call_scan.h"
#include "report/report_run.h"
#include "report/stored_times.h"
#include "samples/data_directory.h"

namespace {

constexpr int kSmallRounds = 9;
constexpr int kLargeRounds = 5;
constexpr double kTargetRatio = 1.3;
constexpr int32_t kRunRecords = CallScan::kRunRecords;

struct Row {
  double report_seconds = 0;
  double floor_seconds = 0;
  long peak_growth_kib = 0;
};
std::map<std::string, Row> g_rows;

std::string_view TextAt(const uint8_t* record, CallFieldIndex field) {
  return {reinterpret_cast<const char*>(record + CallFieldOffset(field)), kCallFields[field].width};
}

// The floor of a summary: the table read plainly, each live record's date and ET
// decoded and summed. Answers the minutes summed, -1 on a failed read.
int64_t SummaryFloor(const PreadFile& file, const PlainTableHeader& header, std::vector<uint8_t>& chunk) {
  int64_t minutes = 0, dated = 0;
  uint64_t last_date = ~uint64_t{0};
  int32_t last_day = -1;
  for (int32_t first = 1; first <= header.record_count; first += kRunRecords) {
    const int32_t count = std::min(kRunRecords, header.record_count - first + 1);
    const std::span<uint8_t> bytes(chunk.data(), static_cast<size_t>(count) * header.record_length);
    if (!file.ReadAt(header.RecordOffset(first), bytes)) return -1;
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* record = bytes.data() + static_cast<size_t>(i) * header.record_length;
      if (record[0] != ' ') continue;
      uint64_t date = 0;
      std::memcpy(&date, record + CallFieldOffset(kStartDateField), sizeof date);
      if (date != last_date) {
        last_day = StoredDay(TextAt(record, kStartDateField));
        last_date = date;
      }
      dated += last_day >= 0 ? 1 : 0;
      const int32_t elapsed = StoredElapsedMinutes(TextAt(record, kElapseTimeField));
      if (elapsed > 0) minutes += elapsed;
    }
  }
  benchmark::DoNotOptimize(dated);
  return minutes;
}

// The floor of every call: both files read plainly, each run's memos in one piece and
// each memo's end found. Answers the memo bytes seen, -1 on a failed read.
int64_t BothFilesFloor(const PreadFile& file, const PlainTableHeader& header, const PreadFile& memo_file,
                       int64_t memo_size, std::vector<uint8_t>& chunk, PlainMemoPiece& memos) {
  const size_t offset = static_cast<size_t>(CallFieldOffset(kMemoField));
  int64_t seen = 0;
  std::vector<int64_t> blocks;
  for (int32_t first = 1; first <= header.record_count; first += kRunRecords) {
    const int32_t count = std::min(kRunRecords, header.record_count - first + 1);
    const std::span<uint8_t> bytes(chunk.data(), static_cast<size_t>(count) * header.record_length);
    if (!file.ReadAt(header.RecordOffset(first), bytes)) return -1;
    blocks.clear();
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* record = bytes.data() + static_cast<size_t>(i) * header.record_length;
      if (record[0] != ' ') continue;
      const int64_t block = PlainMemoBlock(record + offset);
      if (block > 0) blocks.push_back(block);
    }
    if (blocks.empty()) continue;
    const auto [low, high] = std::minmax_element(blocks.begin(), blocks.end());
    if (!memos.Read(memo_file, memo_size, *low, *high)) return -1;
    for (int64_t block : blocks) {
      const auto text = memos.Text(block);
      if (!text) return -1;
      seen += static_cast<int64_t>(text->size());
    }
  }
  return seen;
}

// The second floor of every call, to show what writing the output costs at least: the
// same read of both files, and each live call's values as they lie in its record
// (blanks and all) and its memo text copied to the output unconverted, in pieces as
// large as the report's: about as many bytes as the report writes, none of them
// converted. Answers the bytes written, -1 on a failed read or write.
int64_t BothFilesCopyFloor(const PreadFile& file, const PlainTableHeader& header, const PreadFile& memo_file,
                           int64_t memo_size, std::vector<uint8_t>& chunk, PlainMemoPiece& memos,
                           std::vector<char>& out, std::FILE* sink) {
  constexpr size_t kPiece = 256 * 1024;
  const size_t offset = static_cast<size_t>(CallFieldOffset(kMemoField));
  const size_t values = header.record_length - 1;  // all but the deletion byte
  int64_t written = 0;
  size_t used = 0;
  out.resize(kPiece + 64 * 1024);
  std::vector<std::pair<const uint8_t*, int64_t>> calls;
  for (int32_t first = 1; first <= header.record_count; first += kRunRecords) {
    const int32_t count = std::min(kRunRecords, header.record_count - first + 1);
    const std::span<uint8_t> bytes(chunk.data(), static_cast<size_t>(count) * header.record_length);
    if (!file.ReadAt(header.RecordOffset(first), bytes)) return -1;
    calls.clear();
    int64_t low = INT64_MAX, high = 0;
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* record = bytes.data() + static_cast<size_t>(i) * header.record_length;
      if (record[0] != ' ') continue;
      const int64_t block = PlainMemoBlock(record + offset);
      calls.emplace_back(record, block);
      if (block > 0) low = std::min(low, block), high = std::max(high, block);
    }
    if (high > 0 && !memos.Read(memo_file, memo_size, low, high)) return -1;
    for (const auto& [record, block] : calls) {
      std::span<const uint8_t> text;
      if (block > 0) {
        const auto memo = memos.Text(block);
        if (!memo) return -1;
        text = *memo;
      }
      if (used + values + text.size() + 2 > out.size()) out.resize(used + values + text.size() + 2);
      std::memcpy(out.data() + used, record + 1, values);
      used += values;
      std::memcpy(out.data() + used, text.data(), text.size());
      used += text.size();
      out[used++] = '\r';
      out[used++] = '\n';
      if (used >= kPiece) {
        if (std::fwrite(out.data(), 1, used, sink) != used) return -1;
        written += static_cast<int64_t>(used);
        used = 0;
      }
    }
  }
  if (std::fwrite(out.data(), 1, used, sink) != used) return -1;
  return written + static_cast<int64_t>(used);
}

enum class Work { kSummaryByDay, kSummaryByOperator, kSummaryByCaller, kEveryCall, kEveryCallCopied };

struct ReportCase {
  Work work;
  int64_t calls;
  std::string Label() const {
    switch (work) {
      case Work::kSummaryByDay: return "summary --by day";
      case Work::kSummaryByOperator: return "summary --by operator";
      case Work::kSummaryByCaller: return "summary --by caller";
      case Work::kEveryCall: return "--calls --csv";
      case Work::kEveryCallCopied: return "--calls --csv (against read + copy)";
    }
    return {};
  }
  std::string Name() const { return "BM_Report/" + Label() + "/" + std::to_string(calls); }
};

void ReportAgainstFloor(benchmark::State& state, const std::filesystem::path& dir, ReportCase c) {
  ReportOptions options;
  options.calls = c.work == Work::kEveryCall || c.work == Work::kEveryCallCopied;
  options.csv = options.calls;
  options.by = c.work == Work::kSummaryByCaller     ? GroupBy::kCaller
               : c.work == Work::kSummaryByOperator ? GroupBy::kOperator
                                                    : GroupBy::kDay;
  std::FILE* sink = std::fopen("/dev/null", "w");
  const PreadFile file((dir / kTableFileName).string());
  const PreadFile memo_file((dir / kMemoFileName).string());
  PlainTableHeader header;
  if (sink == nullptr || !ReadPlainTableHeader(file, header)) {
    state.SkipWithError("cannot open the call files or /dev/null");
    if (sink != nullptr) std::fclose(sink);
    return;
  }
  const auto memo_size = static_cast<int64_t>(std::filesystem::file_size(dir / kMemoFileName));
  std::vector<uint8_t> chunk(static_cast<size_t>(kRunRecords) * header.record_length);
  PlainMemoPiece memos;
  std::vector<char> out;
  std::vector<double> reports, floors;
  const long peak_before = StatusKib("VmHWM");
  for (auto _ : state) {
    int status = -1;
    reports.push_back(SecondsOf([&] { status = RunReport(options, dir.string(), {sink, sink, false}); }));
    int64_t floor = 0;
    floors.push_back(SecondsOf([&] {
      floor = c.work == Work::kEveryCallCopied
                  ? BothFilesCopyFloor(file, header, memo_file, memo_size, chunk, memos, out, sink)
              : options.calls ? BothFilesFloor(file, header, memo_file, memo_size, chunk, memos)
                              : SummaryFloor(file, header, chunk);
    }));
    if (status != 0 || floor < 0) {
      state.SkipWithError("a report or a floor failed");
      break;
    }
  }
  Row& row = g_rows[c.Name()];
  row.report_seconds = Median(reports);
  row.floor_seconds = Median(floors);
  row.peak_growth_kib = StatusKib("VmHWM") - peak_before;
  state.counters["report_ms"] = row.report_seconds * 1e3;
  state.counters["floor_ms"] = row.floor_seconds * 1e3;
  state.SetItemsProcessed(state.iterations() * c.calls);
  std::fclose(sink);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::optional<std::vector<int64_t>> chosen_sizes = BenchSizes({100'000, 1'000'000}, "report_bench");
  if (!chosen_sizes) return 2;

  const std::filesystem::path root = ScratchDirectory("report_bench_");
  std::map<int64_t, std::filesystem::path> tables;
  std::vector<ReportCase> cases;
  for (int64_t calls : *chosen_sizes) {
    DataDirectoryOptions options;
    options.calls = calls;
    options.deleted_percent = 5;
    tables[calls] = root / ("calls_" + std::to_string(calls));
    if (!MakeBenchTable(tables[calls], options, "report_bench")) return 1;
    for (Work work : {Work::kSummaryByDay, Work::kSummaryByOperator, Work::kSummaryByCaller, Work::kEveryCall,
                      Work::kEveryCallCopied}) {
      cases.push_back({work, calls});
    }
  }
  for (const ReportCase& c : cases) {
    benchmark::RegisterBenchmark(c.Name().c_str(), ReportAgainstFloor, tables[c.calls], c)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(c.calls >= 1'000'000 ? kLargeRounds : kSmallRounds)
        ->UseRealTime();
  }
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  for (const ReportCase& c : cases) {
    const Row& row = g_rows[c.Name()];
    if (row.report_seconds <= 0 || row.floor_seconds <= 0) continue;
    const double ratio = row.report_seconds / row.floor_seconds;
    std::printf("report %s %lld: %.1f ms, %.2fx the %s %.1f ms (target %.1fx: %s); peak memory grew %.1f MiB\n",
                c.Label().c_str(), static_cast<long long>(c.calls), row.report_seconds * 1e3, ratio,
                c.work == Work::kEveryCallCopied ? "read of both files with the records and memos copied out"
                : c.work == Work::kEveryCall     ? "plain read of both files"
                                                 : "plain read of the table, decoded",
                row.floor_seconds * 1e3, kTargetRatio, ratio <= kTargetRatio ? "met" : "MISSED",
                static_cast<double>(row.peak_growth_kib) / 1024.0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  benchmark::Shutdown();
  return 0;
}
