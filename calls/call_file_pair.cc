// Opening and closing the call table and its memo file, the reopening of what a failure
// left closed or a pack replaced, and the torn-record repair at open.
#include "calls/call_file_pair.h"

#include "calls/memo_buffer.h"
#include "calls/region_locks.h"
#include "engine/record_image.h"
#include "platform/files.h"

namespace {
constexpr int kSharedOpenMode = 1;  // shared reading and writing between stations
constexpr std::string_view kNoFieldsText = "the field directory holds no fields";

// A table without fields opens in the engine, but holds no call: every value shown or
// stored would fail, record after record.
DbStatus CheckHasFields(const std::unique_ptr<TableHandle>& table) {
  if (!table || table->field_count > 0) return kOk;
  return DbStatus::Damaged(kDamagedTable, std::string(kNoFieldsText));
}
}  // namespace

DbStatus CallFilePair::Open(const LockPatience& patience) {
  DbStatus status = OpenTableFile(patience);
  if (status == kOk && (status = CheckHasFields(table_)) != kOk) {
    (void)CloseTable(table_);
    codec_ = CallCodec();
  }
  failed_path_ = files_.table_path;
  if (status == kOk) {
    status = OpenMemo();
    failed_path_ = files_.memo_path;
  }
  if (status == kOk) failed_path_.clear();
  if (status == kOk) RepairTornRecordAtOpen(patience);
  return status;
}

DbStatus CallFilePair::OpenTableFile(const LockPatience& patience) {
  // The open reads the header under its lock: that wait goes as the store's others do
  // (given up, the open goes on without the lock).
  TableOptions options;
  options.open_patience = &patience;
  options.take_records_present = files_.take_records_present;
  options.env = env_;
  if (files_.read_only) options.file_mode = platform::OpenMode::kReadOnly;
  const DbStatus status = OpenTable(files_.table_path, kSharedOpenMode, table_, options);
  codec_ = table_ ? CallCodec(*table_) : CallCodec();
  return status;
}

DbStatus CallFilePair::OpenMemo() {
  // A memo is read into a MemoBuffer: the reads are bounded by its size.
  const platform::OpenMode mode = files_.read_only ? platform::OpenMode::kReadOnly : platform::OpenMode::kReadWrite;
  return OpenMemoFile(files_.memo_path, kSharedOpenMode, memo_,
                      {.max_memo_size = kMemoBufferSize, .env = env_, .file_mode = mode});
}

DbStatus CallFilePair::Close() {
  // Only files still open are closed: after a failed reopen a handle may be none, and
  // that is no failure to close.
  const DbStatus memo_status = memo_ ? CloseMemoFile(memo_) : DbStatus(kOk);
  const DbStatus table_status = table_ ? CloseTable(table_) : DbStatus(kOk);
  return table_status != kOk ? table_status : memo_status;
}

std::optional<StepFailure> CallFilePair::CheckOpen(StoreStep memo_step, StoreStep table_step) const {
  if (!memo_) return StepFailure{memo_step, kMemoNotOpen};
  if (!table_) return StepFailure{table_step, kTableNotOpen};
  return std::nullopt;
}

void CallFilePair::ReopenClosed(const LockPatience& patience) {
  if (memo_ && !memo_->file.IsOpen()) (void)CloseMemoFile(memo_);
  if (!memo_) (void)OpenMemo();
  if (table_ && !table_->file.IsOpen()) (void)CloseTable(table_);
  if (!table_) (void)OpenTableFile(patience);
}

void CallFilePair::ReopenReplaced(const LockPatience& patience) {
  const auto in_place = [](const platform::File& file) { return !file.IsOpen() || platform::StillAtItsPath(file); };
  if ((!table_ || in_place(table_->file)) && (!memo_ || in_place(memo_->file))) return;
  Drop();
  ReopenClosed(patience);
}

void CallFilePair::Drop() {
  if (memo_) (void)CloseMemoFile(memo_);
  if (table_) (void)CloseTable(table_);
  memo_.reset();
  table_.reset();
}

// A record that a power cut tore in the middle of a store is written whole from its
// image before anything reads it; in network mode under both locks, as a store, taken
// only when a look without them finds a torn record (another station may hold them).
void CallFilePair::RepairTornRecordAtOpen(const LockPatience& patience) {
  if (!table_ || !memo_ || files_.read_only) return;
  bool repaired = false;
  if (files_.network && (RepairTornRecord(*table_, *memo_, repaired, true) != kOk || !repaired)) return;
  {
    RegionLocks locks(memo_.get(), table_.get(), &patience);
    if (files_.network && locks.TakeBoth() != kOk) return;
    (void)RepairTornRecord(*table_, *memo_, repaired);
  }
  if (repaired && CloseTable(table_) == kOk) (void)OpenTableFile(patience);  // the count as repaired
}
