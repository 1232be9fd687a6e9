#pragma once
// Our stand-in for the printer port LPT1: a file or device that reports are appended
// to, or a command that is started for each report and reads it on its standard input.
//
// A target is either a path (a printer device such as /dev/lp0, or an existing regular
// file, which is appended to; nothing is created, as a printer that is not there is
// not switched on) or "|" followed by a command line, for example "|lp". The command
// line is the operator's own setting: it is run by /bin/sh -c, so it may carry options
// and redirections; its standard output and error go to /dev/null so that nothing it
// says lands on the program's screen. No report waits longer than a few seconds for a
// device or command that does not take it; what it did not take is dropped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The BIOS printer status byte: not busy and selected, nothing else set.
constexpr uint8_t kPrinterReady = 0x90;
// The status of a port that cannot take a report: an I/O error, not selected.
constexpr uint8_t kPrinterNotReady = 0x08;

class PrinterPort {
 public:
  PrinterPort() = default;
  ~PrinterPort();
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  // Takes the target and opens a path target for writing; a target that cannot be
  // opened now is tried again at each Status.
  void Open(std::string target);
  void Close();

  // kPrinterReady when a report can go out: the path is open for writing (or opens
  // now), or the command's shell can be started. kPrinterNotReady otherwise.
  uint8_t Status();
  // Sends one whole report: false when the device or command did not take all of it
  // (what it did not take is dropped).
  [[nodiscard]] bool Print(std::string_view report);

  const std::string& Target() const { return target_; }

 private:
  bool IsCommand() const { return !target_.empty() && target_.front() == '|'; }
  std::string_view Command() const { return std::string_view(target_).substr(1); }
  bool OpenPath();
  bool RunCommand(std::string_view report);
  void ReapFinishedCommands();

  std::string target_;
  int fd_ = -1;
  std::vector<int> running_;  // process ids of commands not yet reaped
};

}  // namespace platform
