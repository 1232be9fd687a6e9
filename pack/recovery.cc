// Recovery at start, before anything else. The commit makes Temp.DBF and Temp.DBT
// durable, names and bytes, and then renames D3.DBT to D3.BAK, Temp.DBF to D3.DBF and
// Temp.DBT to D3.DBT, flushing the directory after each. Recovery does not trust the
// names alone (a file system may keep directory changes out of order): both new files
// carry the pack's stamp (pack_stamp.h), and a memo file is put beside D3.DBF only when
// D3.DBF is proven to be the table it was built with. Anything short of that proof is a
// roll back to the old pair.
//
//   D3.DBF is the new table when Temp.DBF is gone, it carries a pack stamp that D3.BAK
//   does not, and D3.DBT or Temp.DBT carries the same stamp.
//
//   D3.DBF new, D3.DBT its own                    -> keep it; delete D3.BAK, Temp.DBT
//   D3.DBF new, Temp.DBT its own                  -> roll forward: Temp.DBT to D3.DBT
//   D3.DBF not new, D3.DBT there, not a new file  -> keep it; delete the leftovers
//   D3.DBF not new, D3.DBT missing or the new
//     memo file, D3.BAK there                     -> roll back: D3.BAK to D3.DBT
//       (refused instead when D3.DBF carries a pack stamp no memo file here carries
//        and Temp.DBF is gone: it may be a packed table whose memo file is lost)
//   no D3.BAK, Temp.DBF or Temp.DBT               -> nothing to recover
//   anything else                                 -> refused, nothing touched
// A pair kept in place whose files carry two different pack stamps is refused too:
// D3.DBT then came from another pack than D3.DBF, whatever the names say.
// A name that cannot be looked up (no permission, an I/O error) refuses too.
#include "pack/recovery.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "engine/status.h"
#include "pack/pack_files.h"
#include "pack/pack_stamp.h"
#include "pack/pack_texts.h"

namespace {

// A file of the directory as recovery sees it: there or not, and its stamp.
struct Found {
  bool there = false;
  std::optional<PackStamp> stamp;
};

bool SameStamp(const Found& a, const Found& b) { return a.there && b.there && a.stamp && a.stamp == b.stamp; }

PackOutcome Failed(DbStatus status, const PackPaths& paths) { return StepFailed(PackStep::kRecovery, status, paths); }

// Nothing is renamed or deleted: the files stay as they are for someone to look at.
Recovery Refused(std::string_view why) {
  return {Recovery::Way::kNone,
          StepRefused(PackStep::kRecovery, kDamagedMemo, "", std::string(kRecoveryRefused) + std::string(why))};
}

PackOutcome DeleteLeftovers(const PackPaths& paths) {
  for (std::string_view name : {kNewMemoName, kNewTableName, kBackupName}) {
    const DbStatus status = DeleteIfPresent(paths, name);
    if (status != kOk) return Failed(status, paths);
  }
  return {};
}

Recovery KeepPairInPlace(const PackPaths& paths, const Found& table, const Found& memo) {
  // Two pack stamps that differ are two packs: a memo file put back from elsewhere.
  if (table.stamp && memo.stamp && !SameStamp(table, memo)) {
    return Refused("D3.DBT was built by another pack than D3.DBF");
  }
  return {Recovery::Way::kNone, DeleteLeftovers(paths)};
}

// `from` becomes D3.DBT, durably; then the names in `leftovers` go.
Recovery PutMemoInPlace(const PackPaths& paths, std::string_view from, Recovery::Way way,
                        std::initializer_list<std::string_view> leftovers) {
  DbStatus status = RenameIn(paths, from, kMemoName);
  if (status == kOk) status = FlushDirectoryOf(paths);
  if (status != kOk) return {Recovery::Way::kNone, Failed(status, paths)};
  for (std::string_view name : leftovers) {
    status = DeleteIfPresent(paths, name);
    if (status != kOk) return {way, Failed(status, paths)};
  }
  return {way, {}};
}

Recovery RollBack(const PackPaths& paths) {
  return PutMemoInPlace(paths, kBackupName, Recovery::Way::kRolledBack, {kNewTableName, kNewMemoName});
}

Recovery RollForward(const PackPaths& paths) {
  return PutMemoInPlace(paths, kNewMemoName, Recovery::Way::kRolledForward, {kBackupName});
}

}  // namespace

Recovery RecoverInterruptedPack(const PackPaths& paths) {
  Found table, memo, backup, new_table, new_memo;
  for (auto [name, found] :
       {std::pair{kTableName, &table}, std::pair{kMemoName, &memo}, std::pair{kBackupName, &backup},
        std::pair{kNewTableName, &new_table}, std::pair{kNewMemoName, &new_memo}}) {
    const FileLook look = LookFor(paths, name);
    if (look.presence == Presence::kUnknown) return {Recovery::Way::kNone, Failed(look.status, paths)};
    found->there = look.presence == Presence::kPresent;
  }
  const bool leftovers = backup.there || new_table.there || new_memo.there;
  // A file missing and nothing to recover it from: the open will say so.
  if (!leftovers && !(table.there && memo.there)) return {};
  if (!table.there) return Refused("D3.DBF is missing");

  table.stamp = TableStampOf(paths.Of(kTableName), paths.Env());
  for (auto [name, found] :
       {std::pair{kMemoName, &memo}, std::pair{kBackupName, &backup}, std::pair{kNewMemoName, &new_memo}}) {
    if (found->there) found->stamp = MemoStampOf(paths.Of(name), paths.Env());
  }
  if (new_table.there) new_table.stamp = TableStampOf(paths.Of(kNewTableName), paths.Env());

  const bool table_is_new =
      !new_table.there && !SameStamp(table, backup) && (SameStamp(table, memo) || SameStamp(table, new_memo));
  if (table_is_new) return SameStamp(table, memo) ? KeepPairInPlace(paths, table, memo) : RollForward(paths);
  // D3.DBT is the new memo file beside the old table when it carries the stamp of a
  // Temp file and not that of D3.DBF.
  const bool memo_is_new = !SameStamp(memo, table) && (SameStamp(memo, new_table) || SameStamp(memo, new_memo));
  if (memo.there && !memo_is_new) return KeepPairInPlace(paths, table, memo);
  if (!backup.there) {
    return Refused(memo.there ? "D3.DBT was built with the packed table, not with D3.DBF, and D3.BAK is missing"
                              : "D3.DBT and D3.BAK are missing");
  }
  if (!new_table.there && table.stamp && !SameStamp(table, backup)) {
    return Refused("D3.DBF is a packed table and no memo file here was built with it");
  }
  return RollBack(paths);
}
