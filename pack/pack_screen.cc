#include "pack/pack_screen.h"

#include <chrono>
#include <ostream>

#include "calls/lock_refusal.h"
#include "pack/pack_texts.h"
#include "pack/shell_report.h"
#include "screen/step_boxes.h"
#include "toolkit/right_aligned.h"

namespace {
constexpr int kTitleRow = 8;
constexpr int kNoteRow = 5;  // where OpenCallFiles showed its note
constexpr int kNoteColumn = 24;
constexpr int kNoteWidth = 31;
constexpr std::chrono::milliseconds kKeyPoll{100};
constexpr size_t kErrorCodeWidth = 20;  // the box's code line is cut to this
// Records whose progress goes out in one write: a few writes a second on a terminal.
constexpr size_t kProgressBatch = 1024;

// The words of each step's box; the store's open and close draw their own box, which
// only goes to the plain lines here.
struct StepBox {
  PackStep step;
  std::string_view text;
  bool drawn_by_store = false;
};
constexpr StepBox kStepBoxes[] = {
    {PackStep::kOpen, kOpenProblem, true},         {PackStep::kLockTest, kLocksDoNotWork},
    {PackStep::kStationsBeating, kStationBeating}, {PackStep::kStationsSince, kStationBeating},
    {PackStep::kStationLockHeld, kInUseByStation}, {PackStep::kStationLock, kOpenProblem},
    {PackStep::kRecovery, kRecoveryTrouble},       {PackStep::kCallFields, kValuesGetProblem},
    {PackStep::kMemoCopy, kMemoCopyTrouble},       {PackStep::kNewMemo, kNewMemoTrouble},
    {PackStep::kNewTable, kNewTableTrouble},       {PackStep::kRecordRead, kRecordReadProblem},
    {PackStep::kRecordPut, kRecordPutTrouble},     {PackStep::kNewMemoClose, kCloseOutTrouble},
    {PackStep::kCommit, kCloseOutTrouble},         {PackStep::kCloseOld, kCloseProblem, true},
    {PackStep::kClose, kCloseProblem, true},
};

const StepBox& BoxOf(PackStep step) {
  for (const StepBox& box : kStepBoxes) {
    if (box.step == step) return box;
  }
  return kStepBoxes[0];
}
}  // namespace

PackScreen::PackScreen(Toolkit& toolkit, std::ostream* plain_lines)
    : tk_(toolkit), plain_lines_(plain_lines), routines_(toolkit, scheme_) {
  routines_.LeaveBoxesShown();  // the pack's last screen, its box included, stays on the terminal
}

void PackScreen::ShowTitle() {
  tk_.screen.ClearWindow();
  scheme_ = ColourSchemeFor(tk_.screen.VideoMode());
  tk_.screen.Cursor().MoveTo(1, kTitleRow);
  WriteLine(kTitle);
}

void PackScreen::ShowNoMemory() {
  NoteFailure(ShellLine(kNoMemoryLine));
  WriteLine(kBellLine);
  WriteLine(kNoMemoryLine);
  WriteLine(kBellLine);
  WriteLine(kPressKeyLine);
  // Someone at a terminal reads it first; the key stays for whoever reads next.
  // Without a terminal no key will come.
  if (plain_lines_ == nullptr) {
    while (!tk_.keyboard.KeyReady()) tk_.keyboard.Idle(kKeyPoll);
  }
}

void PackScreen::ClearOpenNote() {
  tk_.screen.WriteAt(std::string(kNoteWidth, ' '), kNoteRow, kNoteColumn, scheme_.normal_attr);
  tk_.screen.Cursor().Off();
}

void PackScreen::ShowFailure(const PackOutcome& outcome) {
  const StepBox& box = BoxOf(outcome.step);
  if (!box.drawn_by_store) {
    End();  // the progress up to the failure comes before the box
    routines_.ErrorBox(outcome.status, box.text);
  }
  EchoBox(outcome.status, box.text);
  NoteFailure(ShellLine(outcome.file.empty() ? outcome.reason : outcome.file + ": " + outcome.reason));
}

void PackScreen::ShowRecovery(Recovery::Way way) {
  const std::string_view line = way == Recovery::Way::kRolledBack      ? kRolledBackLine
                                : way == Recovery::Way::kRolledForward ? kRolledForwardLine
                                                                       : std::string_view();
  if (line.empty()) return;
  WriteLine(line);
  recovery_line_ = ShellLine(line);
}

void PackScreen::ShowSuccess() {
  WriteLine("");
  WriteLine(kSuccessLine);
}

void PackScreen::Finish() {
  tk_.screen.Cursor().Line();
  tk_.screen.Present();
}

void PackScreen::Begin() { WriteLine(kProgressLine); }

void PackScreen::LiveRecord(int32_t total, int32_t rec_no) {
  // As the record store's reader shows a live record it loads (no frame here).
  counters_at_ = progress_dots_.size();
  progress_total_ = total;
  progress_record_ = rec_no;
}

// The progress of the records examined since the last batch went out: the dots and the
// counters of the batch's last live record, written as the record-by-record writes
// would have left them (the dots before that record, its counters, the rest).
void PackScreen::RecordExamined() {
  progress_dots_ += kRecordDot;  // for every record examined, the ones left out too
  if (progress_dots_.size() < kProgressBatch) return;
  End();
  (void)tk_.keyboard.KeyReady();  // lets a terminal show the progress, a few times a second
}

void PackScreen::End() {
  const std::string_view dots = progress_dots_;
  if (counters_at_ > 0) WriteText(dots.substr(0, counters_at_));
  if (progress_record_ > 0) routines_.ShowRecordCounters(progress_total_, progress_record_, ' ');
  if (dots.size() > counters_at_) WriteText(dots.substr(counters_at_));
  progress_dots_.clear();
  counters_at_ = 0;
  progress_record_ = 0;
}

void PackScreen::WriteLine(std::string_view text) {
  tk_.screen.WriteLine(text);
  if (plain_lines_ == nullptr) return;
  *plain_lines_ << text << '\n' << std::flush;
  plain_mid_line_ = false;
}

void PackScreen::WriteText(std::string_view text) {
  tk_.screen.Write(text);
  if (plain_lines_ == nullptr) return;
  *plain_lines_ << text;
  plain_mid_line_ = true;
}

void PackScreen::EchoBox(DbStatus status, std::string_view text) {
  if (plain_lines_ == nullptr) return;
  // A box in the middle of the dots starts on a line of its own.
  if (plain_mid_line_) *plain_lines_ << '\n';
  const std::string code = " Error #" + RightAligned(status, 3) + ".";
  *plain_lines_ << kErrorBoxTitle << '\n' << code.substr(0, kErrorCodeWidth) << '\n' << text << '\n' << std::flush;
  plain_mid_line_ = false;
}

void PackScreen::NoteFailure(std::string line) {
  // The first failure is the cause; a box after it (the close, the recovery) follows from it.
  if (failure_line_.empty()) failure_line_ = std::move(line);
}
