// Opening and closing the call table and its memo file, and the flush and reopen that
// end every successful store.
#include "callog/store/call_store.h"

#include "engine/settings.h"

namespace {
constexpr int kSharedOpenMode = 1;  // shared reading and writing between stations
}  // namespace

DbStatus CallStore::Open() {
  Settings.MaxMemoSize = kMemoBufferSize;
  DbStatus status = OpenTableFile();
  if (status == kOk) status = OpenMemoFile(files_.memo_path, kSharedOpenMode, memo_);
  return status;
}

DbStatus CallStore::OpenTableFile() {
  const DbStatus status = OpenTable(files_.table_path, kSharedOpenMode, table_);
  codec_ = table_ ? CallCodec(*table_) : CallCodec();
  return status;
}

DbStatus CallStore::Close() {
  // Only files still open are closed: after a failed reopen a handle may be none, and
  // that is no failure to close.
  const DbStatus memo_status = memo_ ? CloseMemoFile(memo_) : kOk;
  const DbStatus table_status = table_ ? CloseTable(table_) : kOk;
  return table_status != kOk ? table_status : memo_status;
}

std::optional<StepFailure> CallStore::CheckOpen(std::string_view memo_step, std::string_view table_step) const {
  if (!memo_) return StepFailure{kMemoNotOpen, memo_step};
  if (!table_) return StepFailure{kTableNotOpen, table_step};
  return std::nullopt;
}

std::optional<StepFailure> CallStore::Prepare(const CallEntry& entry, StoreSteps steps, RecordBuffer& record) {
  constexpr std::string_view kValuesNotPut = " Values Not Put into Buffer!";
  if (!table_) return StepFailure{kTableNotOpen, kValuesNotPut};
  // A record with values missing is not stored.
  const DbStatus status = codec_.Encode(entry.values, record);
  if (status != kOk) return StepFailure{status, kValuesNotPut};
  if (auto closed = CheckOpen(steps.memo, steps.table)) return closed;
  if (files_.network) return Refresh();
  return std::nullopt;
}

std::optional<StepFailure> CallStore::SecureAndReopen(StoreSteps steps) {
  // A store counts as done only once it is on stable storage.
  DbStatus status = FlushMemoFile(*memo_);
  if (status != kOk) return StepFailure{status, steps.memo};
  status = FlushTable(*table_);
  if (status != kOk) return StepFailure{status, steps.table};
  // Closing and reopening makes what was written visible to the other stations.
  status = CloseMemoFile(memo_);
  if (status == kOk) status = OpenMemoFile(files_.memo_path, kSharedOpenMode, memo_);
  if (status == kOk) status = CloseTable(table_);
  if (status == kOk) (void)OpenTableFile();
  return std::nullopt;
}
