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
#include "calls/memo_buffer.h"
#include "calls/region_locks.h"
#include "calls/store_outcome.h"
#include "engine/memo_file.h"
#include "engine/memo_text.h"
#include "engine/record_image.h"
#include "engine/table.h"

struct CallFiles {
  std::string table_path = "D3.DBF";
  std::string memo_path = "D3.DBT";
  bool network = false;  // shared with other stations: lock and refresh
  // The packer's repair: a table whose header counts more records than it holds opens
  // with the records present.
  bool take_records_present = false;
};

class CallStore {
 public:
  // Every file operation of the store goes by `env` (none: the plain env); it
  // must outlive the store.
  explicit CallStore(CallFiles files, const platform::FileEnv* env = nullptr) : files_(std::move(files)), env_(env) {}

  const CallFiles& Files() const { return files_; }
  const platform::FileEnv* Env() const { return env_; }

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
  DbStatus Open();
  const std::string& FailedPath() const { return failed_path_; }
  // Closes the memo file and the table, each still open; the table's failure when
  // both fail.
  DbStatus Close();

  // Record `rec_no` as a call. In network mode under the header lock.
  LoadedCall Load(int32_t rec_no);
  // The same into `call`, whose buffers are used again: find loads every record. Its
  // values are the new record's only when it was read.
  void LoadInto(int32_t rec_no, LoadedCall& call);
  // Records first .. first + count - 1 into `run` in one read straight from the file,
  // as LoadInto reads one (in network mode under the header lock): a scan looks at
  // them in place and takes the ones it wants with TakeFromRun.
  void LoadRun(int32_t first, int32_t count, LoadedRun& run);
  // Record rec_no of a run read without failure into `call`, as LoadInto would have
  // answered it when the run was read.
  void TakeFromRun(const LoadedRun& run, int32_t rec_no, LoadedCall& call) const;
  // The memo that `block_text` names into `memo`. A blank reference is the empty
  // memo; any failure leaves the empty memo or what was read of the text, never
  // another call's memo. In network mode under the memo-file lock.
  std::optional<StepFailure> LoadMemo(std::string_view block_text, MemoBuffer& memo);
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
  int32_t RecordCount() const { return table_ ? table_->record_count : 0; }
  TableHandle* Table() { return table_.get(); }
  // Where each field lies in a record of the table open now.
  const CallCodec& Codec() const { return codec_; }
  MemoHandle* MemoFile() { return memo_.get(); }

 private:
  // The steps a store fails at on the memo file and on the table.
  struct StoreSteps {
    StoreStep memo;
    StoreStep table;
  };
  DbStatus OpenTableFile();
  DbStatus OpenMemo();
  // Runs `read`, in network mode under the lock of the file it reads, as every load
  // does: the failure of the lock, the read or the header lock's release, or none;
  // `read_step` names a failed read.
  enum class LoadLock { kHeader, kMemo };
  std::optional<StepFailure> ReadLocked(LoadLock lock, StoreStep read_step, const std::function<DbStatus()>& read);
  // The same on the table, opened again first when a failure left it closed.
  std::optional<StepFailure> ReadUnderHeaderLock(const std::function<DbStatus()>& read);
  // A call whose bytes and state were just read, with the header's count then: a live
  // one is read, with its values and count.
  void DecodeRead(int32_t record_count, LoadedCall& call) const;
  // What every store does first: the entry's values into `record`, both files open,
  // and in network mode the headers refreshed.
  std::optional<StepFailure> Prepare(const CallEntry& entry, StoreSteps steps, RecordBuffer& record);
  // Both files open, else the failure of the step that needs them.
  std::optional<StepFailure> CheckOpen(StoreStep memo_step, StoreStep table_step) const;
  // A file that a failed reopen or refresh left closed is opened again first, so that
  // one failure does not end this station's stores for the rest of the run.
  void ReopenClosedFiles();
  // Both files opened again by their paths when either is no longer the file its path
  // names (a pack renamed a new pair in place, unseen where the locks stay on each
  // machine): a store never writes into files renamed away.
  void ReopenReplacedFiles();
  // What every store asks first: the gate (it may wait), then both files, the ones at
  // their paths, open where they can be.
  std::optional<StepFailure> PassGateAndReopen();
  void Reopen();
  // Closes both files, which drops any lock the platform could not let go of; the next
  // operation opens them again.
  void DropFiles();
  // What the part of a store under the locks did.
  struct LockedWrite {
    StepFailure failure;
    bool refused = false;
    int32_t rec_no = 0;
    std::optional<WrittenRecord> written;  // the record is on file
  };
  LockedWrite AppendLocked(const CallEntry& entry, RecordBuffer& record);
  LockedWrite RewriteLocked(const CallEntry& entry, RecordBuffer& record);
  // The re-read of a record against the bytes it had: a failure or a refusal, or none.
  std::optional<LockedWrite> Unchanged(int32_t rec_no, const RecordBuffer& loaded);
  // Whether the stored memo already holds the entry's text (then no memo is written).
  DbStatus CompareStoredMemo(const CallEntry& entry, bool& unchanged);
  // The memo appended at NextBlock, not yet flushed: under both locks.
  DbStatus AppendMemoText(const MemoBuffer& entry_memo, std::string& block_text);
  // Record rec_no's image (`record` over `before`) written into block 0 where the write
  // could tear, and the memo file flushed with it and with the memo appended
  // (`memo_appended`): before the record is written.
  DbStatus KeepRecordImage(int32_t rec_no, std::span<const uint8_t> before, const RecordBuffer& record,
                           bool memo_appended);
  // A memo append refused for a NextBlock that cannot be right fails at its own step,
  // with the damage found, which DamageFound keeps.
  void NameMemoDamage(StepFailure& failure);
  // A record torn by a power cut written whole from its image, at open.
  void RepairTornRecordAtOpen();
  // The locked part run and the table flushed, the locks let go of, and the store
  // finished: reopened after success, the files dropped when a lock could not be let
  // go of. In network mode the header lock is taken first, and the memo-file lock
  // before it when `memo_lock`; a lock that cannot be taken fails the store at
  // `steps.memo` (`steps.table` without the memo lock). From then on the ending
  // signals wait until the writes, the flush and the release are done.
  StoreOutcome WriteUnderLocks(StoreSteps steps, bool memo_lock, const std::function<LockedWrite()>& locked);

  CallFiles files_;
  const platform::FileEnv* env_;
  std::string failed_path_;
  std::unique_ptr<TableHandle> table_;
  std::unique_ptr<MemoHandle> memo_;
  CallCodec codec_;
  LockPatience patience_;
  std::vector<NextBlockDamage> damage_found_;
  StoreGate gate_;
};
