// The record report on paper: the call on screen, on the printer that stands in for
// LPT1. Which memo goes on paper follows the memo states of record entry: paper shows
// the memo of the call on screen as the operator sees it, never a stale buffer of
// another call.
//   - a call shown by find or browse (also while an entry is parked): its stored memo,
//     read afresh, then two empty lines;
//   - the call under entry whose memo has been in the editor: the editor's buffer, what
//     the operator typed, then a form feed and a line end;
//   - the call under entry whose memo has not been in the editor: a revision's stored
//     memo as it was read when the revision began (not read again, so that what the
//     entry will store does not change under it), or the empty memo of a new call;
//     then two empty lines.
#include <string>

#include "callog/call_log.h"
#include "callog/report_layout.h"

namespace {

enum class PrintedMemo { kStoredMemo, kEntryMemoText, kEditorBuffer, kEmptyMemo };

constexpr std::string_view kEditorEnding = "\f\r\n";     // form feed and a line end
constexpr std::string_view kMemoFileEnding = "\r\n\r\n";  // two empty lines

}  // namespace

void CallLog::PrintRecord() {
  if (!State.PrintEnabled) return;  // nothing shown or sounded
  Routines.SweepTone();
  if (Printer.Status() != platform::kPrinterReady) return;  // not ready: nothing printed, nothing said

  const bool call_under_entry = State.TimerMode && !State.EscapeMode && !State.FindMode && !State.BrowseMode;
  PrintedMemo memo = PrintedMemo::kStoredMemo;
  if (call_under_entry) {
    if (MemoEdited) {
      memo = PrintedMemo::kEditorBuffer;
    } else {
      memo = FreshMemo ? PrintedMemo::kEmptyMemo : PrintedMemo::kEntryMemoText;
    }
  }

  std::string report = ReportHead(Store.FormRecord, State.CurrentRecNo, ClosedFlag, PaperRule());
  switch (memo) {
    case PrintedMemo::kStoredMemo:
      Store.LoadMemo();  // reports its own errors; the report goes on with what MemoText holds
      AppendMemoLines(report, false);
      report += kMemoFileEnding;
      break;
    case PrintedMemo::kEntryMemoText:
      AppendMemoLines(report, false);
      report += kMemoFileEnding;
      break;
    case PrintedMemo::kEditorBuffer:
      AppendMemoLines(report, true);
      report += kEditorEnding;
      break;
    case PrintedMemo::kEmptyMemo:
      report += kReportLineEnd;  // an empty memo gives one empty line
      report += kMemoFileEnding;
      break;
  }
  Printer.Print(report);  // write errors on the printer are ignored
}

// Every memo line from the first, each taken with NextMemoLine (MemoText) or
// NextEditedMemoLine (the editor's buffer) and ended by CR LF; the unfinished last line
// too, so an empty memo gives one empty line.
void CallLog::AppendMemoLines(std::string& report, bool from_editor) {
  bool& ended = from_editor ? EditedMemoEnded : MemoTextEnded;
  if (from_editor) {
    EditedMemoCursor = 0;
  } else {
    MemoCursor = 0;
  }
  ended = false;
  do {
    MemoLine.clear();
    if (from_editor) {
      NextEditedMemoLine();
    } else {
      NextMemoLine();
    }
    report += MemoLine;
    report += kReportLineEnd;
  } while (!ended);
}
