#include "samples/data_directory.h"

#include <algorithm>
#include <cstdio>
#include <array>
#include <filesystem>
#include <memory>
#include <system_error>

#include "calls/call_codec.h"
#include "calls/call_table_layout.h"
#include "engine/byte_coding.h"
#include "engine/file_steps.h"
#include "engine/memo_file.h"
#include "engine/memo_text.h"
#include "engine/text.h"
#include "engine/records.h"
#include "engine/table.h"
#include "engine/table_create.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "samples/call_generator.h"
#include "samples/sequential_writer.h"

namespace {

constexpr int kMemoBufferSize = 4096;  // the programs' memo buffer
static_assert(kMaxGeneratedMemo < kMemoBufferSize - 1);

// The engine step that failed, for the message.
struct StepFailure {
  std::string step;
  DbStatus status = kOk;
};

DataDirectoryResult Failure(const std::string& what, DbStatus status) {
  return {DataDirectoryOutcome::kFailed, status, what + " (engine status " + std::to_string(status) + ")"};
}

// The calls laid out as the call log's stores lay them, written in large pieces: each
// memo at NextBlock (its text and two bytes 26, the rest of its last block left zero),
// its BlockText into MEMOFLD, each record after the last and five end bytes after all;
// then the record count and NextBlock, and both files flushed once. Memory stays flat
// however many calls are made.
class CallWriter {
 public:
  CallWriter(TableHandle& table, MemoHandle& memo)
      : table_(table),
        memo_(memo),
        codec_(table),
        records_(table.file, table.HeaderLength()),
        memos_(memo.file, memo.next_block * kMemoBlockSize),
        record_(table.RecordLength(), ' ') {}

  DbStatus Append(const GeneratedCall& call, bool deleted) {
    if (count_ >= kMaxRecords) return kTableFull;
    const int64_t blocks = static_cast<int64_t>(call.memo.size() + 1) / kMemoBlockSize + 1;
    if (memo_.next_block + blocks > kLastMemoBlock) return kMemoFull;
    DbStatus status = memos_.PutZeros(static_cast<size_t>(memo_.next_block * kMemoBlockSize - memos_.Position()));
    if (status == kOk)
      status = memos_.Put(std::span(reinterpret_cast<const uint8_t*>(call.memo.data()), call.memo.size()));
    if (status == kOk) status = memos_.Put(kEndBytes);
    if (status != kOk) return status;
    CallRecord values{call.values};
    values[kMemoField] = BlockTextOf(memo_.next_block);
    memo_.next_block += blocks;
    status = codec_.Encode(values, record_);
    record_[0] = deleted ? '*' : ' ';
    if (status == kOk) status = records_.Put(record_);
    if (status == kOk) ++count_;
    return status;
  }

  // The table's end bytes, the pieces still held, then the counts in both headers.
  DbStatus Finish() {
    static constexpr std::array<uint8_t, 5> kTableEnd = {kEndOfFileMark, kEndOfFileMark, kEndOfFileMark, kEndOfFileMark,
                                                         kEndOfFileMark};
    DbStatus status = records_.Put(kTableEnd);
    if (status == kOk) status = records_.Flush();
    if (status == kOk) status = memos_.Flush();
    if (status != kOk) return status;
    std::array<uint8_t, 4> count{};
    LongToBytes(count_, count);
    status = WriteAt(table_.file, kRecordCountOffset, count);
    if (status == kOk) status = WriteMemoHeader(memo_);
    return status;
  }

 private:
  static constexpr std::array<uint8_t, 2> kEndBytes = {kMemoEnd, kMemoEnd};

  TableHandle& table_;
  MemoHandle& memo_;
  const CallCodec codec_;
  SequentialWriter records_;
  SequentialWriter memos_;
  RecordBuffer record_;
  int32_t count_ = 0;
};

// Opens both files single-user, writes the calls, and flushes both files to stable
// storage once at the end.
StepFailure FillCalls(const std::string& table_path, const std::string& memo_path,
                      const DataDirectoryOptions& options) {
  std::unique_ptr<TableHandle> table;
  std::unique_ptr<MemoHandle> memo;
  DbStatus status = OpenTable(table_path, 0, table, {.env = options.env});
  if (status != kOk) return {"cannot open " + table_path, status};
  status = OpenMemoFile(memo_path, 0, memo, {.env = options.env});
  if (status != kOk) {
    (void)CloseTable(table);
    return {"cannot open " + memo_path, status};
  }

  StepFailure failure;
  {
    CallWriter writer(*table, *memo);
    for (int64_t i = 0; i < options.calls; ++i) {
      status = writer.Append(GenerateCall(options.seed, i), IsDeletedCall(i, options.deleted_percent));
      if (status != kOk) {
        failure = {"cannot append call " + std::to_string(i + 1) + " to " + table_path, status};
        break;
      }
    }
    if (failure.status == kOk && (status = writer.Finish()) != kOk) failure = {"cannot write " + table_path, status};
  }
  if (failure.status == kOk && (status = FlushMemoFile(*memo)) != kOk) failure = {"cannot flush " + memo_path, status};
  if (failure.status == kOk && (status = FlushTable(*table)) != kOk) failure = {"cannot flush " + table_path, status};

  status = CloseMemoFile(memo);
  if (failure.status == kOk && status != kOk) failure = {"cannot close " + memo_path, status};
  status = CloseTable(table);
  if (failure.status == kOk && status != kOk) failure = {"cannot close " + table_path, status};
  return failure;
}

// Creates both files and fills the table; `memo_begun` tells whether the memo file
// was created (and so may have been emptied).
StepFailure WriteDataFiles(const std::string& table_path, const std::string& memo_path, const TableLayout& layout,
                           const DataDirectoryOptions& options, bool& memo_begun) {
  DbStatus status = CreateTable(table_path, layout, options.env);
  if (status != kOk) return {"cannot create " + table_path, status};
  memo_begun = true;
  status = CreateMemoFile(memo_path, options.env);
  if (status != kOk) return {"cannot create " + memo_path, status};
  if (options.calls == 0) return {};
  return FillCalls(table_path, memo_path, options);
}

}  // namespace

int64_t BytesNeeded(const DataDirectoryOptions& options) {
  const int64_t table = kCallHeaderLength + options.calls * kCallRecordLength + 5;
  // The memo blocks of calls spread evenly through the run, scaled to all of them.
  constexpr int64_t kSampled = 1000;
  const int64_t sampled = std::min(options.calls, kSampled);
  int64_t sampled_blocks = 0;
  for (int64_t k = 0; k < sampled; ++k) {
    const GeneratedCall call = GenerateCall(options.seed, k * options.calls / sampled);
    sampled_blocks += static_cast<int64_t>(call.memo.size() + 1) / kMemoBlockSize + 1;
  }
  const double blocks = sampled > 0 ? static_cast<double>(sampled_blocks) * options.calls / sampled : 0.0;
  const int64_t memo = kMemoBlockSize + 1 + static_cast<int64_t>(blocks * 1.02) * kMemoBlockSize;
  return table + memo + (int64_t{1} << 20);  // a margin for the sample and the directory
}

std::optional<int64_t> FreeBytesAt(const std::string& directory) {
  std::error_code error;
  std::filesystem::path at = std::filesystem::absolute(directory.empty() ? "." : directory, error);
  if (error) return std::nullopt;
  // The directory may not exist yet: its nearest existing parent's file system takes the files.
  while (!std::filesystem::exists(at, error) && at.has_parent_path() && at.parent_path() != at) at = at.parent_path();
  const std::filesystem::space_info space = std::filesystem::space(at, error);
  if (error) return std::nullopt;
  return static_cast<int64_t>(space.available);
}

std::string GigabytesText(int64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
  return text;
}

CalendarDay LocalToday() {
  platform::RealClock clock;
  const platform::DosDate today = clock.Today();
  return {today.year, today.month, today.day};
}

DataDirectoryResult MakeDataDirectory(const std::string& directory, const DataDirectoryOptions& options) {
  const std::filesystem::path dir(directory.empty() ? "." : directory);
  const std::string table_path = (dir / kTableFileName).string();
  const std::string memo_path = (dir / kMemoFileName).string();

  if (!options.force) {
    for (const std::string& path : {table_path, memo_path}) {
      if (platform::FileExists(path)) {
        return {DataDirectoryOutcome::kRefused, kOk, path + " already exists; use --force to replace it"};
      }
    }
  }
  if (options.calls > 0) {
    const int64_t needed = BytesNeeded(options);
    const auto free_bytes = options.free_bytes ? options.free_bytes(dir.string()) : FreeBytesAt(dir.string());
    // Files this run replaces give their room back.
    int64_t replaced = 0;
    for (const std::string& path : {table_path, memo_path}) {
      std::error_code ignored;
      const uintmax_t size = std::filesystem::file_size(path, ignored);
      if (!ignored) replaced += static_cast<int64_t>(size);
    }
    if (free_bytes && *free_bytes + replaced < needed) {
      return {DataDirectoryOutcome::kRefused, kOk,
              dir.string() + ": " + std::to_string(options.calls) + " calls need about " + GigabytesText(needed) +
                  " free, the file system has " + GigabytesText(*free_bytes) + " free"};
    }
  }
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error)
    return {DataDirectoryOutcome::kFailed, kOk, "cannot create directory " + dir.string() + ": " + error.message()};

  const CalendarDay today = options.today.value_or(LocalToday());
  const TableLayout layout = CallTableLayout(static_cast<uint8_t>(today.year - 1900), static_cast<uint8_t>(today.month),
                                             static_cast<uint8_t>(today.day));
  bool memo_begun = false;
  const StepFailure failure = WriteDataFiles(table_path, memo_path, layout, options, memo_begun);
  if (failure.status != kOk) {
    // A half-made directory is worse than none: take away what this run began to write.
    (void)platform::DeleteFile(table_path, options.env);
    if (memo_begun) (void)platform::DeleteFile(memo_path, options.env);
    return Failure(failure.step, failure.status);
  }

  std::string message = "made " + table_path + " and " + memo_path + " with " + std::to_string(options.calls) +
                        (options.calls == 1 ? " call" : " calls");
  if (options.calls > 0 && options.deleted_percent > 0) {
    message += " (" + std::to_string(options.calls * options.deleted_percent / 100) + " marked deleted)";
  }
  return {DataDirectoryOutcome::kMade, kOk, message};
}
