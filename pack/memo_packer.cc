// The start and end of d3pack, and the pass that holds the steps together.
#include "pack/memo_packer.h"

#include "calls/memo_buffer.h"
#include "engine/status.h"
#include "pack/build_phase.h"
#include "pack/commit_phase.h"
#include "pack/pack_texts.h"
#include "pack/recovery.h"
#include "pack/shell_report.h"
#include "pack/station_checks.h"
#include "platform/heap.h"
#include "platform/signals.h"
#include "screen/call_files_screen.h"

MemoPacker::MemoPacker(Toolkit& toolkit, std::string directory, std::ostream* plain_lines, const platform::FileEnv& env)
    : paths_(std::move(directory), env),
      screen_(toolkit, plain_lines),
      // The pack repairs a table whose header counts more records than it holds.
      store_(CallFiles{paths_.Of(kTableName), paths_.Of(kMemoName), false, true}, paths_.Env()),
      station_lock_(paths_.Env()),
      new_table_lock_(paths_.Env()) {}

bool MemoPacker::Run() {
  if (!EnoughMemory()) return false;
  screen_.ShowTitle();

  std::vector<uint8_t> stations_seen;  // D3.STN as the first look last read it
  const bool packed = Passed(CheckLocks(store_)) && Passed(NoStationBeating(paths_, stations_seen)) &&
                      Passed(TakeStationLock(paths_, station_lock_)) && Recover() && PackMemos(stations_seen);

  if (store_.Table() || store_.MemoFile()) (void)Passed(CloseOldPair(PackStep::kClose));
  new_table_lock_.Release();
  station_lock_.Release();
  screen_.Finish();
  return packed;
}

std::vector<std::string> MemoPacker::ErrorLines() const {
  std::vector<std::string> lines = repair_lines_;
  for (const std::string* line : {&not_kept_line_, &screen_.FailureLine()}) {
    if (!line->empty()) lines.push_back(*line);
  }
  return lines;
}

bool MemoPacker::EnoughMemory() {
  if (platform::LargestFreeBlock() >= kMemoBufferSize) return true;
  screen_.ShowNoMemory();
  return false;
}

bool MemoPacker::Passed(const PackOutcome& outcome) {
  if (outcome.Ok()) return true;
  screen_.ShowFailure(outcome);
  return false;
}

bool MemoPacker::Recover() {
  const Recovery recovery = RecoverInterruptedPack(paths_);
  screen_.ShowRecovery(recovery.way);
  return Passed(recovery.outcome);
}

bool MemoPacker::PackMemos(std::span<const uint8_t> stations_seen) {
  if (!Passed(OpenOldPair())) return false;
  screen_.ClearOpenNote();

  PairBuilder builder(paths_, store_, screen_, new_table_lock_);
  BuildResult built = builder.Build();
  repair_lines_ = std::move(built.repairs);
  // The old pair was only read: after a failure up to here it is exactly as it was.
  if (!Passed(built.outcome) || !Passed(CloseOldPair(PackStep::kCloseOld)) ||
      !Passed(NoStationSince(paths_, stations_seen))) {
    builder.Abandon();
    return false;
  }
  if (!Commit()) return false;
  screen_.ShowSuccess();
  const BuiltPair& pair = built.pair;
  summary_line_ =
      PackSummary(pair.kept_records, pair.old_records - pair.kept_records, pair.old_memo_size, pair.new_memo_size);
  return true;
}

PackOutcome MemoPacker::OpenOldPair() {
  const DbStatus status = OpenCallFilesShown(store_, screen_.Routines());
  if (status != kOk) return StepFailed(PackStep::kOpen, status, paths_);
  return {};
}

PackOutcome MemoPacker::CloseOldPair(PackStep step) {
  // The old pair was only read; closing it writes nothing.
  const DbStatus status = CloseCallFilesShown(store_, screen_.Routines());
  if (status != kOk) return StepFailed(step, status, paths_);
  return {};
}

bool MemoPacker::Commit() {
  // An ending signal waits until the renames (or their undoing) are done.
  const platform::HoldSignals hold;
  const std::string not_kept = HandOnAttributes(paths_);
  if (!not_kept.empty()) not_kept_line_ = ShellLine(not_kept);
  if (Passed(RenameNewPairInPlace(paths_))) return true;
  // Put a usable pair back at once, as the next start would: the old one while
  // D3.DBF is the old table, the new one once it is the new table.
  (void)Recover();
  return false;
}
