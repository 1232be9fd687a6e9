// D3.DBT is missing from the first rename to the last, so a station (or the next start)
// never finds D3.DBF beside a memo file of the other pair; both new files carry the
// pack's stamp, so recovery can tell the pairs apart from the files.
#include "pack/commit_phase.h"

#include <utility>

#include "engine/status.h"
#include "pack/kept_attributes.h"
#include "pack/pack_files.h"
#include "pack/pack_texts.h"

std::string HandOnAttributes(const PackPaths& paths) {
  // Set before the renames, so that no station ever finds a packed file it may not open.
  std::string not_kept;
  for (const auto& [name, new_name] : {std::pair{kTableName, kNewTableName}, std::pair{kMemoName, kNewMemoName}}) {
    const std::string what = KeepAttributes(paths.Of(name), paths.Of(new_name), paths.Env());
    if (what.empty()) continue;
    if (!not_kept.empty()) not_kept += "; ";
    not_kept += paths.Of(name) + ": " + what;
  }
  return not_kept;
}

PackOutcome RenameNewPairInPlace(const PackPaths& paths) {
  // The names of Temp.DBF and Temp.DBT are made durable before the first rename, and
  // the directory is flushed after each rename, so that no change of names reaches the
  // disk before the one it follows.
  DbStatus status = FlushDirectoryOf(paths);
  for (const auto& [from, to] :
       {std::pair{kMemoName, kBackupName}, std::pair{kNewTableName, kTableName}, std::pair{kNewMemoName, kMemoName}}) {
    if (status == kOk) status = RenameIn(paths, from, to);
    if (status == kOk) status = FlushDirectoryOf(paths);
  }
  if (status == kOk) status = DeleteIn(paths, kBackupName);
  if (status != kOk) return StepFailed(PackStep::kCommit, status, paths);
  return {};
}
