/*
 * Builds the report of one call as a single string and sends it to the printer or into a text
 * file. Print and PrintStored meet in SendToPrinter, while OfferExport asks first and leaves the
 * writing to Export. TakeReportKey maps the keys of a screen to these actions. Results go to the
 * message row through Say, file errors to an error box. The head and the memo lines come from the
 * same layout functions for both, with a different rule between them.
 */
#include "callog/screens/report.h"

#include <span>
#include <string>

#include "callog/form/memo_lines.h"
#include "callog/screens/border_question.h"
#include "callog/screen_texts.h"
#include "callog/screens/export_file_name.h"
#include "callog/screens/report_layout.h"
#include "callog/screens/stored_call.h"
#include "platform/files.h"
#include "toolkit/covered_area.h"
#include "toolkit/line_editor.h"

namespace {

constexpr std::string_view kPaperEnding = "\f\r\n";  // form feed and a line end
constexpr std::string_view kExportQuestion = " Produce a text file from the current record?";
constexpr std::string_view kNotCreated = " Text File Not Created! ";
constexpr std::string_view kNotWritten = " Text File Not Written! ";
constexpr std::string_view kSentToPrinter = " Sent to the printer ";
constexpr std::string_view kPrinterNotReady = " Not printed: the printer is not ready ";
constexpr std::string_view kPrinterDropped = " Not printed whole: the printer did not take it all ";
constexpr int kMessageRow = 23;
constexpr int kMessageColumn = 3;
constexpr int kMessageEnd = 78;
// 78 - 3 + 1 = 76 columns, both ends counted.
constexpr size_t kMessageWidth = kMessageEnd - kMessageColumn + 1;
constexpr int kSayMilliseconds = 1000;

// The file's own name, without the NETDRIVE directory: what the operator looks for.
std::string FileNameAlone(const std::string& path) {
  // A path without a slash is returned whole.
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Report::Report(Toolkit& toolkit, ScreenRoutines& routines, const ProgramSettings& settings,
               platform::PrinterPort& printer, CallStore& store)
    : tk_(toolkit), routines_(routines), settings_(settings), printer_(printer), store_(store) {}

void Report::SendToPrinter(const ReportedCall& call, const MemoBuffer& memo) {
  if (!settings_.options.print_enabled) return;  // nothing shown or sounded
  routines_.SweepTone();
  // The printer is asked before the report is built, so one that is not ready gets no part of it.
  if (printer_.Status() != platform::kPrinterReady) {
    tk_.screen.Console().Beep();
    Say(kPrinterNotReady);
    return;
  }
  std::string report = ReportHead(call.values, call.rec_no, call.closed, PaperRule());
  AppendMemoLines(memo, report);
  report += kPaperEnding;
  // Head, memo and page ending go out in one call, so a false result covers the report as a whole.
  if (printer_.Print(report)) {
    Say(kSentToPrinter);
  } else {
    tk_.screen.Console().Beep();
    Say(kPrinterDropped);
  }
}

void Report::Print(const ReportedCall& call, const MemoBuffer& memo) { SendToPrinter(call, memo); }

void Report::PrintStored(const ReportedCall& call) {
  // SendToPrinter tests this too, but its memo argument is evaluated first: without the test here
  // the memo would be read even with printing off.
  if (!settings_.options.print_enabled) return;
  SendToPrinter(call, LoadMemoForScreen(store_, routines_, call.values));
}

void Report::Say(std::string_view text) {
  // Taken before the row is blanked, and held until the function ends, so the old row returns
  // after the pause.
  const CoveredArea covered(tk_.screen, kMessageColumn, kMessageRow, kMessageEnd, kMessageRow);
  BlankMessageRow();
  // Cut to 76 characters, so that a long file name cannot run over the frame's right side.
  tk_.screen.WriteAt(text.substr(0, kMessageWidth), kMessageRow, kMessageColumn, routines_.scheme().high_attr);
  tk_.sound.Pause(kSayMilliseconds);
}

bool Report::AskOnMessageRow(std::string_view question) {
  const CoveredArea covered(tk_.screen, kMessageColumn, kMessageRow, kMessageEnd, kMessageRow);
  BlankMessageRow();
  return AskKey(tk_.screen, tk_.keyboard, question, kMessageRow, kMessageColumn, routines_.scheme().high_attr, 'N');
}

void Report::BlankMessageRow() {
  tk_.screen.WriteAt(std::string(kMessageWidth, ' '), kMessageRow, kMessageColumn, routines_.scheme().normal_attr);
}

bool Report::TakeReportKey(uint8_t ch, const ReportedCall& call) {
  // Both cases of each letter are listed, since the key is compared as typed.
  constexpr struct {
    uint8_t key;
    void (Report::*run)(const ReportedCall&);
  } kReportKeys[] = {{'o', &Report::PrintStored},
                     {'O', &Report::PrintStored},
                     {'f', &Report::OfferExport},
                     {'F', &Report::OfferExport}};
  for (const auto& entry : kReportKeys) {
    if (entry.key != ch) continue;
    (this->*entry.run)(call);
    // True says the key belongs to the report, even when its option is off and nothing happened.
    return true;
  }
  return false;
}

void Report::OfferExport(const ReportedCall& call) {
  if (!settings_.options.text_file_enabled) return;  // nothing shown
  if (!AskOverMemoBorder(tk_, routines_.scheme(), kExportQuestion)) return;
  routines_.SweepTone();
  Export(call);
}

void Report::Export(const ReportedCall& call) {
  // Read each time a file is written.
  const std::string name =
      ExportFileName(DirectoryPrefix(settings_.Environment("NETDRIVE")), settings_.Environment("NETNAME"), call.rec_no);
  // Tested before the name is used on the disk, so a name too long brings neither the overwrite
  // question nor an attempt to create the file.
  if (PathTooLong(name)) {
    routines_.ErrorBox(kDosPathNotFound, kNotCreated);  // the system's answer to a name too long
    return;
  }
  // Record numbers move at a pack: the file of that name may be another call's.
  if (platform::FileExists(name) && !AskOnMessageRow(" " + FileNameAlone(name) + " exists: overwrite?")) return;
  platform::File file;
  const platform::IoStatus created = platform::CreateFile(name, file, store_.Env());  // replaces a file of that name
  if (created != 0) {
    routines_.ErrorBox(created, kNotCreated);
    return;
  }
  std::string text = ReportHead(call.values, call.rec_no, call.closed, TextFileRule());
  AppendMemoLines(LoadMemoForScreen(store_, routines_, call.values), text);  // nothing follows the last memo line
  // A view of the string's own bytes: `text` must stay alive and unchanged until the write is
  // done.
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  platform::IoStatus status = platform::WriteAll(file, bytes);
  // The file is closed after a failed write too, and the close has a status of its own that can
  // report a failure.
  const platform::IoStatus close_status = platform::CloseFile(file);
  // The first error wins: a write status of 5 stays 5 whatever the close says, and a close status
  // of 5 counts when the write gave 0.
  if (status == 0) status = close_status;
  if (status != 0) {
    routines_.ErrorBox(status, kNotWritten);
    return;
  }
  Say(" Text file " + FileNameAlone(name) + " written ");
}
