// Storing a new call: its memo appended to the memo file, then its record to the table.
#include <span>

#include "callog/store/call_store.h"
#include "callog/store/region_locks.h"

namespace {
constexpr std::string_view kNotAppendedToDbt = " Values Not Appended to DBT! ";
constexpr std::string_view kNotAppendedToDbf = " Values Not Appended to DBF! ";
}  // namespace

StoreOutcome CallStore::Append(const CallEntry& entry) {
  const StoreSteps steps{kNotAppendedToDbt, kNotAppendedToDbf};
  RecordBuffer record;
  if (auto failure = Prepare(entry, steps, record)) return StoreOutcome::Failed(*failure);

  MemoBuffer memo = entry.memo;  // the engine ends the text in the buffer it writes
  std::string block_text;
  StepFailure failure{kOk, steps.memo};
  bool written = false;
  {
    // Both locks from the header re-read through the last write: no other station can
    // append at the same NextBlock or the same record number meanwhile.
    RegionLocks locks(memo_.get(), table_.get());
    if (files_.network) {
      failure.status = locks.TakeBoth();
      if (failure.status == kOk) failure.status = RefreshTableHeader(*table_);
    }
    if (failure.status == kOk) failure.status = AppendMemo(*memo_, std::span<uint8_t>(memo), block_text);
    if (failure.status == kOk) {
      failure.text = steps.table;  // a memo already written stays, unreferenced
      failure.status = codec_.EncodeMemoReference(block_text, record);
      if (failure.status == kOk) {
        // An append that fails after its record is written has already counted it; the
        // header on disk does not. Counted on, the next append would go one further and
        // its header would bring this record back beside the stored one.
        const int32_t count_before = table_->RecordCount;
        const auto header_before = table_->Header;
        failure.status = InsertRecord(*table_, AppendAtEnd, record);
        if (failure.status != kOk) {
          table_->RecordCount = count_before;
          table_->Header = header_before;
        }
      }
      written = failure.status == kOk;
    }
    const DbStatus release_status = locks.Release();
    if (failure.status == kOk) failure.status = release_status;
  }
  const int32_t rec_no = table_->HeaderRecordCount();
  std::optional<WrittenRecord> written_record;
  if (written) written_record = WrittenRecord{rec_no, record, block_text};
  if (failure.status != kOk) return StoreOutcome::Failed(failure, std::move(written_record));
  if (auto unsecured = SecureAndReopen(steps)) return StoreOutcome::Failed(*unsecured, std::move(written_record));
  return StoreOutcome::Stored(rec_no);
}
