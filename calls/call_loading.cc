// Reading the call that find and browse point at, and its memo.
#include <span>

#include "calls/call_store.h"
#include "calls/locked_read.h"
#include "engine/memo_span.h"
#include "engine/record_run.h"

namespace {
// A call whose bytes and state were just read, with the header's count then: a live
// one is read, with its values and count.
void DecodeRead(const CallCodec& codec, int32_t record_count, LoadedCall& call) {
  // A deleted record, or a byte that marks neither, is no call.
  if (call.state != 0) return;
  call.read = true;
  call.record_count = record_count;
  const DbStatus values_status = codec.Decode(call.bytes, call.values);
  if (values_status != kOk) call.failure = StepFailure{StoreStep::kGetValues, values_status};
}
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
  call.failure =
      ReadUnderHeaderLock(pair_, patience_, [&] { return ReadRecord(*pair_.Table(), rec_no, call.bytes, call.state); });
  if (!call.failure) DecodeRead(pair_.Codec(), pair_.Table()->HeaderRecordCount(), call);
}

void CallStore::LoadRun(int32_t first, int32_t count, LoadedRun& run) {
  run.first = first;
  run.count = count;
  run.record_count = 0;
  run.failure = ReadUnderHeaderLock(pair_, patience_, [&] {
    TableHandle& table = *pair_.Table();
    run.record_length = table.RecordLength();
    run.bytes.resize(static_cast<size_t>(count) * run.record_length);
    return ReadRecordRun(table, first, count, run.bytes);
  });
  if (!run.failure) run.record_count = pair_.Table()->HeaderRecordCount();
}

std::unique_ptr<RecordReadAhead> CallStore::ReadAheadBelow(int32_t first) const {
  if (!pair_.Table() || pair_.Table()->status != kHandleOpen) return nullptr;
  return std::make_unique<RecordReadAhead>(*pair_.Table(), first);
}

void CallStore::TakeFromRun(const LoadedRun& run, int32_t rec_no, LoadedCall& call) const {
  const std::span<const uint8_t> record = run.Record(rec_no);
  call.bytes.assign(record.begin(), record.end());
  call.state = DeletedState(record[0]);
  call.read = false;
  call.rec_no = rec_no;
  call.record_count = 0;
  call.failure.reset();
  DecodeRead(pair_.Codec(), run.record_count, call);
}

std::optional<StepFailure> CallStore::LoadMemo(std::string_view block_text, MemoBuffer& memo) {
  memo = EmptyMemo();
  if (IsBlankMemoReference(block_text)) return std::nullopt;  // a call without a memo
  pair_.ReopenClosed(patience_);
  if (!pair_.Memo()) return StepFailure{StoreStep::kReadMemo, kMemoNotOpen};
  // A reference that is no number reads nothing: the memo stays empty.
  return ReadLocked(pair_, patience_, ReadLock::kMemo, StoreStep::kReadMemo,
                    [&] { return ReadMemo(*pair_.Memo(), std::span<uint8_t>(memo), block_text); });
}

std::optional<StepFailure> CallStore::LoadMemoBlocks(int64_t first_block, std::span<uint8_t> out, size_t& got) {
  got = 0;
  pair_.ReopenClosed(patience_);
  if (!pair_.Memo()) return StepFailure{StoreStep::kReadMemo, kMemoNotOpen};
  return ReadLocked(pair_, patience_, ReadLock::kMemo, StoreStep::kReadMemo,
                    [&] { return ReadMemoBlocks(*pair_.Memo(), first_block, out, got); });
}
