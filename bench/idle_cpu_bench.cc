// The CPU time an idle key-wait loop uses: the toolkit's echo program (built with the
// tests) waits idle for three seconds on the terminal console inside tmux, refreshing
// a clock each second as the call log's key wait does, and shows what it used.
#include <cstdio>
#include <string>

#include "tests/support/tmux_session.h"

int main() {
  if (!test_support::TmuxInstalled()) {
    std::fprintf(stderr, "idle_cpu_bench: %s\n", test_support::kTmuxMissing);
    return 1;
  }
  test_support::TmuxOptions options;
  options.socket_prefix = "dorven-idle-bench-";
  options.columns = 100;
  options.rows = 30;
  test_support::TmuxSession tmux(options);
  if (tmux.Start(test_support::ShellQuote(ECHO_KEYS_PROGRAM) + " --idle 3; sleep 30") != 0 ||
      !tmux.WaitForText("IDLE CPU", std::chrono::seconds(30))) {
    std::fprintf(stderr, "idle_cpu_bench: the echo program showed no figure:\n%s\n", tmux.Screen().c_str());
    return 1;
  }
  const std::string screen = tmux.Screen();
  const size_t at = screen.find("IDLE CPU");
  std::printf("idle key wait: %s\n", screen.substr(at, screen.find(" s", at) + 2 - at).c_str());
  tmux.Keys("F10");
  return 0;
}
