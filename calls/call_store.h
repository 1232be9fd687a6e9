#pragma once
// The record store: the call table D3.DBF and its memo file D3.DBT as a service. It
// loads a record as a call, reads a memo, appends a new call and rewrites a revised
// one, refusing to overwrite a record that another station changed since it was
// loaded. In network mode it takes the region locks (held by a guard, released on
// every path) and re-reads the headers other stations may have moved. It draws
// nothing: each operation answers what happened and the caller shows it.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calls/call_codec.h"
#include "calls/call_entry.h"
#include "calls/call_file_pair.h"
#include "calls/memo_buffer.h"
#include "calls/region_locks.h"
#include "calls/store_outcome.h"
#include "engine/memo_file.h"
#include "engine/memo_text.h"
#include "engine/record_image.h"
#include "engine/record_read_ahead.h"
#include "engine/table.h"

// The steps a store fails at (calls/store_writes.h).
struct StoreSteps;

class CallStore {
 public:
  // Every file operation of the store goes by `env` (none: the plain env); it
  // must outlive the store.
  explicit CallStore(CallFiles files, const platform::FileEnv* env = nullptr) : pair_(std::move(files), env) {}

  const CallFiles& Files() const { return pair_.Files(); }
  const platform::FileEnv* Env() const { return pair_.Env(); }

  // How every lock wait of the store goes while another station holds the region:
  // `patience.keep_waiting` is told the time waited and answers false to give up (a
  // store then fails, a load or refresh fails with its step's box). By default the
  // waits never give up.
  void WatchLockWaits(LockPatience patience) { patience_ = std::move(patience); }
  // Asked by every store (append, rewrite, delete) before it takes a lock or writes: a
  // failure it answers fails the store at that step, nothing written.
  using StoreGate = std::function<std::optional<StepFailure>()>;
  void GateStores(StoreGate gate) { gate_ = std::move(gate); }

  // Opens the table, then the memo file, both shared between stations. The first
  // failure's status (FailedPath() names the file); a table opened before the memo
  // file failed stays open.
  DbStatus Open() { return pair_.Open(patience_); }
  const std::string& FailedPath() const { return pair_.FailedPath(); }
  // Closes the memo file and the table, each still open; the table's failure when
  // both fail.
  DbStatus Close() { return pair_.Close(); }

  // Record `rec_no` as a call. In network mode under the header lock.
  LoadedCall Load(int32_t rec_no);
  // The same into `call`, whose buffers are used again: find loads every record. Its
  // values are the new record's only when it was read.
  void LoadInto(int32_t rec_no, LoadedCall& call);
  // Records first .. first + count - 1 into `run` in one read straight from the file,
  // as LoadInto reads one (in network mode under the header lock): a scan looks at
  // them in place and takes the ones it wants with TakeFromRun.
  void LoadRun(int32_t first, int32_t count, LoadedRun& run);
  // Reads the records below `first` into the page cache ahead of the LoadRuns of a scan
  // going down from there, until the answer is destroyed; none when the table is not
  // open. No lock: nothing comes here, LoadRun reads every record under its own.
  std::unique_ptr<RecordReadAhead> ReadAheadBelow(int32_t first) const;
  // Record rec_no of a run read without failure into `call`, as LoadInto would have
  // answered it when the run was read.
  void TakeFromRun(const LoadedRun& run, int32_t rec_no, LoadedCall& call) const;
  // The memo that `block_text` names into `memo`. A blank reference is the empty
  // memo; any failure leaves the empty memo or what was read of the text, never
  // another call's memo. In network mode under the memo-file lock.
  std::optional<StepFailure> LoadMemo(std::string_view block_text, MemoBuffer& memo);
  // The memo file's bytes from block `first_block` on into `out`, as far as the file
  // goes (`got` of them), in one read: the memos of a run of records, which mostly lie
  // together. In network mode under the memo-file lock.
  std::optional<StepFailure> LoadMemoBlocks(int64_t first_block, std::span<uint8_t> out, size_t& got);
  // Network mode: re-reads NextBlock and the table header under both locks.
  std::optional<StepFailure> Refresh();

  // Appends the entry's memo, then its record. A memo held in part (MemoHeldWhole) is
  // not written: the record names the blocks the entry's reference names.
  StoreOutcome Append(const CallEntry& entry);
  // Rewrites the record the entry's revision names, only while it still holds every
  // byte it held when loaded. A changed memo (or one the record had no reference to)
  // is appended anew; an unchanged one, or one held in part, keeps its reference.
  StoreOutcome Rewrite(const CallEntry& entry);

  // Marks record `rec_no` deleted, only while it still holds `shown` (the bytes it had
  // when it was shown); in network mode under the header lock. The call stays in the
  // files, readable by any dBase tool, until the memo packer removes it.
  StoreOutcome Delete(int32_t rec_no, const RecordBuffer& shown);

  // The damage the stores found in the call files, each once, in the order found: the
  // program names it on standard error once the screen is given back.
  const std::vector<NextBlockDamage>& DamageFound() const { return damage_found_; }

  // The record count known since the last open or refresh.
  int32_t RecordCount() const { return pair_.Table() ? pair_.Table()->record_count : 0; }
  TableHandle* Table() { return pair_.Table(); }
  // Where each field lies in a record of the table open now.
  const CallCodec& Codec() const { return pair_.Codec(); }
  MemoHandle* MemoFile() { return pair_.Memo(); }

 private:
  // What every store does first: the gate, the entry's values into `record`, both files
  // open. Nothing is read ahead of the locks: the locked part reads what it needs.
  std::optional<StepFailure> Prepare(const CallEntry& entry, StoreSteps steps, RecordBuffer& record);
  // A store's outcome, the damage it names kept in DamageFound.
  StoreOutcome KeepDamage(StoreOutcome outcome);

  CallFilePair pair_;
  LockPatience patience_;
  std::vector<NextBlockDamage> damage_found_;
  StoreGate gate_;
};
