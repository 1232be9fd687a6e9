#pragma once
// The record store: moves calls between CallRecords and the 445-byte table records,
// loads the record and memo that find and browse point at, appends new calls and
// re-saves revised ones, refusing to overwrite a record another station changed.
// In network mode it takes the region locks and refreshes the headers. Every
// operation works on the state below and reports failure in the error box.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "callog/store/call_record.h"
#include "callog/store/screen_routines.h"
#include "callog/store/store_context.h"
#include "engine/field_directory.h"
#include "engine/field_values.h"
#include "engine/memo_file.h"
#include "engine/memo_text.h"
#include "engine/records.h"
#include "engine/table.h"

class RecordStore {
 public:
  RecordStore(StoreContext& ctx, ScreenRoutines& screen) : ctx_(ctx), screen_(screen) {}

  // Opens DbfPath and DbtPath in mode 1. On failure shows "Problem Opening DBF's"
  // and returns false (the program then ends with a failure status).
  bool OpenCallFiles();
  void CloseCallFiles();
  void PutCallValues();
  void GetCallValues();
  void LoadCall();
  void LoadMemo();
  void RefreshTable();
  void RegetCall();
  void AppendCall();
  void ResaveCall();

  std::unique_ptr<TableHandle> CallTable;
  std::unique_ptr<MemoHandle> CallMemoFile;

  CallRecord StoreRecord;   // the call exchanged with the table
  CallRecord FormRecord;    // the call on the form
  CallRecord ParkedRecord;  // the form kept while an entry is parked
  RecordBuffer LoadedBuffer;   // record CurrentRecNo exactly as LoadCall read it
  RecordBuffer WorkBuffer;     // built by PutCallValues, read by GetCallValues
  RecordBuffer RecheckBuffer;  // record CurrentRecNo as RegetCall read it again
  int16_t RecordState = 0;     // 0 live, 1 deleted, -1 neither
  bool RecordUnchanged = false;
  bool MemoGrew = false;
  // True when the last store raised an error box (record entry then shows no confirmation).
  bool StoreFailed = false;

 private:
  struct HeldLocks {
    bool memo = false;
    bool header = false;
  };
  // A handle is none only after a reopen that failed; such an operation fails at once
  // with 506 / 519 and the message of the step it could not run.
  bool TableOpenOrReport(std::string_view message);
  bool MemoOpenOrReport(std::string_view message);
  // Memo-file lock first, then the table-header lock (LockWait); the first failure's status.
  DbStatus TakeBothLocks(HeldLocks& held);
  // Memo lock first (its answer ignored), then the header lock, whose answer is returned.
  DbStatus ReleaseBothLocks(HeldLocks& held);
  bool RefreshHeaders();  // RefreshTable, answering whether it succeeded
  DbStatus PutMemoReference();  // FormRecord's memo block into StoreRecord and WorkBuffer
  void ShowCounters();
  // After a successful store: flush both files, then close and reopen them. A failed
  // flush is a failed store (its box shown, false); a failed reopen is only left in
  // LastDbStatus.
  bool SecureAndReopen(std::string_view memo_message, std::string_view table_message);

  // Where each call field lies in the records of the open table. GetCallValues runs for
  // every record find examines, so the fields are looked up by name once per opened
  // table rather than twenty times a record; every record of a table has one layout.
  struct FieldPlace {
    DbStatus status = 0;  // of the lookup: 515 when the table lacks the field
    uint16_t offset = 0;
    uint8_t length = 0;
  };
  void FindFieldPlaces();
  std::array<FieldPlace, kCallFieldCount> field_places_{};
  bool field_places_found_ = false;  // cleared whenever CallTable is opened

  bool put_failed_ = false;  // the last PutCallValues failed: the store that follows does not run
  StoreContext& ctx_;
  ScreenRoutines& screen_;
};
