// Exit after ESC at the main menu against its floor: `cat` ending on C-d. Each round
// starts dorven (local mode, a data directory of a hundred calls) and `cat` in tmux
// panes of their own, waits until each waits for a key, sends the key that ends it and
// takes the time until the shell that ran it writes the clock. Both sides pay the same
// send-keys and the same `date`, so the ratio of the medians is the program's own cost.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "samples/data_directory.h"
#include "tests/support/tmux_session.h"

namespace {

constexpr int kRounds = 15;
constexpr double kTargetMillis = 15.0;

int64_t NowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Milliseconds from sending `end_key` to the shell's clock after `command` ended, once
// the pane shows `ready`; a negative figure when it never got there.
double TimeToExit(const std::string& command, const std::string& ready, const std::string& end_key) {
  test_support::TmuxOptions options;
  options.socket_prefix = "dorven-exit-bench-";
  test_support::TmuxSession tmux(options);
  const std::string done = tmux.FilePath("done");
  if (tmux.Start(command + "; date +%s%N > " + test_support::ShellQuote(done) + "; sleep 30") != 0) return -1;
  if (!tmux.WaitForText(ready, std::chrono::seconds(20))) return -1;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the first screen drawn whole
  const int64_t sent = NowNanos();
  tmux.Keys(end_key);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < give_up) {
    std::ifstream in(done);
    int64_t ended = 0;
    if (in >> ended) return static_cast<double>(ended - sent) / 1e6;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  if (!test_support::TmuxInstalled()) {
    std::fprintf(stderr, "exit_bench: %s\n", test_support::kTmuxMissing);
    return 1;
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("dorven-exit-bench-" + std::to_string(std::random_device{}()));
  DataDirectoryOptions made_options;
  made_options.calls = 100;
  const DataDirectoryResult made = MakeDataDirectory(dir.string(), made_options);
  if (!made.Ok()) {
    std::fprintf(stderr, "exit_bench: %s\n", made.message.c_str());
    return 1;
  }
  const std::string dorven =
      "cd " + test_support::ShellQuote(dir.string()) + " && unset NETDRIVE && " + DORVEN_PROGRAM + " 2>/dev/null";
  std::vector<double> program, floor;
  for (int round = 0; round < kRounds; ++round) {
    const double exit_ms = TimeToExit(dorven, "Browse <OFF>", "Escape");
    const double cat_ms = TimeToExit("echo cat-ready; cat", "cat-ready", "C-d");
    if (exit_ms < 0 || cat_ms < 0) {
      std::fprintf(stderr, "exit_bench: a program did not start or did not end in time\n");
      return 1;
    }
    program.push_back(exit_ms);
    floor.push_back(cat_ms);
  }
  const double program_ms = Median(program), floor_ms = Median(floor);
  std::printf(
      "exit after ESC at the main menu: %.1f ms; floor (cat ending on C-d): %.1f ms; ratio %.2fx (target %.0f "
      "ms)\n",
      program_ms, floor_ms, program_ms / floor_ms, kTargetMillis);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
