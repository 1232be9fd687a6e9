// The record report in a text file: asked for with f at a find hit or in browse, named
// from NETDRIVE, NETNAME and the record number, and always holding the stored memo.
#include <span>
#include <string>

#include "callog/call_log.h"
#include "callog/export_file_name.h"
#include "callog/report_layout.h"
#include "engine/status.h"
#include "platform/files.h"

namespace {

constexpr std::string_view kExportQuestion = " Produce a text file from the current record?";
constexpr std::string_view kNotCreated = " Text File Not Created! ";
constexpr std::string_view kNotWritten = " Text File Not Written! ";

// The piece of the memo window's top border that the question covers, from column 15.
std::string CoveredBorder() { return std::string(14, '\xCD') + "< MEMO FIELD >" + std::string(23, '\xCD'); }

}  // namespace

void CallLog::OfferExport() {
  if (!State.TextFileEnabled) return;  // nothing shown
  if (AskKey(Tk.screen, Tk.keyboard, kExportQuestion, 10, 15, State.HighAttr, 'N')) {
    Routines.SweepTone();
    ExportRecord();
  }
  Tk.screen.WriteAt(CoveredBorder(), 10, 15, State.NormalAttr);
}

void CallLog::ExportRecord() {
  // Read each time a file is written.
  const std::string name = ExportFileName(EnvironmentValue("NETDRIVE"), EnvironmentValue("NETNAME"), State.CurrentRecNo);
  platform::File file;
  LastDbStatus = platform::CreateFile(name, file);  // replaces a file of that name
  if (LastDbStatus != kOk) {
    Routines.ErrorBox(kNotCreated);
    return;
  }
  std::string text = ReportHead(Store.FormRecord, State.CurrentRecNo, ClosedFlag, TextFileRule());
  Store.LoadMemo();  // always the stored memo of the call on screen
  AppendMemoLines(text, false);
  // Nothing follows the last memo line.
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  platform::IoStatus status = platform::WriteAll(file, bytes);
  const platform::IoStatus close_status = platform::CloseFile(file);
  if (status == kOk) status = close_status;
  if (status != kOk) {
    // The box shows the failed write's status; nothing else of the program depends on
    // the file, so LastDbStatus then goes back to the memo read's.
    const DbStatus before = LastDbStatus;
    LastDbStatus = status;
    Routines.ErrorBox(kNotWritten);
    LastDbStatus = before;
  }
}
