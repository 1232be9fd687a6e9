#pragma once
// dorven through a real terminal for the end-to-end tests: the one tmux session helper
// (tests/support/tmux_session.h) extended to start the program in an 80 x 25 pane that
// stays after it ends, and to read the exit status and standard error the shell keeps.
#include <chrono>
#include <fstream>
#include <string>

#include "dorven_binaries.h"
#include "find_browse_fixture.h"
#include "tests/support/tmux_session.h"

namespace callog_test {

using test_support::TmuxInstalled;

class DorvenPane : public test_support::TmuxSession {
 public:
  // What Screen() captures: the visible pane, or the pane with the lines scrolled above it.
  enum class Capture { kVisible, kWithHistory };

  // `work` is the data directory (ends in '/'): the run script, the exit status and
  // standard error go there.
  DorvenPane(std::string work, const std::string& socket_prefix, Capture capture)
      : test_support::TmuxSession(PaneOptions(socket_prefix, capture)), work_(std::move(work)) {}

  // Starts dorven in the work directory (NETDRIVE unset, then the `exports` lines), with
  // `option` as its parameter; its standard error goes to work/stderr, and the shell
  // writes the exit status to work/status. Returns tmux's exit status: 0 when the
  // session started.
  int StartDorven(const std::string& exports = "", const std::string& option = "") const {
    {
      std::ofstream script(work_ + "run.sh");
      script << "cd " << work_ << " || exit 9\n"
             << "unset NETDRIVE\n"
             << exports << kDorven << (option.empty() ? "" : " " + option) << " 2> " << work_ << "stderr\n"
             << "echo $? > " << work_ << "status\n";
    }
    return Start("sh " + work_ + "run.sh");
  }

  // The exit status the shell wrote after dorven ended ("0\n"), empty before.
  std::string ExitStatus() const { return ReadBytes(work_ + "status"); }
  // What dorven wrote to standard error.
  std::string StandardError() const { return ReadBytes(work_ + "stderr"); }
  bool WaitForExit(std::chrono::milliseconds timeout = kDefaultWait) const {
    return WaitFor([&] { return !ExitStatus().empty(); }, timeout);
  }

 private:
  static test_support::TmuxOptions PaneOptions(const std::string& socket_prefix, Capture capture) {
    test_support::TmuxOptions options;
    options.socket_prefix = socket_prefix;
    options.history = capture == Capture::kWithHistory;
    options.remain_on_exit = true;
    return options;
  }

  std::string work_;
};

}  // namespace callog_test
