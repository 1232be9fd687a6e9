#pragma once
// The call table and its memo file as the pair every store operation works on: the two
// handles, the codec of the table open now, and the path of a file that would not open.
// The pair opens (putting right a record a power cut tore), closes, opens again what a
// failure left closed or a pack replaced, and drops both. Every lock wait goes as the
// `patience` handed in says.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "calls/call_codec.h"
#include "calls/store_outcome.h"
#include "engine/lock_wait.h"
#include "engine/memo_file.h"
#include "engine/table.h"
#include "platform/files.h"

struct CallFiles {
  std::string table_path = "D3.DBF";
  std::string memo_path = "D3.DBT";
  bool network = false;  // shared with other stations: lock and refresh
  // The packer's repair: a table whose header counts more records than it holds opens
  // with the records present.
  bool take_records_present = false;
  // A reader that never writes: both files opened for reading only (a share without
  // write permission), under shared locks, and a torn record left as it is.
  bool read_only = false;
};

class CallFilePair {
 public:
  // Every file operation goes by `env` (none: the process's default); it must outlive
  // the pair.
  CallFilePair(CallFiles files, const platform::FileEnv* env) : files_(std::move(files)), env_(env) {}

  const CallFiles& Files() const { return files_; }
  const platform::FileEnv* Env() const { return env_; }

  // Opens the table, then the memo file, both shared between stations, and puts right
  // a torn record. The first failure's status (FailedPath() names the file); a table
  // opened before the memo file failed stays open.
  DbStatus Open(const LockPatience& patience);
  const std::string& FailedPath() const { return failed_path_; }
  // Closes the memo file and the table, each still open; the table's failure when
  // both fail.
  DbStatus Close();

  // Both files open, else the failure of the step that needs them.
  std::optional<StepFailure> CheckOpen(StoreStep memo_step, StoreStep table_step) const;
  // A file that a failed reopen or refresh left closed is opened again, so that one
  // failure does not end this station's stores for the rest of the run.
  void ReopenClosed(const LockPatience& patience);
  // Both files opened again by their paths when either is no longer the file its path
  // names (a pack renamed a new pair in place, unseen where the locks stay on each
  // machine): a store never writes into files renamed away.
  void ReopenReplaced(const LockPatience& patience);
  // Closes both files, which drops any lock the platform could not let go of; the next
  // operation opens them again.
  void Drop();

  // None while the file is not open.
  TableHandle* Table() { return table_.get(); }
  const TableHandle* Table() const { return table_.get(); }
  MemoHandle* Memo() { return memo_.get(); }
  // Where each field lies in a record of the table open now.
  const CallCodec& Codec() const { return codec_; }

 private:
  DbStatus OpenTableFile(const LockPatience& patience);
  DbStatus OpenMemo();
  // A record torn by a power cut written whole from its image, at open.
  void RepairTornRecordAtOpen(const LockPatience& patience);

  CallFiles files_;
  const platform::FileEnv* env_;
  std::string failed_path_;
  std::unique_ptr<TableHandle> table_;
  std::unique_ptr<MemoHandle> memo_;
  CallCodec codec_;
};
