#pragma once
// The one screen of d3pack and its plain lines: standard output on the screen (at the
// cursor) and, without a terminal, the same texts as plain lines; the title, the
// progress, the error boxes with the words of the step that failed, the way a
// recovery went, the success. It keeps the shell line of the first failure.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "pack/pack_progress.h"
#include "pack/pack_step.h"
#include "pack/recovery.h"
#include "screen/colour_scheme.h"
#include "screen/screen_routines.h"
#include "toolkit/toolkit.h"

class PackScreen final : public PackProgress {
 public:
  // Without a terminal, `plain_lines` takes the plain lines; on a terminal it is null.
  PackScreen(Toolkit& toolkit, std::ostream* plain_lines);

  ScreenRoutines& Routines() { return routines_; }

  void ShowTitle();
  // The start-up memory test's lines; someone at a terminal presses a key first.
  void ShowNoMemory();
  void ClearOpenNote();  // once the call files are open
  // The error box of `outcome`'s step (or only its plain lines, where the store's open
  // or close drew it), the progress up to the failure before it.
  void ShowFailure(const PackOutcome& outcome);
  void ShowRecovery(Recovery::Way way);
  void ShowSuccess();
  void Finish();  // the cursor as a line, the screen presented

  // The shell line of the first failure; empty when none failed.
  const std::string& FailureLine() const { return failure_line_; }
  // The way the last recovery went as a shell line; empty when none was needed.
  const std::string& RecoveryLine() const { return recovery_line_; }

  void Begin() override;
  void LiveRecord(int32_t total, int32_t rec_no) override;
  void RecordExamined() override;
  void End() override;

 private:
  void WriteLine(std::string_view text);
  void WriteText(std::string_view text);
  // The plain lines of an error box already on the screen.
  void EchoBox(DbStatus status, std::string_view text);
  void NoteFailure(std::string line);

  Toolkit& tk_;
  std::ostream* plain_lines_;
  bool plain_mid_line_ = false;  // the dots have started a line that has not ended
  ColourScheme scheme_;
  ScreenRoutines routines_;
  std::string progress_dots_;  // not yet written
  size_t counters_at_ = 0;     // the dots before the counters of progress_record_
  int32_t progress_total_ = 0;
  int32_t progress_record_ = 0;  // the batch's last live record; 0: none
  std::string failure_line_;
  std::string recovery_line_;
};
