// Opening and closing the call table and its memo file, and the close-and-reopen that
// follows every successful store.
#include "callog/store/record_store.h"

#include "engine/settings.h"
#include "engine/status.h"

namespace {
constexpr int kSharedOpenMode = 1;  // shared reading and writing between stations
}  // namespace

bool RecordStore::OpenCallFiles() {
  Settings.MaxMemoSize = kMemoBufferSize;
  ctx_.tk.screen.WriteAt(" Please Wait - Opening Files ", 5, 25, ctx_.BoxAttr);
  LastDbStatus = OpenTable(ctx_.DbfPath, kSharedOpenMode, CallTable);
  field_places_found_ = false;
  if (LastDbStatus == kOk) LastDbStatus = OpenMemoFile(ctx_.DbtPath, kSharedOpenMode, CallMemoFile);
  if (LastDbStatus != kOk) {
    // The caller ends the program; a table that opened before the memo file failed
    // is closed when the store goes.
    screen_.ErrorBox("Problem Opening DBF's");
    return false;
  }
  return true;
}

void RecordStore::CloseCallFiles() {
  ctx_.tk.screen.WriteAt("Please Wait - Closing Files", 5, 25, ctx_.NormalAttr);
  // Only files still open are closed: after a failed reopen, or in d3pack after its
  // close-out, a handle may already be none, and that is no failure to close.
  const DbStatus memo_status = CallMemoFile ? CloseMemoFile(CallMemoFile) : kOk;
  const DbStatus table_status = CallTable ? CloseTable(CallTable) : kOk;
  LastDbStatus = table_status != kOk ? table_status : memo_status;
  if (LastDbStatus != kOk) screen_.ErrorBox("Problem Closing DBF's.");
}

bool RecordStore::SecureAndReopen(std::string_view memo_message, std::string_view table_message) {
  // A store counts as done only once it is on stable storage.
  LastDbStatus = FlushMemoFile(*CallMemoFile);
  if (LastDbStatus != kOk) {
    screen_.ErrorBox(memo_message);
    return false;
  }
  LastDbStatus = FlushTable(*CallTable);
  if (LastDbStatus != kOk) {
    screen_.ErrorBox(table_message);
    return false;
  }
  // Closing and reopening makes what was written visible to the other stations. A
  // failure here is left in LastDbStatus without a message; the handle is then none
  // and later operations on it fail with 506 or 519 (see TableOpenOrReport).
  DbStatus status = CloseMemoFile(CallMemoFile);
  if (status == kOk) status = OpenMemoFile(ctx_.DbtPath, kSharedOpenMode, CallMemoFile);
  if (status == kOk) status = CloseTable(CallTable);
  if (status == kOk) status = OpenTable(ctx_.DbfPath, kSharedOpenMode, CallTable);
  field_places_found_ = false;
  LastDbStatus = status;
  return true;
}

bool RecordStore::TableOpenOrReport(std::string_view message) {
  if (CallTable) return true;
  LastDbStatus = kTableNotOpen;
  screen_.ErrorBox(message);
  return false;
}

bool RecordStore::MemoOpenOrReport(std::string_view message) {
  if (CallMemoFile) return true;
  LastDbStatus = kMemoNotOpen;
  screen_.ErrorBox(message);
  return false;
}
