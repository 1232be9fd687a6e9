#pragma once
// The write path every store (append, rewrite, delete) takes through the call files:
// first the gate and the files at their paths, open; then the part under the region
// locks, the flush that makes it durable and the release of the locks. The steps the
// locked parts share are here too.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "calls/call_file_pair.h"
#include "calls/memo_buffer.h"
#include "calls/store_outcome.h"
#include "engine/lock_wait.h"
#include "engine/records.h"

// The steps a store fails at on the memo file and on the table, and at its locks.
struct StoreSteps {
  StoreStep memo;
  StoreStep table;
  StoreStep locks;
};

// What the part of a store under the locks did.
struct LockedWrite {
  StepFailure failure;
  bool refused = false;
  int32_t rec_no = 0;
  std::optional<WrittenRecord> written;  // the record is on file
};

// What every store asks first: `gate` (none: no gate; it may wait), then both files,
// the ones at their paths, open where they can be.
std::optional<StepFailure> PassGateAndReopen(const std::function<std::optional<StepFailure>()>& gate,
                                             CallFilePair& files, const LockPatience& patience);

// `locked` run and the table flushed, the locks let go of, and the store finished: the
// files dropped when a lock could not be let go of (and opened again after success). In
// network mode the header lock is taken first, and the memo-file lock before it when
// `memo_lock`, once for the whole store; a lock that cannot be taken fails the store at
// `steps.locks`. From then on the ending signals wait until the writes, the flush and
// the release are done.
StoreOutcome WriteUnderLocks(CallFilePair& files, const LockPatience& patience, StoreSteps steps, bool memo_lock,
                             const std::function<LockedWrite()>& locked);

// The re-read of record `rec_no` against the bytes it had: a failure or a refusal, or
// none.
std::optional<LockedWrite> CheckRecordUnchanged(TableHandle& table, int32_t rec_no, const RecordBuffer& loaded);
// The memo appended at NextBlock, not yet flushed: under both locks.
DbStatus AppendMemoText(MemoHandle& memo, const MemoBuffer& entry_memo, std::string& block_text);
// Record rec_no's image (`record` over `before`) written into block 0 where the write
// could tear, and the memo file flushed with it and with the memo appended
// (`memo_appended`): before the record is written.
DbStatus KeepRecordImage(TableHandle& table, MemoHandle& memo, int32_t rec_no, std::span<const uint8_t> before,
                         const RecordBuffer& record, bool memo_appended);
// A memo append refused for a NextBlock that cannot be right fails at its own step,
// with the damage found.
void NameMemoDamage(CallFilePair& files, StepFailure& failure);
