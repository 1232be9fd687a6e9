#pragma once
// The build phase: Temp.DBF and Temp.DBT made beside the call files in one pass.
// D3.DBF and D3.DBT are only read here, so any failure leaves them exactly as they
// were; Abandon then removes the new files.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "calls/call_store.h"
#include "calls/station_lock.h"
#include "engine/memo_file.h"
#include "pack/memo_copier.h"
#include "pack/pack_paths.h"
#include "pack/pack_progress.h"
#include "pack/pack_step.h"
#include "pack/record_reader.h"
#include "pack/table_copy_writer.h"

// What the build found and made, for the summary.
struct BuiltPair {
  int32_t old_records = 0;  // D3.DBF's records, those past a short count too
  int32_t kept_records = 0;
  int64_t old_memo_size = 0;  // D3.DBT's bytes
  int64_t new_memo_size = 0;  // Temp.DBT's bytes once finished
};

struct BuildResult {
  PackOutcome outcome;
  BuiltPair pair;
  std::vector<std::string> repairs;  // the shell lines of the damage the pass mended, also after a failure
};

class PairBuilder {
 public:
  // `store` holds the old pair, open; `new_table_lock` is held on Temp.DBF from its
  // making on, so that the byte is still the packer's once Temp.DBF is D3.DBF.
  PairBuilder(const PackPaths& paths, CallStore& store, PackProgress& progress, StationLock& new_table_lock)
      : paths_(paths), store_(store), progress_(progress), new_table_lock_(new_table_lock) {}

  // Both new files written, stamped, flushed and closed.
  BuildResult Build();
  // Closes and removes what the build made; the old pair is exactly as it was.
  void Abandon();

 private:
  // MEMOFLD's place in a record, looked up once.
  struct MemoField {
    uint16_t offset = 0;
    uint8_t length = 0;
  };
  struct Pass {                  // what the pass over the records learns as it goes
    bool table_changed = false;  // a record left out or changed: the new table is not the old one
    std::vector<std::string>& repairs;
  };

  PackOutcome FindCallFields(MemoField& memo_field);
  PackOutcome StartNewFiles();
  PackOutcome CopyRecord(int32_t rec_no, const MemoField& memo_field, Pass& pass);
  PackOutcome CopyOwnMemo(int32_t rec_no, std::span<uint8_t> field, Pass& pass);
  // Notes bytes after the last record that are not the table's end (table_end.h).
  PackOutcome CheckTableEnd(int32_t old_records, Pass& pass);
  // The pack stamp into both new files, before they are flushed (pack_stamp.h).
  PackOutcome StampNewFiles(bool table_changed, int64_t old_memo_size);
  PackOutcome FinishNewFiles(int64_t& new_memo_size);
  PackOutcome Failed(PackStep step, DbStatus status) const { return StepFailed(step, status, paths_); }

  const PackPaths& paths_;
  CallStore& store_;
  PackProgress& progress_;
  StationLock& new_table_lock_;
  std::unique_ptr<MemoHandle> new_memo_file_;  // Temp.DBT while it is built, open mode 0
  RecordReader old_records_;                   // D3.DBF's records, in order
  MemoCopier memo_copier_;                     // D3.DBT's memos into Temp.DBT
  TableCopyWriter new_table_;                  // Temp.DBF while it is built
};
