#pragma once
// A program in a real terminal, for the tests that need one: a tmux server of the
// test's own (private socket, no configuration file) with one session "t" whose pane
// runs a shell command. Keys go in with send-keys; the pane's text comes back with
// capture-pane and is polled until it shows what a step waits for. The server is
// killed, and the directory of its captures removed, at the end whatever happened.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace test_support {

inline bool TmuxInstalled() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }
// Why a terminal test fails without tmux rather than skipping: the machine is set up wrong.
inline constexpr const char* kTmuxMissing =
    "tmux is not installed, and the terminal tests need it: tools/install-deps.sh installs it (make test runs it)";

// `text` in single quotes for sh, its own single quotes kept.
inline std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

struct TmuxOptions {
  std::string socket_prefix = "dorven-test-";  // the socket's name: this and a random number
  int columns = 80;
  int rows = 25;
  bool utf8 = false;            // tmux, and so the pane's programs, in the C.UTF-8 locale
  bool history = false;         // Screen() takes the lines scrolled above the pane too
  bool remain_on_exit = false;  // the pane stays, with its last screen, after its command ends
};

class TmuxSession {
 public:
  static constexpr std::chrono::milliseconds kDefaultWait{15'000};

  explicit TmuxSession(TmuxOptions options) : options_(std::move(options)) {
    socket_ = options_.socket_prefix + std::to_string(std::random_device{}());
    dir_ = std::filesystem::temp_directory_path() / socket_;
    std::filesystem::create_directories(dir_);
  }
  ~TmuxSession() {
    Tmux("kill-server");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts the session with `command` run by sh in its pane. Returns tmux's exit
  // status: 0 when the session started.
  int Start(const std::string& command) const {
    std::string arguments = "new-session -d -x " + std::to_string(options_.columns) + " -y " +
                            std::to_string(options_.rows) + " -s t " + ShellQuote(command);
    if (options_.remain_on_exit) arguments += " \\; set-option remain-on-exit on";
    return Tmux(arguments);
  }

  // One tmux command on this server; its exit status.
  int Tmux(const std::string& arguments) const {
    return std::system((TmuxCommand(arguments) + " >/dev/null 2>&1").c_str());
  }

  // send-keys names: "Enter", "C-j", "F10", "Escape".
  void Keys(const std::string& keys) const { Tmux("send-keys -t t " + keys); }
  // Typed as it stands.
  void Text(const std::string& text) const { Tmux("send-keys -t t -l " + ShellQuote(text)); }

  // The pane as text (with the escape sequences of its attributes when asked); empty
  // when tmux cannot capture it.
  std::string Screen(bool with_attributes = false) const {
    const std::filesystem::path out = dir_ / "screen.txt";
    const std::string command = TmuxCommand(std::string("capture-pane -p ") + (with_attributes ? "-e " : "") +
                                            (options_.history ? "-S - " : "") + "-t t") +
                                " > " + ShellQuote(out.string()) + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(Screen());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // A path in the session's own directory, for files the pane's command writes;
  // they go with the session.
  std::string FilePath(const std::string& name) const { return (dir_ / name).string(); }

  // Polls until `done` says so; false after the timeout.
  bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = kDefaultWait) const {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < give_up) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool WaitForText(const std::string& text, std::chrono::milliseconds timeout = kDefaultWait) const {
    return WaitFor([&] { return Screen().find(text) != std::string::npos; }, timeout);
  }

 private:
  // Each tmux command is bounded in time, so that a stuck server cannot hang a test.
  std::string TmuxCommand(const std::string& arguments) const {
    const std::string locale = options_.utf8 ? "LANG=C.UTF-8 LC_ALL=C.UTF-8 " : "";
    return locale + "timeout 10 tmux " + (options_.utf8 ? "-u " : "") + "-f /dev/null -L " + socket_ + " " + arguments;
  }

  TmuxOptions options_;
  std::string socket_;
  std::filesystem::path dir_;
};

}  // namespace test_support
