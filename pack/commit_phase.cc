// The close-out and the commit: the new pair takes the place of the old one by
// renames alone. D3.DBT is missing from the first rename to the last, so a station
// (or the next start) never finds D3.DBF beside a memo file of the other pair; both new
// files carry the pack's stamp, so recovery can tell the pairs apart from the files.
#include "screen/call_files_screen.h"
#include "engine/status.h"
#include "pack/memo_packer.h"
#include "pack/kept_attributes.h"
#include "pack/pack_texts.h"
#include "platform/signals.h"
#include "pack/shell_report.h"

bool MemoPacker::CloseOut() {
  // The old pair was only read; closing it writes nothing.
  LastDbStatus = CloseCallFilesShown(store_, screen_);
  if (LastDbStatus == kOk) return true;
  EchoBox(kCloseProblem);
  return false;
}

bool MemoPacker::CommitNewFiles() {
  // An ending signal waits until the renames (or their undoing) are done.
  const platform::HoldSignals hold;
  HandOnAttributes();
  failure_text_ = kCloseOutTrouble;
  // The names of Temp.DBF and Temp.DBT are made durable before the first rename, and
  // the directory is flushed after each rename, so that no change of names reaches the
  // disk before the one it follows.
  const bool committed = FlushDirectory() && Rename(kMemoName, kBackupName) && FlushDirectory() &&
                         Rename(kNewTableName, kTableName) && FlushDirectory() && Rename(kNewMemoName, kMemoName) &&
                         FlushDirectory() && Delete(kBackupName);
  if (committed) return true;
  Fail();
  // Put a usable pair back at once, as the next start would: the old one while
  // D3.DBF is the old table, the new one once it is the new table.
  (void)RecoverInterruptedPack();
  return false;
}

void MemoPacker::HandOnAttributes() {
  // Set before the renames, so that no station ever finds a packed file it may not open.
  std::string not_kept;
  for (const auto& [name, new_name] : {std::pair{kTableName, kNewTableName}, std::pair{kMemoName, kNewMemoName}}) {
    const std::string what = KeepAttributes(PathOf(name), PathOf(new_name));
    if (what.empty()) continue;
    if (!not_kept.empty()) not_kept += "; ";
    not_kept += PathOf(name) + ": " + what;
  }
  if (!not_kept.empty()) not_kept_line_ = ShellLine(not_kept);
}
