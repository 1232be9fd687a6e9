/*
 * Turns a failed store step into the text of its error box, and next-block damage into a line of
 * its own. StepBoxText makes the whole choice: damage first, then the two full-file statuses, then
 * the table. ShowsBox and ShowStepFailure both ask it, so an empty text means no box in either.
 */
#include "screen/step_boxes.h"

#include <filesystem>
#include <iterator>

namespace {

struct StepBox {
  StoreStep step;
  std::string_view text;  // empty: no box
};

// In the order of StoreStep, every step once.
constexpr StepBox kStepBoxes[] = {
    {StoreStep::kNone, {}},
    {StoreStep::kPutValues, " Values Not Put into Buffer!"},
    {StoreStep::kAppendMemo, " Values Not Appended to DBT! "},
    {StoreStep::kAppendRecord, " Values Not Appended to DBF! "},
    {StoreStep::kRewriteMemo, " Values Not Re-Saved to DBT! "},
    {StoreStep::kRewriteRecord, " Values Not Re-Saved to DBF! "},
    {StoreStep::kRecordChanged, " Values Not Saved! Someone Changed Your Record! "},
    {StoreStep::kReReadRecord, " - Can`t Re-Get the Record! "},
    {StoreStep::kReadRecord, " - Can`t Get the Record!"},
    {StoreStep::kGetValues, " Values Not Got from Buffer!"},
    {StoreStep::kReadMemo, " - Can`t Get the Memo Field! "},
    {StoreStep::kRefresh, " - Can`t Refresh the Database! "},
    {StoreStep::kNextBlock, {}},  // says the damage found: NextBlockBox
    {StoreStep::kLockToRead, {}},
    {StoreStep::kReleaseToRead, {}},
    {StoreStep::kStoresStopped, kStationsDoNotShareLocks},
};

// StepBoxText indexes the table by the step's number, so a step added, left out or moved would
// show another step's text or read past the end; this stops the build instead. The size is
// compared first to keep the loop inside the table.
constexpr bool EveryStepInOrder() {
  if (std::size(kStepBoxes) != kStoreStepCount) return false;
  for (int i = 0; i < kStoreStepCount; ++i) {
    if (kStepBoxes[i].step != static_cast<StoreStep>(i)) return false;
  }
  return true;
}
static_assert(EveryStepInOrder(), "kStepBoxes holds every StoreStep once, in order");

// " D3.DBT: NextBlock 9000 past the end: d3pack repairs it ".
std::string NextBlockBox(const NextBlockDamage& damage) {
  // The folder is dropped because the box text starts in column 21, leaving 60 columns; the
  // example above already takes 56.
  const std::string name = std::filesystem::path(damage.memo_path).filename().string();
  const std::string_view where = damage.BelowFirstBlock() ? " below block 1" : " past the end";
  return " " + name + ": NextBlock " + std::to_string(damage.next_block) + std::string(where) + ": d3pack repairs it ";
}

}  // namespace

std::string NextBlockNote(const NextBlockDamage& damage) {
  const std::string_view where = damage.BelowFirstBlock() ? " below block 1" : " past the end of the file";
  return damage.memo_path + ": next free block " + std::to_string(damage.next_block) + std::string(where) + " (" +
         std::to_string(damage.blocks) + " blocks): d3pack repairs it";
}

std::string StepBoxText(const StepFailure& failure) {
  // Must come before the table, whose entry for this step is empty: the damage would show no box.
  if (failure.step == StoreStep::kNextBlock) return NextBlockBox(failure.damage);
  // Where the file format ends the files are sound: the box says so rather than the step.
  if (failure.status == kMemoFull) return " Not Stored: the memo file is full! ";
  // The status outranks the step: kAppendRecord with kTableFull gives this text, not the table's.
  if (failure.status == kTableFull) return " Not Stored: the table is full! ";
  return std::string(kStepBoxes[static_cast<int>(failure.step)].text);
}

bool ShowsBox(const StepFailure& failure) { return !StepBoxText(failure).empty(); }

void ShowStepFailure(ScreenRoutines& routines, const StepFailure& failure) {
  const std::string text = StepBoxText(failure);
  // ErrorBox beeps, draws its title and pauses even for an empty text, so the test belongs here.
  if (!text.empty()) routines.ErrorBox(failure.status, text);
}
