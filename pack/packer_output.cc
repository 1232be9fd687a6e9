// What d3pack writes: standard output on the screen (at the cursor) and, without a
// terminal, the same texts as plain lines; the error box on both.
#include <ostream>
#include <string>

#include "toolkit/right_aligned.h"
#include "engine/status.h"
#include "pack/memo_packer.h"
#include "pack/pack_texts.h"
#include "pack/shell_report.h"

namespace {
constexpr size_t kErrorCodeWidth = 20;  // the box's code line is cut to this
}  // namespace

void MemoPacker::WriteLine(std::string_view text) {
  tk_.screen.WriteLine(text);
  if (plain_lines_ == nullptr) return;
  *plain_lines_ << text << '\n' << std::flush;
  plain_mid_line_ = false;
}

void MemoPacker::WriteText(std::string_view text) {
  tk_.screen.Write(text);
  if (plain_lines_ == nullptr) return;
  *plain_lines_ << text;
  plain_mid_line_ = true;
}

void MemoPacker::ErrorBox(std::string_view text) {
  WriteProgress();  // the progress up to the failure comes before the box
  screen_.ErrorBox(LastDbStatus, text);
  EchoBox(text);
}

void MemoPacker::EchoBox(std::string_view text) {
  NoteFailure();
  if (plain_lines_ == nullptr) return;
  // A box in the middle of the dots starts on a line of its own.
  if (plain_mid_line_) *plain_lines_ << '\n';
  const std::string code = " Error #" + RightAligned(LastDbStatus, 3) + ".";
  *plain_lines_ << kErrorBoxTitle << '\n' << code.substr(0, kErrorCodeWidth) << '\n' << text << '\n' << std::flush;
  plain_mid_line_ = false;
}

bool MemoPacker::Fail() {
  ErrorBox(failure_text_);
  return false;
}

void MemoPacker::NoteFailure() {
  // The first failure is the cause; a box after it (the close, the recovery) follows from it.
  if (!failure_line_.empty()) return;
  const bool memo_status = LastDbStatus == kDamagedMemo || LastDbStatus == kMemoNotOpen;
  const FailureCause cause = CauseOf(LastDbStatus, PathOf(memo_status ? kMemoName : kTableName));
  failure_line_ = ShellLine(cause.file + ": " + cause.reason);
}

std::vector<std::string> MemoPacker::ErrorLines() const {
  std::vector<std::string> lines = repair_lines_;
  for (const std::string* line : {&not_kept_line_, &failure_line_}) {
    if (!line->empty()) lines.push_back(*line);
  }
  return lines;
}
