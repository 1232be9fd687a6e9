// The close-out and the commit: the new pair takes the place of the old one by
// renames alone. D3.DBT is missing from the first rename to the last, so a station
// (or the next start) never finds D3.DBF beside a memo file of the other pair.
#include "callog/store/call_files_screen.h"
#include "engine/status.h"
#include "pack/memo_packer.h"
#include "pack/pack_texts.h"

bool MemoPacker::CloseOut() {
  // The old pair was only read; closing it writes nothing.
  LastDbStatus = CloseCallFilesShown(store_, screen_);
  if (LastDbStatus == kOk) return true;
  EchoBox(kCloseProblem);
  return false;
}

bool MemoPacker::CommitNewFiles() {
  FailureText = kCloseOutTrouble;
  // The directory is flushed after each rename, so that no rename reaches the disk
  // before the one it follows.
  const bool committed = Rename(kMemoName, kBackupName) && FlushDirectory() &&
                         Rename(kNewTableName, kTableName) && FlushDirectory() &&
                         Rename(kNewMemoName, kMemoName) && FlushDirectory() &&
                         Delete(kBackupName);
  if (committed) return true;
  Fail();
  // Put a usable pair back at once, as the next start would: the old one while
  // D3.DBF is the old table, the new one once it is the new table.
  (void)RecoverInterruptedPack();
  return false;
}
