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

namespace {

constexpr std::string_view kEditorEnding = "\f\r\n";      // form feed and a line end
constexpr std::string_view kMemoFileEnding = "\r\n\r\n";  // two empty lines
constexpr std::string_view kExportQuestion = " Produce a text file from the current record?";
constexpr std::string_view kNotCreated = " Text File Not Created! ";
constexpr std::string_view kNotWritten = " Text File Not Written! ";

}  // namespace

Report::Report(Toolkit& toolkit, ScreenRoutines& routines, const ProgramSettings& settings,
               platform::PrinterPort& printer, CallStore& store)
    : tk_(toolkit), routines_(routines), settings_(settings), printer_(printer), store_(store) {}

bool Report::PrinterReady() {
  if (!settings_.options.print_enabled) return false;  // nothing shown or sounded
  routines_.SweepTone();
  return printer_.Status() == platform::kPrinterReady;  // not ready: nothing printed, nothing said
}

void Report::SendToPrinter(const ReportedCall& call, const MemoBuffer& memo, PaperMemo source) {
  std::string report = ReportHead(call.values, call.rec_no, call.closed, PaperRule());
  AppendMemoLines(memo, report);
  report += source == PaperMemo::kEditorBuffer ? kEditorEnding : kMemoFileEnding;
  printer_.Print(report);  // write errors on the printer are ignored
}

void Report::Print(const ReportedCall& call, const MemoBuffer& memo, PaperMemo source) {
  if (PrinterReady()) SendToPrinter(call, memo, source);
}

void Report::PrintStored(const ReportedCall& call) {
  if (PrinterReady()) SendToPrinter(call, LoadMemoForScreen(store_, routines_, call.values), PaperMemo::kStoredText);
}

bool Report::TakeReportKey(uint8_t ch, const ReportedCall& call) {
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
  if (PathTooLong(name)) {
    routines_.ErrorBox(kDosPathNotFound, kNotCreated);  // the system's answer to a name too long
    return;
  }
  platform::File file;
  const platform::IoStatus created = platform::CreateFile(name, file, store_.Env());  // replaces a file of that name
  if (created != 0) {
    routines_.ErrorBox(created, kNotCreated);
    return;
  }
  std::string text = ReportHead(call.values, call.rec_no, call.closed, TextFileRule());
  AppendMemoLines(LoadMemoForScreen(store_, routines_, call.values), text);  // nothing follows the last memo line
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  platform::IoStatus status = platform::WriteAll(file, bytes);
  const platform::IoStatus close_status = platform::CloseFile(file);
  if (status == 0) status = close_status;
  if (status != 0) routines_.ErrorBox(status, kNotWritten);
}
