// Reading the call that find and browse point at, its memo, and the re-read before a re-save.
#include "callog/store/record_store.h"

#include <span>
#include <string>

#include "callog/store/right_aligned.h"
#include "callog/store/store_busy.h"
#include "engine/locks.h"
#include "engine/status.h"
#include "toolkit/strings.h"

namespace {
constexpr std::string_view kRecordReadMessage = " - Can`t Get the Record!";
constexpr std::string_view kMemoReadMessage = " - Can`t Get the Memo Field! ";
constexpr std::string_view kReReadMessage = " - Can`t Re-Get the Record! ";
constexpr int kTotalColumn = 3;   // on row 1, the top border of the frame
constexpr int kReadColumn = 67;
}  // namespace

void RecordStore::LoadCall() {
  StoreBusyScope busy(ctx_.StoreBusy);
  if (!TableOpenOrReport(kRecordReadMessage)) {
    RecordState = -1;
    return;
  }
  if (ctx_.NetworkMode) {
    LastDbStatus = LockTableHeader(*CallTable, LockWait);
    if (LastDbStatus != kOk) return;  // no message; StoreRecord untouched
  }
  const DbStatus read_status = ReadRecord(*CallTable, ctx_.CurrentRecNo, LoadedBuffer, RecordState);
  LastDbStatus = read_status;
  if (ctx_.NetworkMode) {
    const DbStatus release_status = LockTableHeader(*CallTable, LockRelease);
    if (read_status == kOk) LastDbStatus = release_status;
  }
  if (read_status != kOk) screen_.ErrorBox(kRecordReadMessage);
  // A deleted record, or a byte that marks neither, is no call: nothing is shown.
  if (LastDbStatus != kOk || RecordState != 0) return;

  ShowCounters();
  WorkBuffer = LoadedBuffer;
  GetCallValues();
}

void RecordStore::ShowCounters() {
  // Written as standard output: at the cursor, in the current text attribute.
  Screen& screen = ctx_.tk.screen;
  const int column = screen.CursorColumn();
  const int row = screen.CursorRow();
  screen.MoveCursor(kTotalColumn, 1);
  screen.Write("TotalRec#" + RightAligned(CallTable->HeaderRecordCount(), 4));
  screen.MoveCursor(kReadColumn, 1);
  screen.Write("ReadRec#" + RightAligned(ctx_.CurrentRecNo, 4));
  screen.MoveCursor(column, row);
}

void RecordStore::LoadMemo() {
  StoreBusyScope busy(ctx_.StoreBusy);
  if (!MemoOpenOrReport(kMemoReadMessage)) return;
  if (ctx_.NetworkMode) {
    LastDbStatus = LockMemoFile(*CallMemoFile, LockWait);
    if (LastDbStatus != kOk) return;  // no message; MemoText untouched
  }
  // The reference is always that of the call on screen.
  LastDbStatus = ReadMemo(*CallMemoFile, std::span<uint8_t>(ctx_.MemoText), FormRecord[kMemoField]);
  if (ctx_.NetworkMode) (void)LockMemoFile(*CallMemoFile, LockRelease);
  if (LastDbStatus != kOk) screen_.ErrorBox(kMemoReadMessage);
}

void RecordStore::RegetCall() {
  StoreBusyScope busy(ctx_.StoreBusy);
  RecordUnchanged = false;
  if (!TableOpenOrReport(kReReadMessage)) return;
  LastDbStatus = ReadRecord(*CallTable, ctx_.CurrentRecNo, RecheckBuffer, RecordState);
  if (LastDbStatus != kOk) {
    screen_.ErrorBox(kReReadMessage);  // the record counts as changed
    return;
  }
  // Every byte counts: the deletion byte, every field and its trailing blanks.
  RecordUnchanged = RecordState == 0 && RecheckBuffer.size() == LoadedBuffer.size() &&
                    CompareBlocks(RecheckBuffer.data(), LoadedBuffer.data(), LoadedBuffer.size()) == 0;
}
