// Reading the call that find and browse point at, and its memo.
#include <span>

#include "calls/call_store.h"
#include "calls/region_locks.h"
#include "engine/record_run.h"

LoadedCall CallStore::Load(int32_t rec_no) {
  LoadedCall call;
  LoadInto(rec_no, call);
  return call;
}

std::optional<StepFailure> CallStore::ReadLocked(LoadLock lock, StoreStep read_step,
                                                 const std::function<DbStatus()>& read) {
  RegionLocks locks(memo_.get(), table_.get(), &patience_);
  if (files_.network) {
    const DbStatus lock_status = lock == LoadLock::kMemo ? locks.TakeMemo() : locks.TakeHeader();
    // An operator who gave up the wait sees the read fail; a lock the platform refused is a step of its own.
    if (lock_status != kOk) return StepFailure{locks.GaveUp() ? read_step : StoreStep::kLockToRead, lock_status};
  }
  const DbStatus read_status = read();
  const DbStatus release_status = locks.Release();
  if (locks.ReleaseFailed()) DropFiles();
  if (read_status != kOk) return StepFailure{read_step, read_status};
  // A record read whose header lock could not be let go of has failed; a memo read has not.
  if (release_status != kOk && lock == LoadLock::kHeader) return StepFailure{StoreStep::kReleaseToRead, release_status};
  return std::nullopt;
}

std::optional<StepFailure> CallStore::ReadUnderHeaderLock(const std::function<DbStatus()>& read) {
  ReopenClosedFiles();
  if (!table_) return StepFailure{StoreStep::kReadRecord, kTableNotOpen};
  return ReadLocked(LoadLock::kHeader, StoreStep::kReadRecord, read);
}

void CallStore::LoadInto(int32_t rec_no, LoadedCall& call) {
  // Everything but the buffers' room is the new record's.
  call.state = -1;
  call.read = false;
  call.rec_no = rec_no;
  call.record_count = 0;
  call.failure = ReadUnderHeaderLock([&] { return ReadRecord(*table_, rec_no, call.bytes, call.state); });
  if (!call.failure) DecodeRead(table_->HeaderRecordCount(), call);
}

void CallStore::LoadRun(int32_t first, int32_t count, LoadedRun& run) {
  run.first = first;
  run.count = count;
  run.record_count = 0;
  run.failure = ReadUnderHeaderLock([&] {
    run.record_length = table_->RecordLength();
    run.bytes.resize(static_cast<size_t>(count) * run.record_length);
    return ReadRecordRun(*table_, first, count, run.bytes);
  });
  if (!run.failure) run.record_count = table_->HeaderRecordCount();
}

void CallStore::TakeFromRun(const LoadedRun& run, int32_t rec_no, LoadedCall& call) const {
  const std::span<const uint8_t> record = run.Record(rec_no);
  call.bytes.assign(record.begin(), record.end());
  call.state = DeletedState(record[0]);
  call.read = false;
  call.rec_no = rec_no;
  call.record_count = 0;
  call.failure.reset();
  DecodeRead(run.record_count, call);
}

void CallStore::DecodeRead(int32_t record_count, LoadedCall& call) const {
  // A deleted record, or a byte that marks neither, is no call.
  if (call.state != 0) return;
  call.read = true;
  call.record_count = record_count;
  const DbStatus values_status = codec_.Decode(call.bytes, call.values);
  if (values_status != kOk) call.failure = StepFailure{StoreStep::kGetValues, values_status};
}

std::optional<StepFailure> CallStore::LoadMemo(std::string_view block_text, MemoBuffer& memo) {
  memo = EmptyMemo();
  if (IsBlankMemoReference(block_text)) return std::nullopt;  // a call without a memo
  ReopenClosedFiles();
  if (!memo_) return StepFailure{StoreStep::kReadMemo, kMemoNotOpen};
  // A reference that is no number reads nothing: the memo stays empty.
  return ReadLocked(LoadLock::kMemo, StoreStep::kReadMemo,
                    [&] { return ReadMemo(*memo_, std::span<uint8_t>(memo), block_text); });
}
