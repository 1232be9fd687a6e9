#pragma once
// dorven through a real terminal for the end-to-end tests: a tmux server of its own
// (private socket), killed at the end whatever happened, with the program started in an
// 80 x 25 pane and the pane's text polled until it shows what a step waits for.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "find_browse_fixture.h"

namespace callog_test {

inline const std::string kDorven = DORVEN_BINARY_DIR "/dorven";
inline const std::string kD3init = DORVEN_BINARY_DIR "/d3init";

inline bool TmuxInstalled() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

class TmuxSession {
 public:
  // What Screen() captures: the visible pane, or the pane with the lines scrolled above it.
  enum class Capture { kVisible, kWithHistory };

  // `work` is the data directory (ends in '/'): the run script, the capture and the exit
  // status go there.
  TmuxSession(std::string work, const std::string& socket_prefix, Capture capture)
      : work_(std::move(work)), capture_(capture) {
    socket_ = socket_prefix + std::to_string(std::random_device{}());
  }
  ~TmuxSession() { Run("kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  int Run(const std::string& arguments) const {
    return std::system(("tmux -L " + socket_ + " " + arguments + " >/dev/null 2>&1").c_str());
  }

  // Starts dorven in the work directory (NETDRIVE unset, then the `exports` lines) in a
  // pane that stays after the program ends; the shell writes the exit status to
  // work/status. Returns tmux's exit status: 0 when the session started.
  int StartDorven(const std::string& exports = "") const {
    {
      std::ofstream script(work_ + "run.sh");
      script << "cd " << work_ << " || exit 9\n"
             << "unset NETDRIVE\n"
             << exports << kDorven << "\n"
             << "echo $? > " << work_ << "status\n";
    }
    return Run("new-session -d -x 80 -y 25 'sh " + work_ + "run.sh' \\; set-option remain-on-exit on");
  }

  void Keys(const std::string& keys) const { Run("send-keys " + keys); }
  void Text(const std::string& text) const { Run("send-keys -l '" + text + "'"); }

  std::string Screen() const {
    const std::string capture = work_ + "screen.txt";
    const std::string history = capture_ == Capture::kWithHistory ? " -S -" : "";
    (void)std::system(("tmux -L " + socket_ + " capture-pane -p" + history + " > " + capture + " 2>/dev/null").c_str());
    return ReadBytes(capture);
  }

  // Polls until `done` says so; false after the timeout.
  bool WaitFor(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(15)) const {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < give_up) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  bool WaitForText(const std::string& text, std::chrono::seconds timeout = std::chrono::seconds(15)) const {
    return WaitFor([&] { return Screen().find(text) != std::string::npos; }, timeout);
  }

  // The exit status the shell wrote after dorven ended ("0\n"), empty before.
  std::string ExitStatus() const { return ReadBytes(work_ + "status"); }
  bool WaitForExit(std::chrono::seconds timeout = std::chrono::seconds(15)) const {
    return WaitFor([&] { return !ExitStatus().empty(); }, timeout);
  }

 private:
  std::string work_;
  Capture capture_;
  std::string socket_;
};

}  // namespace callog_test
