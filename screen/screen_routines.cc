#include "screen/screen_routines.h"

#include <optional>
#include <string>

#include "toolkit/covered_area.h"
#include "toolkit/right_aligned.h"
#include "engine/status.h"

namespace {
constexpr int kScreenWidth = 80;
constexpr int kMessageRow = 6;
constexpr int kMessageColumn = 13;
constexpr int kLowerSeparatorRow = 22;
constexpr int kMessageLineRow = 23;
// The top border's stretches of line either side of the title (columns 29-52), where
// the counters go: one from its left end, the other to its right end.
constexpr int kLeftStretchStart = 3;
constexpr int kLeftStretchEnd = 28;
constexpr int kRightStretchStart = 53;
constexpr int kRightStretchEnd = 78;
constexpr int kCounterWidth = 4;
// The error box: its title on row 13 and its text on row 17, both from column 21.
constexpr int kBoxLeft = 21;
constexpr int kBoxTop = 13;
constexpr int kBoxBottom = 17;

// ╞, 78 ═, ╡ in code page 437: joins the single vertical border.
const std::string kLowerSeparator = "\xC6" + std::string(78, '\xCD') + "\xB5";

std::string CutTo(std::string_view text, size_t width) { return std::string(text.substr(0, width)); }
}  // namespace

void ScreenRoutines::ClearMessageRow() {
  Screen& screen = tk_.screen;
  screen.WriteAt(kLowerSeparator, kLowerSeparatorRow, 1, scheme_.normal_attr);
  screen.WriteAt(std::string(76, ' '), kMessageLineRow, 3, scheme_.normal_attr);
}

void ScreenRoutines::ClearBody() {
  Screen& screen = tk_.screen;
  for (int row = 3; row <= 9; ++row) screen.WriteAt(kBlankLine, row, 2, scheme_.normal_attr);
  for (int row = 11; row <= 22; ++row) screen.WriteAt(kBlankLine, row, 2, scheme_.normal_attr);
  ClearMessageRow();  // puts row 22's separator back
}

void ScreenRoutines::ShowMessage(std::string_view text) {
  const std::string message = CutTo(text, kScreenWidth);
  tk_.screen.Cursor().Off();
  ClearBody();
  tk_.screen.WriteAt(message, kMessageRow, kMessageColumn, scheme_.high_attr);
}

void ScreenRoutines::ShowReturning(std::string_view text) {
  ShowMessage(std::string(text) + ". returning...");
  tk_.sound.Pause(1000);
}

void ScreenRoutines::ShowToggledOff(std::string_view text) {
  const std::string message = CutTo(text, kScreenWidth);
  tk_.screen.Cursor().Off();
  ClearBody();
  tk_.screen.WriteAt(message + ". TIMER IS NOW TOGGLED OFF! ", kMessageRow, kMessageColumn, scheme_.high_attr);
  tk_.sound.Pause(2000);
}

void ScreenRoutines::ErrorBox(DbStatus status, std::string_view text) {
  Screen& screen = tk_.screen;
  // The box is shown for its three seconds and then gives back the cells it covered.
  std::optional<CoveredArea> covered;
  if (!boxes_stay_) covered.emplace(screen, kBoxLeft, kBoxTop, kScreenWidth, kBoxBottom);
  screen.WriteAt(" ERROR WITH DBF FILES ", kBoxTop, kBoxLeft, scheme_.box_attr);
  screen.Console().Beep();
  // A refusal (another station changed the call) is no error of the files: no number.
  if (status != kOk) {
    const std::string code = " Error #" + RightAligned(status, 3) + ".";
    screen.WriteAt(CutTo(code, 20), 15, 27, scheme_.box_attr);
  }
  screen.WriteAt(text, kBoxBottom, kBoxLeft, scheme_.box_attr);
  tk_.sound.Pause(3000);
}

void ScreenRoutines::ShowRecordCounters(int32_t total, int32_t read, char fill) {
  Screen& screen = tk_.screen;
  const int column = screen.Cursor().Column();
  const int row = screen.Cursor().Row();
  // Each counter with the fill making up the rest of its stretch: one write a stretch.
  constexpr size_t kStretch = kLeftStretchEnd - kLeftStretchStart + 1;
  static_assert(kRightStretchEnd - kRightStretchStart + 1 == kStretch);
  std::string total_counter = "TotalRec#" + RightAligned(total, kCounterWidth);
  if (total_counter.size() < kStretch) total_counter.append(kStretch - total_counter.size(), fill);
  std::string read_counter = "ReadRec#" + RightAligned(read, kCounterWidth);
  if (read_counter.size() < kStretch) read_counter.insert(0, kStretch - read_counter.size(), fill);
  screen.Cursor().MoveTo(kLeftStretchStart, 1);
  screen.Write(total_counter);
  screen.Cursor().MoveTo(kRightStretchEnd + 1 - static_cast<int>(read_counter.size()), 1);
  screen.Write(read_counter);
  screen.Cursor().MoveTo(column, row);
}

void ScreenRoutines::BumpTone() {
  tk_.sound.PlayTone(45);
  tk_.sound.Pause(45);
  tk_.sound.StopTone();
}

void ScreenRoutines::SweepTone() {
  for (int hertz = 50; hertz < 700; hertz += 40) {  // 50, 90, ... 690: seventeen tones
    tk_.sound.PlayTone(hertz);
    tk_.sound.Pause(50);
    tk_.sound.StopTone();
  }
}
