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

class Report {
 public:
  Report(Toolkit& toolkit, ScreenRoutines& routines, const ProgramSettings& settings, platform::PrinterPort& printer,
         CallStore& store);

  // Paper with the memo `memo`, ending in a form feed and a line end, so that the next
  // call starts a page of its own. Nothing at all with printing off; after the sweep,
  // " Sent to the printer " on the message row, or what kept it from the printer.
  void Print(const ReportedCall& call, const MemoBuffer& memo);
  // Paper with the call's stored memo, read afresh (a failed read shows its box and the
  // report goes on with what was read).
  void PrintStored(const ReportedCall& call);
  // Asks whether to write the text file and writes it on yes (always with the stored
  // memo); a file of that name already there is replaced only when the operator says
  // so. The file's name is shown on the message row once it is written.
  void OfferExport(const ReportedCall& call);
  // The report keys of find and browse: o or O prints the call, f or F offers its text
  // file. False for any other key.
  bool TakeReportKey(uint8_t ch, const ReportedCall& call);

 private:
  void SendToPrinter(const ReportedCall& call, const MemoBuffer& memo);
  void Export(const ReportedCall& call);
  // `text` on the message row for a moment, then the row as it was (a find hit's prompt).
  void Say(std::string_view text);
  // A yes-or-no question on the message row, the row given back after the answer.
  bool AskOnMessageRow(std::string_view question);
  void BlankMessageRow();  // under a Say or a question

  Toolkit& tk_;
  ScreenRoutines& routines_;
  const ProgramSettings& settings_;
  platform::PrinterPort& printer_;
  CallStore& store_;
};
