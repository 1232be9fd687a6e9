// Recovery at start, before anything else. The commit renames D3.DBT to D3.BAK,
// Temp.DBF to D3.DBF and Temp.DBT to D3.DBT, in that order. So whenever D3.DBT is
// there it belongs to D3.DBF, and anything beside that pair is a leftover. When
// D3.DBT is missing and D3.BAK is there, a commit was cut short: Temp.DBF still
// there means D3.DBF is the old table (roll back), Temp.DBF gone means it is the new
// one (roll forward).
#include "engine/status.h"
#include "pack/memo_packer.h"
#include "pack/pack_texts.h"

bool MemoPacker::RecoverInterruptedPack() {
  FailureText = kRecoveryTrouble;
  const Presence memo = PresenceOf(kMemoName);
  if (memo == Presence::kUnknown) return Fail();
  if (memo == Presence::kPresent) return DeleteLeftovers();

  const Presence backup = PresenceOf(kBackupName);
  if (backup == Presence::kUnknown) return Fail();
  // No memo file and nothing to recover it from: the open will say so.
  if (backup == Presence::kMissing) return true;

  const Presence new_table = PresenceOf(kNewTableName);
  if (new_table == Presence::kUnknown) return Fail();
  return new_table == Presence::kPresent ? RollBack() : RollForward();
}

bool MemoPacker::RollBack() {
  if (!Rename(kBackupName, kMemoName) || !FlushDirectory()) return Fail();
  WriteLine(kRolledBackLine);
  if (!DeleteIfPresent(kNewTableName) || !DeleteIfPresent(kNewMemoName)) return Fail();
  return true;
}

bool MemoPacker::RollForward() {
  // Without Temp.DBT the new table has no memo file to go with: touch nothing.
  if (PresenceOf(kNewMemoName) != Presence::kPresent) return Fail();
  if (!Rename(kNewMemoName, kMemoName) || !FlushDirectory()) return Fail();
  WriteLine(kRolledForwardLine);
  if (!Delete(kBackupName)) return Fail();
  return true;
}

bool MemoPacker::DeleteLeftovers() {
  for (std::string_view name : {kNewMemoName, kNewTableName, kBackupName}) {
    if (!DeleteIfPresent(name)) return Fail();
  }
  return true;
}
