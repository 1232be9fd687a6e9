// dorven through a real terminal: started in tmux on a d3init directory, a call typed and
// saved with Ctrl-J, ESC at the main menu, exit status 0, and the stored record read back
// from D3.DBF with the engine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "callog_fixture.h"

namespace callog_test {
namespace {

const std::string kDorven = DORVEN_BINARY_DIR "/dorven";
const std::string kD3init = DORVEN_BINARY_DIR "/d3init";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A tmux server of its own (private socket), killed at the end whatever happened.
class TmuxServer {
 public:
  explicit TmuxServer(std::string work) : work_(std::move(work)) {
    std::random_device random;
    socket_ = "dorven-e2e-" + std::to_string(random());
  }
  ~TmuxServer() { Run("kill-server"); }

  int Run(const std::string& arguments) const {
    return std::system(("tmux -L " + socket_ + " " + arguments + " >/dev/null 2>&1").c_str());
  }
  std::string Screen() const {
    const std::string capture = work_ + "screen.txt";
    (void)std::system(("tmux -L " + socket_ + " capture-pane -p -S - > " + capture + " 2>/dev/null").c_str());
    return ReadFile(capture);
  }
  // Polls the screen until `done` says so; false after the timeout.
  bool WaitFor(const std::function<bool(const std::string&)>& done, std::chrono::seconds timeout) const {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < give_up) {
      if (done(Screen())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  bool WaitForText(const std::string& text, std::chrono::seconds timeout) const {
    return WaitFor([&](const std::string& screen) { return screen.find(text) != std::string::npos; }, timeout);
  }

 private:
  std::string work_;
  std::string socket_;
};

// Starts dorven in `dir` (NETDRIVE unset) in an 80 x 25 tmux pane that stays after the
// program ends; the shell writes the exit status to dir/status.
void StartDorven(const TmuxServer& tmux, const DataDir& dir) {
  {
    std::ofstream script(dir.path() + "run.sh");
    script << "cd " << dir.path() << " || exit 9\n"
           << "unset NETDRIVE\n"
           << kDorven << "\n"
           << "echo $? > " << dir.path() << "status\n";
  }
  ASSERT_EQ(tmux.Run("new-session -d -x 80 -y 25 'sh " + dir.path() + "run.sh' \\; set-option remain-on-exit on"), 0);
}

bool WaitForStatus(const TmuxServer& tmux, const DataDir& dir, std::chrono::seconds timeout) {
  return tmux.WaitFor([&](const std::string&) { return !ReadFile(dir.path() + "status").empty(); }, timeout);
}

TEST(TerminalEndToEnd, CallTypedAndSavedWithCtrlJThenEsc) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  DataDir dir(/*make_files=*/false);
  ASSERT_EQ(std::system((kD3init + " --calls 5 " + dir.path() + " >/dev/null").c_str()), 0);
  TmuxServer tmux(dir.path());
  StartDorven(tmux, dir);
  ASSERT_TRUE(tmux.WaitForText("Browse <OFF>", std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("CALL DORVEN ver 3.16np"), std::string::npos);

  tmux.Run("send-keys t");
  ASSERT_TRUE(tmux.WaitForText("Timer <ON >", std::chrono::seconds(10))) << tmux.Screen();
  tmux.Run("send-keys -l 'E2E Caller'");
  tmux.Run("send-keys Enter");
  tmux.Run("send-keys -l 'Terminal Co'");
  ASSERT_TRUE(tmux.WaitForText("Company: Terminal Co", std::chrono::seconds(10))) << tmux.Screen();
  tmux.Run("send-keys C-j");
  ASSERT_TRUE(tmux.WaitForText("Log Record added. TIMER IS NOW TOGGLED OFF!", std::chrono::seconds(10)))
      << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForText("Browse <OFF>", std::chrono::seconds(10))) << tmux.Screen();

  tmux.Run("send-keys Escape");
  ASSERT_TRUE(WaitForStatus(tmux, dir, std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_EQ(ReadFile(dir.path() + "status"), "0\n");
  // The shell's screen is back, with the title line the program printed first (the
  // capture drops trailing blanks).
  const std::string after = tmux.Screen();
  EXPECT_EQ(after.rfind(" CALL DORVEN ver 3.16np\n", 0), 0u) << after;
  EXPECT_EQ(after.find("Browse"), std::string::npos) << after;

  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[5].Trimmed(kCallerField), "E2E Caller");
  EXPECT_EQ(calls[5].Trimmed(kCompanyField), "Terminal Co");
  EXPECT_EQ(calls[5].values[kStartDateField].size(), 8u);
  EXPECT_EQ(ReadMemoText(dir, calls[5].values[kMemoField]), "");
}

TEST(TerminalEndToEnd, FilesThatCannotBeOpenedEndWithOneAndTheShellScreen) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  DataDir dir(/*make_files=*/false);  // no D3.DBF
  TmuxServer tmux(dir.path());
  StartDorven(tmux, dir);
  ASSERT_TRUE(tmux.WaitForText("Problem Opening DBF's", std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find(" ERROR WITH DBF FILES"), std::string::npos);
  ASSERT_TRUE(WaitForStatus(tmux, dir, std::chrono::seconds(20))) << tmux.Screen();
  EXPECT_EQ(ReadFile(dir.path() + "status"), "1\n");
  const std::string after = tmux.Screen();
  EXPECT_EQ(after.rfind(" CALL DORVEN ver 3.16np\n", 0), 0u) << after;
  EXPECT_EQ(after.find("ERROR WITH DBF FILES"), std::string::npos) << after;
}

}  // namespace
}  // namespace callog_test
