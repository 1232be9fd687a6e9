// Re-saving a revised call: only when its record still holds every byte it held when
// it was loaded, so that no other station's change is overwritten.
#include "callog/store/record_store.h"

#include <span>

#include "callog/store/store_busy.h"
#include "engine/status.h"

namespace {
constexpr std::string_view kNotResavedToDbt = " Values Not Re-Saved to DBT! ";
constexpr std::string_view kNotResavedToDbf = " Values Not Re-Saved to DBF! ";
constexpr std::string_view kRecordChanged = " Values Not Saved! Someone Changed Your Record! ";
}  // namespace

void RecordStore::ResaveCall() {
  StoreFailed = false;
  if (put_failed_) {  // its box was shown; a record with values missing is not stored
    StoreFailed = true;
    return;
  }
  StoreBusyScope busy(ctx_.StoreBusy);
  if (!MemoOpenOrReport(kNotResavedToDbt) || !TableOpenOrReport(kNotResavedToDbf) ||
      (ctx_.NetworkMode && !RefreshHeaders())) {
    StoreFailed = true;
    return;
  }

  // Both locks from the re-read through the rewrite: the changed-record test and the
  // rewrite form one step that no other station can split.
  HeldLocks held;
  if (ctx_.NetworkMode) {
    LastDbStatus = TakeBothLocks(held);
    if (LastDbStatus != kOk) {
      (void)ReleaseBothLocks(held);
      screen_.ErrorBox(kNotResavedToDbt);
      StoreFailed = true;
      return;
    }
  }
  RegetCall();
  if (!RecordUnchanged) {
    // The box shows the re-read's status: 0 when the record was read but differs.
    (void)ReleaseBothLocks(held);
    screen_.ErrorBox(kRecordChanged);
    StoreFailed = true;
    return;
  }

  // A memo that still fits its blocks is rewritten in place; a grown one is appended
  // anew and its old blocks stay behind until the memo packer reclaims them.
  std::span<uint8_t> memo_text(ctx_.MemoText);
  DbStatus status = MemoGrew ? AppendMemo(*CallMemoFile, memo_text, FormRecord[kMemoField])
                             : RewriteMemo(*CallMemoFile, memo_text, FormRecord[kMemoField]);
  std::string_view failure = kNotResavedToDbt;
  if (status == kOk) {
    failure = kNotResavedToDbf;
    if (MemoGrew) status = PutMemoReference();
    if (status == kOk) status = WriteRecord(*CallTable, ctx_.CurrentRecNo, WorkBuffer);
  }
  const DbStatus release_status = ReleaseBothLocks(held);
  if (status == kOk && release_status != kOk) {
    status = release_status;
    failure = kNotResavedToDbf;
  }
  LastDbStatus = status;
  if (status != kOk) {
    screen_.ErrorBox(failure);  // a memo already written stays
    StoreFailed = true;
  } else if (!SecureAndReopen(kNotResavedToDbt, kNotResavedToDbf)) {
    StoreFailed = true;
  }
}
