#pragma once
// One dorven station as an operator runs it: the real program in a tmux pane of its own
// (a server of its own), in network mode on a shared data directory. Everything the
// program writes to the pane is kept in a transcript, so that a message shown only for
// a pause is still read after it has gone; the pane itself is read for what stays on
// the screen. The stations preload the quick-pauses library (quick_pauses.c): pauses
// of a second or more last a millisecond, shorter sleeps keep their length.
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/tmux_session.h"

namespace test_support {

struct StationPrograms {
  std::string dorven;        // the program
  std::string quick_pauses;  // the library it is started with
};

// A key by its send-keys name ("t", "Enter", "C-j") or a text typed as it stands.
struct StationInput {
  bool literal;
  std::string text;
};
inline StationInput Press(std::string key) { return {false, std::move(key)}; }
inline StationInput Typed(std::string text) { return {true, std::move(text)}; }

class TerminalStation {
 public:
  static constexpr std::chrono::seconds kStepTimeout{60};  // only against a hang

  TerminalStation(const StationPrograms& programs, std::string data_dir, std::string name)
      : tmux_(PaneOptions()), programs_(programs), data_dir_(std::move(data_dir)), name_(std::move(name)) {}

  const std::string& Name() const { return name_; }

  // Starts the program with its transcript; true once the main menu is shown.
  bool Start() {
    {
      std::ofstream script(tmux_.FilePath("run.sh"));
      script << "cd " << ShellQuote(tmux_.FilePath("")) << " || exit 9\n"
             << "while [ ! -e go ]; do sleep 0.02; done\n"
             << "NETDRIVE=" << ShellQuote(data_dir_) << " NETNAME=" << ShellQuote(name_)
             << " LD_PRELOAD=" << ShellQuote(programs_.quick_pauses)
             << " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" "
             << ShellQuote(programs_.dorven) << " /N 2> stderr\n"
             << "echo $? > status\n";
    }
    if (tmux_.Start("sh " + ShellQuote(tmux_.FilePath("run.sh"))) != 0) return false;
    // The transcript is in place before the program draws its first screen.
    if (tmux_.Tmux("pipe-pane -t t " + ShellQuote("cat >> " + ShellQuote(TranscriptPath()))) != 0) return false;
    std::ofstream(tmux_.FilePath("go")) << "go\n";
    return tmux_.WaitForText("Browse <OFF>", kStepTimeout);
  }

  // The inputs in one tmux command, in their order.
  void Send(const std::vector<StationInput>& inputs) const {
    std::string command;
    for (const StationInput& input : inputs) {
      if (!command.empty()) command += " \\; ";
      command += input.literal ? "send-keys -t t -l " + ShellQuote(input.text) : "send-keys -t t " + input.text;
    }
    tmux_.Tmux(command);
  }

  // Waits until the transcript, past the text awaited before, shows one of `texts`:
  // the index of the first of them found (in the order given), or -1 after the timeout.
  int Await(const std::vector<std::string_view>& texts) {
    const auto give_up = std::chrono::steady_clock::now() + kStepTimeout;
    do {
      const std::string transcript = ReadAll(TranscriptPath());
      for (size_t i = 0; i < texts.size(); ++i) {
        const size_t at = transcript.find(texts[i], awaited_);
        if (at != std::string::npos) {
          awaited_ = at + texts[i].size();
          return static_cast<int>(i);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < give_up);
    return -1;
  }

  // What stays on the screen.
  bool AwaitScreen(const std::string& text) const { return tmux_.WaitForText(text, kStepTimeout); }
  std::string Screen() const { return tmux_.Screen(); }

  // ESC at the main menu; the program's exit status ("0\n"), empty when it did not end.
  std::string Quit() const {
    Send({Press("Escape")});
    tmux_.WaitFor([&] { return !ReadAll(tmux_.FilePath("status")).empty(); }, kStepTimeout);
    return ReadAll(tmux_.FilePath("status"));
  }
  // The exit status once the program has ended by itself or by the keys sent ("1\n"),
  // empty when it did not end.
  std::string AwaitExit() const {
    tmux_.WaitFor([&] { return !ReadAll(tmux_.FilePath("status")).empty(); }, kStepTimeout);
    return ReadAll(tmux_.FilePath("status"));
  }
  std::string StandardError() const { return ReadAll(tmux_.FilePath("stderr")); }

 private:
  static TmuxOptions PaneOptions() {
    TmuxOptions options;
    options.socket_prefix = "dorven-stations-";
    options.remain_on_exit = true;
    return options;
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string TranscriptPath() const { return tmux_.FilePath("transcript"); }

  TmuxSession tmux_;
  StationPrograms programs_;
  std::string data_dir_;
  std::string name_;
  size_t awaited_ = 0;  // the transcript up to here is taken
};

}  // namespace test_support
