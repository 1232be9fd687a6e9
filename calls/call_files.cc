// Opening and closing the call table and its memo file, their reopening after a store,
// and the reopening of what a failure left closed.
#include "calls/call_store.h"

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

DbStatus CallStore::Open() {
  DbStatus status = OpenTableFile();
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
  if (status == kOk) RepairTornRecordAtOpen();
  return status;
}

DbStatus CallStore::OpenTableFile() {
  // The open reads the header under its lock: that wait goes as the store's others do
  // (given up, the open goes on without the lock).
  TableOptions options;
  options.open_patience = &patience_;
  options.take_records_present = files_.take_records_present;
  options.env = env_;
  const DbStatus status = OpenTable(files_.table_path, kSharedOpenMode, table_, options);
  codec_ = table_ ? CallCodec(*table_) : CallCodec();
  return status;
}

DbStatus CallStore::OpenMemo() {
  // A memo is read into a MemoBuffer: the reads are bounded by its size.
  return OpenMemoFile(files_.memo_path, kSharedOpenMode, memo_, {.max_memo_size = kMemoBufferSize, .env = env_});
}

DbStatus CallStore::Close() {
  // Only files still open are closed: after a failed reopen a handle may be none, and
  // that is no failure to close.
  const DbStatus memo_status = memo_ ? CloseMemoFile(memo_) : DbStatus(kOk);
  const DbStatus table_status = table_ ? CloseTable(table_) : DbStatus(kOk);
  return table_status != kOk ? table_status : memo_status;
}

std::optional<StepFailure> CallStore::CheckOpen(StoreStep memo_step, StoreStep table_step) const {
  if (!memo_) return StepFailure{memo_step, kMemoNotOpen};
  if (!table_) return StepFailure{table_step, kTableNotOpen};
  return std::nullopt;
}

void CallStore::Reopen() {
  // Closing and reopening makes what was written visible to the other stations. A file
  // that cannot be opened again is none until the next operation opens it.
  (void)CloseMemoFile(memo_);
  if (table_) (void)CloseTable(table_);
  ReopenClosedFiles();
}

void CallStore::ReopenClosedFiles() {
  if (memo_ && !memo_->file.IsOpen()) (void)CloseMemoFile(memo_);
  if (!memo_) (void)OpenMemo();
  if (table_ && !table_->file.IsOpen()) (void)CloseTable(table_);
  if (!table_) (void)OpenTableFile();
}

void CallStore::ReopenReplacedFiles() {
  const auto in_place = [](const platform::File& file) { return !file.IsOpen() || platform::StillAtItsPath(file); };
  if ((!table_ || in_place(table_->file)) && (!memo_ || in_place(memo_->file))) return;
  DropFiles();
  ReopenClosedFiles();
}

void CallStore::DropFiles() {
  if (memo_) (void)CloseMemoFile(memo_);
  if (table_) (void)CloseTable(table_);
  memo_.reset();
  table_.reset();
}
