#pragma once
// The record report of the call on screen: on paper, on the printer that stands in for
// LPT1, and in a text file named from NETDRIVE, NETNAME and the record number. Both
// share one layout; the memo lines follow its rule.
#include <cstdint>

#include "callog/program_settings.h"
#include "calls/call_record.h"
#include "calls/call_store.h"
#include "calls/memo_buffer.h"
#include "screen/screen_routines.h"
#include "platform/printer_port.h"
#include "toolkit/toolkit.h"

// The call a report is about.
struct ReportedCall {
  const CallRecord& values;  // written unchanged, neither trimmed nor filled out
  int32_t rec_no;
  bool closed;
};

// Where the paper's memo lines came from, which decides how the paper ends.
enum class PaperMemo {
  kStoredText,    // a memo as the memo file holds it: two empty lines follow
  kEditorBuffer,  // the editor's buffer: a form feed and a line end follow
};

class Report {
 public:
  Report(Toolkit& toolkit, ScreenRoutines& routines, const ProgramSettings& settings, platform::PrinterPort& printer,
         CallStore& store);

  // Paper with the memo `memo`. Nothing at all with printing off; after the sweep,
  // nothing (and nothing said) when the printer is not ready. Write errors are ignored.
  void Print(const ReportedCall& call, const MemoBuffer& memo, PaperMemo source);
  // Paper with the call's stored memo, read afresh (a failed read shows its box and the
  // report goes on with what was read).
  void PrintStored(const ReportedCall& call);
  // Asks whether to write the text file, writes it on yes (always with the stored
  // memo), and puts back the piece of the memo border the question covered.
  void OfferExport(const ReportedCall& call);
  // The report keys of find and browse: o or O prints the call, f or F offers its text
  // file. False for any other key.
  bool TakeReportKey(uint8_t ch, const ReportedCall& call);

 private:
  bool PrinterReady();  // printing on, the sweep sounded, the printer ready
  void SendToPrinter(const ReportedCall& call, const MemoBuffer& memo, PaperMemo source);
  void Export(const ReportedCall& call);

  Toolkit& tk_;
  ScreenRoutines& routines_;
  const ProgramSettings& settings_;
  platform::PrinterPort& printer_;
  CallStore& store_;
};
