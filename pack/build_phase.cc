// The build phase: Temp.DBF and Temp.DBT made beside the call files in one pass.
// D3.DBF and D3.DBT are only read here, so any failure leaves them exactly as they
// were; the new files are then removed.
//
// Both old files are streamed (RecordReader, MemoCopier) rather than read a record
// and a memo at a time through the record store and appended memo by memo: that
// costs several system calls per call, about seven times the cost of copying both
// files and flushing the copies, where streaming stays within three times.
#include <algorithm>

#include "calls/call_table_layout.h"
#include "engine/field_directory.h"
#include "engine/memo_file.h"
#include "engine/records.h"
#include "engine/status.h"
#include "engine/text.h"
#include "pack/memo_packer.h"
#include "pack/pack_stamp.h"
#include "pack/pack_texts.h"
#include "pack/shell_report.h"
#include "pack/table_end.h"
#include "platform/files.h"

namespace {
constexpr int kSingleUserMode = 0;  // nobody else knows the new memo file yet
constexpr uint8_t kLiveMark = ' ';
constexpr uint8_t kDeletedMark = '*';
// Records whose progress goes out in one write: a few writes a second on a terminal.
constexpr size_t kProgressBatch = 1024;

int64_t BlocksIn(int64_t memo_size) { return (memo_size + kMemoBlockSize - 1) / kMemoBlockSize; }

// What a store's memo append refuses: a NextBlock below 1, or past the file's blocks,
// the one a whole-block memo leaves unwritten and the longest memo (the hole a header
// kept without its text leaves).
bool NextBlockDamaged(int32_t next_block, int64_t memo_size) {
  const int64_t longest_memo = (kMemoBufferSize - 1) / kMemoBlockSize + 1;
  return next_block < 1 || next_block > BlocksIn(memo_size) + 1 + longest_memo;
}
}  // namespace

bool MemoPacker::BuildNewFiles() {
  if (!CheckCallTable()) return false;
  old_record_count_ = store_.Table()->record_count;
  // The open took the whole records present, also those past the count; the pack keeps them.
  table_changed_ = store_.Table()->counted_records != old_record_count_;
  if (table_changed_) {
    repair_lines_.push_back(CountRepairLine(PathOf(kTableName), store_.Table()->counted_records, old_record_count_));
  }
  failure_text_ = kMemoCopyTrouble;
  LastDbStatus = platform::FileSize(store_.MemoFile()->file, old_memo_size_);
  if (LastDbStatus != kOk) return Fail();
  // The new memo file counts its own blocks, whatever the old one's header says.
  const int32_t next_block = store_.MemoFile()->next_block;
  if (NextBlockDamaged(next_block, old_memo_size_)) {
    repair_lines_.push_back(NextBlockRepairLine(PathOf(kMemoName), next_block, BlocksIn(old_memo_size_)));
  }

  failure_text_ = kNewMemoTrouble;
  LastDbStatus = CreateMemoFile(PathOf(kNewMemoName));
  if (LastDbStatus == kOk)
    LastDbStatus = OpenMemoFile(PathOf(kNewMemoName), kSingleUserMode, new_memo_file_, {kMemoBufferSize});
  if (LastDbStatus == kOk) LastDbStatus = memo_copier_.Start(*store_.MemoFile(), *new_memo_file_);
  if (LastDbStatus != kOk) return Fail();

  failure_text_ = kNewTableTrouble;
  LastDbStatus = new_table_.Start(PathOf(kNewTableName), *store_.Table());
  if (LastDbStatus != kOk) return Fail();
  // Held from now on, so that the byte is still ours once Temp.DBF is D3.DBF.
  if (!new_table_lock_.TryExclusive(PathOf(kNewTableName))) {
    LastDbStatus = new_table_lock_.Status();
    return Fail();
  }

  WriteLine(kProgressLine);
  old_records_.Start(*store_.Table());
  for (pass_counter_ = 1; pass_counter_ <= store_.Table()->record_count; ++pass_counter_) {
    if (!CopyRecord()) return false;
    NoteRecordDone();
  }
  WriteProgress();
  return CheckTableEnd() && StampNewFiles() && FinishNewFiles();
}

void MemoPacker::NoteRecordDone() {
  progress_dots_ += kRecordDot;  // for every record examined, the ones left out too
  if (progress_dots_.size() < kProgressBatch) return;
  WriteProgress();
  (void)tk_.keyboard.KeyReady();  // lets a terminal show the progress, a few times a second
}

void MemoPacker::WriteProgress() {
  const std::string_view dots = progress_dots_;
  if (counters_at_ > 0) WriteText(dots.substr(0, counters_at_));
  if (progress_record_ > 0) screen_.ShowRecordCounters(store_.Table()->HeaderRecordCount(), progress_record_, ' ');
  if (dots.size() > counters_at_) WriteText(dots.substr(counters_at_));
  progress_dots_.clear();
  counters_at_ = 0;
  progress_record_ = 0;
}

bool MemoPacker::CheckTableEnd() {
  failure_text_ = kRecordReadProblem;
  int64_t stray_bytes = 0;
  LastDbStatus = BytesAfterTheEnd(*store_.Table(), stray_bytes);
  if (LastDbStatus != kOk) return Fail();
  if (stray_bytes > 0) table_changed_ = true;
  if (stray_bytes > 0) repair_lines_.push_back(TableEndLine(PathOf(kTableName), stray_bytes, old_record_count_));
  return true;
}

bool MemoPacker::CheckCallTable() {
  // The packer finds the memo reference by name and keeps call records whole: a
  // table without the call fields is not the call table.
  for (const CallField& field : kCallFields) {
    char field_type = 0;
    uint8_t length = 0;
    uint8_t decimals = 0;
    uint16_t offset = 0;
    int number = 0;
    LastDbStatus = FindField(*store_.Table(), field.name, field_type, length, decimals, offset, number);
    if (LastDbStatus != kOk) {
      ErrorBox(kValuesGetProblem);
      return false;
    }
    if (field.name == kCallFields[kMemoField].name) {
      memo_field_offset_ = offset;
      memo_field_length_ = length;
    }
  }
  return true;
}

bool MemoPacker::CopyRecord() {
  failure_text_ = kRecordReadProblem;
  LastDbStatus = old_records_.Next(kept_record_);
  if (LastDbStatus != kOk) return Fail();
  if (kept_record_[0] == kDeletedMark) {
    table_changed_ = true;
    return true;
  }
  // As the record store's reader shows a live record it loads (no frame here).
  if (kept_record_[0] == kLiveMark) {
    counters_at_ = progress_dots_.size();
    progress_record_ = pass_counter_;
  }

  // Every other record keeps its own bytes, also one whose deletion byte is neither
  // a blank nor "*"; only MEMOFLD changes, to name its own copy of its memo.
  failure_text_ = kMemoCopyTrouble;
  if (!CopyOwnMemo()) return false;
  failure_text_ = kRecordPutTrouble;
  LastDbStatus = new_table_.Append(kept_record_);
  if (LastDbStatus != kOk) return Fail();
  return true;
}

bool MemoPacker::CopyOwnMemo() {
  // The field lies inside every record: the open checked the fields against the length.
  const std::span<uint8_t> field = kept_record_.subspan(memo_field_offset_, memo_field_length_);
  const std::string_view reference(reinterpret_cast<const char*>(field.data()), field.size());
  // A blank reference names no memo: it stays as it is.
  if (reference.find_first_not_of(' ') == std::string_view::npos) return true;

  // The memo is read from this record's own reference, never left over from the
  // record before. A reference that is no number, or names a block no memo can
  // start at (0, or past the end of D3.DBT), has no memo to copy: the record is
  // kept with a blank one, and the shell is told which.
  std::string copy_reference;
  int32_t block = 0;
  if (BlockFromText(reference, block)) {
    LastDbStatus = memo_copier_.Copy(block, copy_reference);
    if (LastDbStatus != kOk && LastDbStatus != kDamagedMemo) return Fail();
  }
  if (copy_reference.empty()) {
    repair_lines_.push_back(MemoReferenceLine(PathOf(kTableName), pass_counter_, reference));
    copy_reference.assign(kBlockTextWidth, ' ');
  }

  // As PutFieldText puts a value: the field blanked, then at most its width copied in.
  const std::string before(reference);
  const size_t copied = std::min(copy_reference.size(), field.size());
  std::fill(std::copy_n(copy_reference.begin(), copied, field.begin()), field.end(), uint8_t{' '});
  if (!std::equal(before.begin(), before.end(), field.begin())) table_changed_ = true;
  return true;
}

bool MemoPacker::StampNewFiles() {
  // A pack that changed no record gives a table that is the old one, beside which
  // either memo file reads the same memos: the new pair keeps the old table's stamp,
  // so packing twice gives the same bytes. Any other pack gets a stamp neither old file
  // carries, which is how recovery tells the pairs apart.
  const std::span<const uint8_t> old_header = store_.Table()->header;
  const std::optional<PackStamp> old_table_stamp = TableStampIn(old_header);
  const std::optional<PackStamp> old_memo_stamp = MemoStampOf(store_.MemoFile()->file);
  if (!table_changed_ && !old_table_stamp) return true;  // an unstamped pair stays unstamped
  std::vector<uint8_t> seed(old_header.begin(), old_header.end());
  for (const int64_t value : {old_memo_size_, int64_t{new_table_.RecordCount()}}) {
    for (int shift = 0; shift < 64; shift += 8) seed.push_back(static_cast<uint8_t>(value >> shift));
  }
  if (old_memo_stamp) seed.insert(seed.end(), old_memo_stamp->begin(), old_memo_stamp->end());
  const PackStamp stamp = table_changed_ ? NewPackStamp(seed, old_table_stamp, old_memo_stamp) : *old_table_stamp;

  failure_text_ = kNewTableTrouble;
  LastDbStatus = WriteStamp(PathOf(kNewTableName), kTableStampOffset, stamp);
  if (LastDbStatus != kOk) return Fail();
  failure_text_ = kNewMemoTrouble;
  LastDbStatus = WriteStamp(new_memo_file_->file, kMemoStampOffset, stamp);
  if (LastDbStatus != kOk) return Fail();
  return true;
}

bool MemoPacker::FinishNewFiles() {
  // Both new files reach stable storage before any rename makes them the call files.
  failure_text_ = kRecordPutTrouble;
  LastDbStatus = new_table_.Finish();
  if (LastDbStatus != kOk) return Fail();
  failure_text_ = kMemoCopyTrouble;
  LastDbStatus = memo_copier_.Finish();
  if (LastDbStatus != kOk) return Fail();
  failure_text_ = kCloseOutTrouble;
  LastDbStatus = platform::FileSize(new_memo_file_->file, new_memo_size_);
  if (LastDbStatus == kOk) LastDbStatus = CloseMemoFile(new_memo_file_);
  if (LastDbStatus != kOk) return Fail();
  return true;
}

void MemoPacker::AbandonNewFiles() {
  if (new_memo_file_) (void)CloseMemoFile(new_memo_file_);
  new_table_.Abandon();
  new_table_lock_.Release();
  // A delete that fails leaves a leftover, which the next start deletes.
  (void)platform::DeleteFile(PathOf(kNewTableName));
  (void)platform::DeleteFile(PathOf(kNewMemoName));
}
