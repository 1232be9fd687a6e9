// Start-up in network mode against start-up in local mode, and both against their
// floor: `sh` starting `cat` in a new terminal. Each round runs the three in tmux panes
// of their own, in a turning order. The key that ends each program is typed before it
// starts (the pane's shell reads a line first; the key waits in the terminal behind
// it), so each program reads it at its first key wait: the time between the shell's
// clock before the program and its clock after is the program's start-up and its end,
// with no terminal round trip in it. dorven reads ESC at the main menu, cat C-d.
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

constexpr int kRounds = 31;
constexpr double kTargetNetworkRatio = 1.15;

// Milliseconds from the shell's clock before `command` to its clock after, with
// `end_key` typed before it started; a negative figure when it never ended or ended
// with a status other than 0 (a program that refused to start is no start-up).
double TimeToStartAndEnd(const std::string& command, const std::string& end_key) {
  test_support::TmuxOptions options;
  options.socket_prefix = "dorven-startup-bench-";
  test_support::TmuxSession tmux(options);
  const std::string before = tmux.FilePath("before"), after = tmux.FilePath("after");
  const std::string script = "read -r line; date +%s%N > " + test_support::ShellQuote(before) + "; " + command +
                             "; status=$?; date +%s%N > " + test_support::ShellQuote(after) +
                             ".new; [ $status = 0 ] && mv " + test_support::ShellQuote(after + ".new") + " " +
                             test_support::ShellQuote(after) + "; sleep 30";
  if (tmux.Start(script) != 0) return -1;
  tmux.Keys("go Enter " + end_key);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < give_up) {
    std::ifstream start_in(before), end_in(after);
    int64_t started = 0, ended = 0;
    if (start_in >> started && end_in >> ended) return static_cast<double>(ended - started) / 1e6;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Row {
  const char* name;
  std::string command;
  std::string end_key;
  std::vector<double> millis;
};

}  // namespace

int main() {
  if (!test_support::TmuxInstalled()) {
    std::fprintf(stderr, "startup_bench: %s\n", test_support::kTmuxMissing);
    return 1;
  }
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("dorven-startup-bench-" + std::to_string(std::random_device{}()));
  DataDirectoryOptions made_options;
  made_options.calls = 100;
  for (const char* name : {"network", "local"}) {
    const DataDirectoryResult made = MakeDataDirectory((root / name).string(), made_options);
    if (!made.Ok()) {
      std::fprintf(stderr, "startup_bench: %s\n", made.message.c_str());
      return 1;
    }
  }
  const auto dorven = [&](const char* name, const char* option) {
    return "cd " + test_support::ShellQuote((root / name).string()) + " && unset NETDRIVE && " + DORVEN_PROGRAM +
           option + " 2>/dev/null";
  };
  std::vector<Row> rows = {
      {"network start-up", dorven("network", " /N"), "Escape", {}},
      {"local start-up", dorven("local", ""), "Escape", {}},
      {"sh + cat", "cat", "C-d", {}},
  };
  for (int round = 0; round < kRounds; ++round) {
    for (size_t k = 0; k < rows.size(); ++k) {
      Row& row = rows[(round + k) % rows.size()];
      const double millis = TimeToStartAndEnd(row.command, row.end_key);
      if (millis < 0) {
        std::fprintf(stderr, "startup_bench: the %s did not end in time, or ended with a failure\n", row.name);
        return 1;
      }
      row.millis.push_back(millis);
    }
  }
  const double network = Median(rows[0].millis), local = Median(rows[1].millis), floor = Median(rows[2].millis);
  std::printf(
      "start-up and end, one interleaved run of %d rounds, medians: network %.1f ms, local %.1f ms, "
      "sh + cat %.1f ms\n",
      kRounds, network, local, floor);
  std::printf("  network start-up / local start-up: %.2fx (target %.2fx: %s)\n", network / local, kTargetNetworkRatio,
              network / local <= kTargetNetworkRatio ? "met" : "MISSED");
  std::printf("  network start-up / sh + cat: %.2fx; local start-up / sh + cat: %.2fx\n", network / floor,
              local / floor);
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return 0;
}
