// Storing a new call: its memo appended to the memo file, then its record to the table.
#include "callog/store/record_store.h"

#include <span>

#include "callog/store/store_busy.h"
#include "engine/status.h"

namespace {
constexpr std::string_view kNotAppendedToDbt = " Values Not Appended to DBT! ";
constexpr std::string_view kNotAppendedToDbf = " Values Not Appended to DBF! ";
}  // namespace

void RecordStore::AppendCall() {
  StoreFailed = false;
  if (put_failed_) {  // its box was shown; a record with values missing is not stored
    StoreFailed = true;
    return;
  }
  StoreBusyScope busy(ctx_.StoreBusy);
  if (!MemoOpenOrReport(kNotAppendedToDbt) || !TableOpenOrReport(kNotAppendedToDbf) ||
      (ctx_.NetworkMode && !RefreshHeaders())) {
    StoreFailed = true;
    return;
  }

  // Both locks from the header re-read through the last write: no other station can
  // append at the same NextBlock or the same record number meanwhile.
  HeldLocks held;
  DbStatus status = kOk;
  std::string_view failure = kNotAppendedToDbt;
  if (ctx_.NetworkMode) {
    status = TakeBothLocks(held);
    if (status == kOk) status = RefreshTableHeader(*CallTable);
  }
  if (status == kOk) {
    status = AppendMemo(*CallMemoFile, std::span<uint8_t>(ctx_.MemoText), FormRecord[kMemoField]);
  }
  if (status == kOk) {
    failure = kNotAppendedToDbf;
    status = PutMemoReference();
    if (status == kOk) status = InsertRecord(*CallTable, AppendAtEnd, WorkBuffer);
  }
  const DbStatus release_status = ReleaseBothLocks(held);
  if (status == kOk && release_status != kOk) {
    status = release_status;
    failure = kNotAppendedToDbf;
  }
  LastDbStatus = status;
  // After success the number of the record just appended, also when the table could
  // not be reopened afterwards.
  int32_t record_count = CallTable->HeaderRecordCount();
  if (status != kOk) {
    screen_.ErrorBox(failure);  // a memo already written stays, unreferenced
    StoreFailed = true;
  } else if (!SecureAndReopen(kNotAppendedToDbt, kNotAppendedToDbf)) {
    StoreFailed = true;
  } else if (CallTable) {
    record_count = CallTable->HeaderRecordCount();
  }
  ctx_.CurrentRecNo = record_count;
}
