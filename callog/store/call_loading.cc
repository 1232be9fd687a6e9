// Reading the call that find and browse point at, and its memo.
#include <span>

#include "callog/store/call_store.h"
#include "callog/store/region_locks.h"

namespace {
constexpr std::string_view kRecordReadMessage = " - Can`t Get the Record!";
constexpr std::string_view kValuesNotGot = " Values Not Got from Buffer!";
constexpr std::string_view kMemoReadMessage = " - Can`t Get the Memo Field! ";
}  // namespace

LoadedCall CallStore::Load(int32_t rec_no) {
  LoadedCall call;
  LoadInto(rec_no, call);
  return call;
}

void CallStore::LoadInto(int32_t rec_no, LoadedCall& call) {
  // Everything but the buffers' room is the new record's.
  call.state = -1;
  call.read = false;
  call.rec_no = rec_no;
  call.record_count = 0;
  call.failure.reset();
  ReopenClosedFiles();
  if (!table_) {
    call.failure = StepFailure{kTableNotOpen, kRecordReadMessage};
    return;
  }
  DbStatus read_status = kOk;
  {
    RegionLocks locks(memo_.get(), table_.get(), &patience_);
    if (files_.network) {
      const DbStatus lock_status = locks.TakeHeader();
      if (lock_status != kOk) {
        // No box for a lock the platform refused; an operator who gave up sees the failed read.
        call.failure = StepFailure{lock_status, locks.GaveUp() ? kRecordReadMessage : std::string_view{}};
        return;
      }
    }
    read_status = ReadRecord(*table_, rec_no, call.bytes, call.state);
    const DbStatus release_status = locks.Release();
    if (locks.ReleaseFailed()) DropFiles();
    if (read_status == kOk && release_status != kOk) {
      call.failure = StepFailure{release_status, {}};
      return;
    }
  }
  if (read_status != kOk) {
    call.failure = StepFailure{read_status, kRecordReadMessage};
    return;
  }
  // A deleted record, or a byte that marks neither, is no call.
  if (call.state != 0) return;
  call.read = true;
  call.record_count = table_->HeaderRecordCount();
  const DbStatus values_status = codec_.Decode(call.bytes, call.values);
  if (values_status != kOk) call.failure = StepFailure{values_status, kValuesNotGot};
}

std::optional<StepFailure> CallStore::LoadMemo(std::string_view block_text, MemoBuffer& memo) {
  memo = EmptyMemo();
  if (IsBlankMemoReference(block_text)) return std::nullopt;  // a call without a memo
  ReopenClosedFiles();
  if (!memo_) return StepFailure{kMemoNotOpen, kMemoReadMessage};
  RegionLocks locks(memo_.get(), table_.get(), &patience_);
  if (files_.network) {
    const DbStatus lock_status = locks.TakeMemo();
    // No box for a lock the platform refused; an operator who gave up sees the failed read.
    if (lock_status != kOk) return StepFailure{lock_status, locks.GaveUp() ? kMemoReadMessage : std::string_view{}};
  }
  const DbStatus status = ReadMemo(*memo_, std::span<uint8_t>(memo), block_text);
  (void)locks.Release();
  if (locks.ReleaseFailed()) DropFiles();
  if (status == kOk) return std::nullopt;
  // A reference that is no number reads nothing: the memo stays empty.
  return StepFailure{status, kMemoReadMessage};
}
