// Both old files are streamed (RecordReader, MemoCopier) rather than read a record
// and a memo at a time through the record store and appended memo by memo: that
// costs several system calls per call, about seven times the cost of copying both
// files and flushing the copies, where streaming comes within a quarter of it.
#include "pack/build_phase.h"

#include <algorithm>

#include "calls/call_table_layout.h"
#include "engine/field_directory.h"
#include "engine/records.h"
#include "engine/status.h"
#include "engine/text.h"
#include "pack/pack_stamp.h"
#include "pack/pack_texts.h"
#include "pack/shell_report.h"
#include "pack/table_end.h"
#include "platform/files.h"

namespace {
constexpr int kSingleUserMode = 0;  // nobody else knows the new memo file yet
constexpr uint8_t kLiveMark = ' ';
constexpr uint8_t kDeletedMark = '*';

int64_t BlocksIn(int64_t memo_size) { return (memo_size + kMemoBlockSize - 1) / kMemoBlockSize; }

// What a store's memo append refuses: a NextBlock below 1, or past the file's blocks,
// the one a whole-block memo leaves unwritten and the longest memo (the hole a header
// kept without its text leaves).
bool NextBlockDamaged(int64_t next_block, int64_t memo_size) {
  const int64_t longest_memo = (kMemoBufferSize - 1) / kMemoBlockSize + 1;
  return next_block < 1 || next_block > BlocksIn(memo_size) + 1 + longest_memo;
}
}  // namespace

BuildResult PairBuilder::Build() {
  BuildResult result;
  MemoField memo_field;
  result.outcome = FindCallFields(memo_field);
  if (!result.outcome.Ok()) return result;
  TableHandle& old_table = *store_.Table();
  const int32_t old_records = old_table.record_count;
  result.pair.old_records = old_records;
  // The open took the whole records present, also those past the count; the pack keeps them.
  Pass pass{old_table.counted_records != old_records, result.repairs};
  if (pass.table_changed) {
    result.repairs.push_back(CountRepairLine(paths_.Of(kTableName), old_table.counted_records, old_records));
  }
  int64_t& old_memo_size = result.pair.old_memo_size;
  const DbStatus size_status = platform::FileSize(store_.MemoFile()->file, old_memo_size);
  if (size_status != kOk) {
    result.outcome = Failed(PackStep::kMemoCopy, size_status);
    return result;
  }
  // The new memo file counts its own blocks, whatever the old one's header says.
  const int64_t next_block = store_.MemoFile()->next_block;
  if (NextBlockDamaged(next_block, old_memo_size)) {
    result.repairs.push_back(NextBlockRepairLine(paths_.Of(kMemoName), next_block, BlocksIn(old_memo_size)));
  }
  result.outcome = StartNewFiles();
  if (!result.outcome.Ok()) return result;

  progress_.Begin();
  old_records_.Start(old_table);
  for (int32_t rec_no = 1; rec_no <= old_table.record_count; ++rec_no) {
    result.outcome = CopyRecord(rec_no, memo_field, pass);
    if (!result.outcome.Ok()) return result;
    progress_.RecordExamined();
  }
  progress_.End();
  result.pair.kept_records = new_table_.RecordCount();
  result.outcome = CheckTableEnd(old_records, pass);
  if (result.outcome.Ok()) result.outcome = StampNewFiles(pass.table_changed, old_memo_size);
  if (result.outcome.Ok()) result.outcome = FinishNewFiles(result.pair.new_memo_size);
  return result;
}

PackOutcome PairBuilder::FindCallFields(MemoField& memo_field) {
  // The packer finds the memo reference by name and keeps call records whole: a
  // table without the call fields is not the call table.
  for (const CallField& field : kCallFields) {
    char field_type = 0;
    uint8_t length = 0;
    uint8_t decimals = 0;
    uint16_t offset = 0;
    int number = 0;
    const DbStatus status = FindField(*store_.Table(), field.name, field_type, length, decimals, offset, number);
    if (status != kOk) return Failed(PackStep::kCallFields, status);
    if (field.name == kCallFields[kMemoField].name) memo_field = {offset, length};
  }
  return {};
}

PackOutcome PairBuilder::StartNewFiles() {
  DbStatus status = CreateMemoFile(paths_.Of(kNewMemoName), paths_.Env());
  if (status == kOk)
    status = OpenMemoFile(paths_.Of(kNewMemoName), kSingleUserMode, new_memo_file_, {kMemoBufferSize, paths_.Env()});
  if (status == kOk) status = memo_copier_.Start(*store_.MemoFile(), *new_memo_file_);
  if (status != kOk) return Failed(PackStep::kNewMemo, status);

  status = new_table_.Start(paths_.Of(kNewTableName), *store_.Table(), paths_.Env());
  if (status != kOk) return Failed(PackStep::kNewTable, status);
  // Held from now on, so that the byte is still ours once Temp.DBF is D3.DBF.
  if (!new_table_lock_.TryExclusive(paths_.Of(kNewTableName))) {
    return Failed(PackStep::kNewTable, new_table_lock_.Status());
  }
  return {};
}

PackOutcome PairBuilder::CopyRecord(int32_t rec_no, const MemoField& memo_field, Pass& pass) {
  std::span<uint8_t> record;  // the record going to Temp.DBF, in the reader's chunk
  DbStatus status = old_records_.Next(record);
  if (status != kOk) return Failed(PackStep::kRecordRead, status);
  if (record[0] == kDeletedMark) {
    pass.table_changed = true;
    return {};
  }
  if (record[0] == kLiveMark) progress_.LiveRecord(store_.Table()->HeaderRecordCount(), rec_no);

  // Every other record keeps its own bytes, also one whose deletion byte is neither
  // a blank nor "*"; only MEMOFLD changes, to name its own copy of its memo.
  // The field lies inside every record: the open checked the fields against the length.
  PackOutcome outcome = CopyOwnMemo(rec_no, record.subspan(memo_field.offset, memo_field.length), pass);
  if (!outcome.Ok()) return outcome;
  status = new_table_.Append(record);
  if (status != kOk) return Failed(PackStep::kRecordPut, status);
  return {};
}

PackOutcome PairBuilder::CopyOwnMemo(int32_t rec_no, std::span<uint8_t> field, Pass& pass) {
  const std::string_view reference(reinterpret_cast<const char*>(field.data()), field.size());
  // A blank reference names no memo: it stays as it is.
  if (reference.find_first_not_of(' ') == std::string_view::npos) return {};

  // The memo is read from this record's own reference, never left over from the
  // record before. A reference that is no number, or names a block no memo can
  // start at (0, or past the end of D3.DBT), has no memo to copy: the record is
  // kept with a blank one, and the shell is told which.
  std::string copy_reference;
  int64_t block = 0;
  if (BlockFromText(reference, block)) {
    const DbStatus status = memo_copier_.Copy(static_cast<uint32_t>(block), copy_reference);
    if (status != kOk && status != kDamagedMemo) return Failed(PackStep::kMemoCopy, status);
  }
  if (copy_reference.empty()) {
    pass.repairs.push_back(MemoReferenceLine(paths_.Of(kTableName), rec_no, reference));
    copy_reference.assign(kBlockTextWidth, ' ');
  }

  // As PutFieldText puts a value: the field blanked, then at most its width copied in.
  const size_t copied = std::min(copy_reference.size(), field.size());
  const auto rest = field.begin() + static_cast<std::ptrdiff_t>(copied);
  const bool same =
      std::equal(copy_reference.begin(), copy_reference.begin() + static_cast<std::ptrdiff_t>(copied), field.begin()) &&
      std::all_of(rest, field.end(), [](uint8_t c) { return c == ' '; });
  if (!same) pass.table_changed = true;
  std::fill(std::copy_n(copy_reference.begin(), copied, field.begin()), field.end(), uint8_t{' '});
  return {};
}

PackOutcome PairBuilder::CheckTableEnd(int32_t old_records, Pass& pass) {
  int64_t stray_bytes = 0;
  const DbStatus status = BytesAfterTheEnd(*store_.Table(), stray_bytes);
  if (status != kOk) return Failed(PackStep::kRecordRead, status);
  if (stray_bytes > 0) pass.table_changed = true;
  if (stray_bytes > 0) pass.repairs.push_back(TableEndLine(paths_.Of(kTableName), stray_bytes, old_records));
  return {};
}

PackOutcome PairBuilder::StampNewFiles(bool table_changed, int64_t old_memo_size) {
  // A pack that changed no record gives a table that is the old one, beside which
  // either memo file reads the same memos: the new pair keeps the old table's stamp,
  // so packing twice gives the same bytes. Any other pack gets a stamp neither old file
  // carries, which is how recovery tells the pairs apart.
  const std::span<const uint8_t> old_header = store_.Table()->header;
  const std::optional<PackStamp> old_table_stamp = TableStampIn(old_header);
  const std::optional<PackStamp> old_memo_stamp = MemoStampOf(store_.MemoFile()->file);
  if (!table_changed && !old_table_stamp) return {};  // an unstamped pair stays unstamped
  std::vector<uint8_t> seed(old_header.begin(), old_header.end());
  for (const int64_t value : {old_memo_size, int64_t{new_table_.RecordCount()}}) {
    for (int shift = 0; shift < 64; shift += 8) seed.push_back(static_cast<uint8_t>(value >> shift));
  }
  if (old_memo_stamp) seed.insert(seed.end(), old_memo_stamp->begin(), old_memo_stamp->end());
  const PackStamp stamp = table_changed ? NewPackStamp(seed, old_table_stamp, old_memo_stamp) : *old_table_stamp;

  DbStatus status = WriteStamp(paths_.Of(kNewTableName), kTableStampOffset, stamp, paths_.Env());
  if (status != kOk) return Failed(PackStep::kNewTable, status);
  status = WriteStamp(new_memo_file_->file, kMemoStampOffset, stamp);
  if (status != kOk) return Failed(PackStep::kNewMemo, status);
  return {};
}

PackOutcome PairBuilder::FinishNewFiles(int64_t& new_memo_size) {
  // Both new files reach stable storage before any rename makes them the call files.
  DbStatus status = new_table_.Finish();
  if (status != kOk) return Failed(PackStep::kRecordPut, status);
  status = memo_copier_.Finish();
  if (status != kOk) return Failed(PackStep::kMemoCopy, status);
  status = platform::FileSize(new_memo_file_->file, new_memo_size);
  if (status == kOk) status = CloseMemoFile(new_memo_file_);
  if (status != kOk) return Failed(PackStep::kNewMemoClose, status);
  return {};
}

void PairBuilder::Abandon() {
  if (new_memo_file_) (void)CloseMemoFile(new_memo_file_);
  new_table_.Abandon();
  new_table_lock_.Release();
  // A delete that fails leaves a leftover, which the next start deletes.
  (void)platform::DeleteFile(paths_.Of(kNewTableName), paths_.Env());
  (void)platform::DeleteFile(paths_.Of(kNewMemoName), paths_.Env());
}
