// The call list's PgDn through a real terminal against its floor: dorven in a tmux pane
// on a table of 1,000,000 sample calls (BENCH_SIZES chooses another size; the first is
// taken), browse's list open, and a shell in a pane of its own that prints a whole page
// of 25 lines for each key it reads. Each round sends PgDn to the list and a key to the
// shell, and takes the time until the pane shows the new page (the list's ReadRec#, the
// shell's page number). Both pay the same send-keys and the same captures of the pane,
// so the ratio of the medians is what the list adds to the terminal's own round trip.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "samples/data_directory.h"
#include "tests/support/tmux_session.h"

namespace {

constexpr int kRounds = 15;
constexpr int kPageRows = 18;
using Clock = std::chrono::steady_clock;

// Milliseconds from sending `key` until the pane shows `text`; negative when it never does.
double TimeToShow(const test_support::TmuxSession& tmux, const std::string& key, const std::string& text) {
  const auto sent = Clock::now();
  tmux.Keys(key);
  const auto give_up = sent + std::chrono::seconds(10);
  while (Clock::now() < give_up) {
    if (tmux.Screen().find(text) != std::string::npos) {
      return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    }
  }
  return -1;
}

// The floor's pages: page n is 25 full lines, the first naming it as "PAGE n".
void WritePages(const std::filesystem::path& dir, int pages) {
  for (int n = 1; n <= pages; ++n) {
    std::ofstream out(dir / ("page" + std::to_string(n)), std::ios::binary);
    out << "\x1b[H";
    for (int row = 1; row <= 25; ++row) {
      std::string line = row == 1 ? "PAGE " + std::to_string(n) + " " : "";
      while (line.size() < 80) line += "0123456789 03/08/94 10:15 ANNE    Marie Lefebvre  Acme Inc ";
      line.resize(80);
      out << line << (row < 25 ? "\r\n" : "");
    }
  }
}

}  // namespace

int main() {
  if (!test_support::TmuxInstalled()) {
    std::fprintf(stderr, "list_terminal_bench: %s\n", test_support::kTmuxMissing);
    return 1;
  }
  const std::optional<std::vector<int64_t>> sizes = BenchSizes({1'000'000}, "list_terminal_bench");
  if (!sizes) return 2;
  const int64_t calls = sizes->front();
  const std::filesystem::path dir = ScratchDirectory("list_terminal_bench_");
  DataDirectoryOptions options;
  options.calls = calls;
  if (!MakeBenchTable(dir, options, "list_terminal_bench")) return 1;
  WritePages(dir, kRounds);

  test_support::TmuxOptions list_options;
  list_options.socket_prefix = "dorven-list-bench-";
  test_support::TmuxSession list(list_options);
  const std::string dorven =
      "cd " + test_support::ShellQuote(dir.string()) + " && unset NETDRIVE && " + DORVEN_PROGRAM + " 2>/dev/null";
  test_support::TmuxOptions floor_options;
  floor_options.socket_prefix = "dorven-list-floor-";
  test_support::TmuxSession floor(floor_options);
  const std::string pages = "cd " + test_support::ShellQuote(dir.string()) +
                            " && stty raw -echo && echo floor-ready && n=0 && while dd bs=1 count=1 of=/dev/null "
                            "2>/dev/null; do n=$((n+1)); cat page$n; done";
  if (list.Start(dorven) != 0 || floor.Start(pages) != 0 ||
      !list.WaitForText("Browse <OFF>", std::chrono::seconds(60)) ||
      !floor.WaitForText("floor-ready", std::chrono::seconds(10))) {
    std::fprintf(stderr, "list_terminal_bench: dorven or the floor's shell did not start\n");
    return 1;
  }
  list.Keys("b");
  list.Keys("l");
  if (!list.WaitForText("CALL LIST", std::chrono::seconds(20))) {
    std::fprintf(stderr, "list_terminal_bench: the list did not open\n");
    return 1;
  }
  std::vector<double> list_ms, floor_ms;
  for (int round = 1; round <= kRounds; ++round) {
    // Record 1 + 18 per page on the top row, which keeps the highlight.
    const std::string read = std::to_string(1 + kPageRows * round);
    const double page = TimeToShow(
        list, "PgDn", "ReadRec#" + std::string(read.size() < 4 ? 4 - read.size() : 0, ' ') + read + "\xE2\x95\x90");
    const double plain = TimeToShow(floor, "x", "PAGE " + std::to_string(round) + " ");
    if (page < 0 || plain < 0) {
      std::fprintf(stderr, "list_terminal_bench: a page did not show in time (round %d)\n", round);
      return 1;
    }
    list_ms.push_back(page);
    floor_ms.push_back(plain);
  }
  const double page = Median(list_ms), plain = Median(floor_ms);
  std::printf("list PgDn through tmux at %lld calls: %.1f ms a page; floor (a shell printing a page): %.1f ms; %.2fx\n",
              static_cast<long long>(calls), page, plain, page / plain);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
