#include "samples/data_directory.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <system_error>

#include "calls/call_codec.h"
#include "calls/call_table_layout.h"
#include "engine/memo_file.h"
#include "engine/memo_text.h"
#include "engine/records.h"
#include "engine/table.h"
#include "engine/table_create.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "samples/call_generator.h"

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

// Appends one call the way the call log stores a new call: the memo first, its
// BlockText into MEMOFLD, then the record at the end of the table.
DbStatus AppendCall(TableHandle& table, const CallCodec& codec, MemoHandle& memo, const GeneratedCall& call,
                    bool deleted, RecordBuffer& record, std::array<uint8_t, kMemoBufferSize>& memo_text) {
  std::copy(call.memo.begin(), call.memo.end(), memo_text.begin());
  memo_text[call.memo.size()] = kMemoEnd;
  std::string block_text;
  DbStatus status = AppendMemo(memo, memo_text, block_text);
  if (status != kOk) return status;

  CallRecord values{call.values};
  values[kMemoField] = block_text;
  status = codec.Encode(values, record);
  record[0] = deleted ? '*' : ' ';
  if (status == kOk) status = InsertRecord(table, kAppendAtEnd, record);
  return status;
}

// Opens both files single-user (no locks, reads served from the window), appends the
// calls, and flushes both files to stable storage once at the end.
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
  RecordBuffer record(table->RecordLength(), ' ');
  std::array<uint8_t, kMemoBufferSize> memo_text{};
  const CallCodec codec(*table);
  for (int64_t i = 0; i < options.calls; ++i) {
    status = AppendCall(*table, codec, *memo, GenerateCall(options.seed, i), IsDeletedCall(i, options.deleted_percent),
                        record, memo_text);
    if (status != kOk) {
      failure = {"cannot append call " + std::to_string(i + 1) + " to " + table_path, status};
      break;
    }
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
