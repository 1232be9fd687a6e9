// The terminal console through a real pseudo-terminal, once: a small program that
// draws a frame and echoes key words runs inside tmux; keys go in with send-keys and
// the screen comes back with capture-pane. Also how the terminal is given back
// after exits and signals, which terminals are refused, and which keys are refused
// with the bell. (The CPU an idle key-wait loop uses is a figure of make bench.)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/signals.h"
#include "tests/support/tmux_session.h"

namespace {

using namespace std::chrono_literals;

#ifdef ECHO_KEYS_PROGRAM
const std::string kEchoProgram = ECHO_KEYS_PROGRAM;
#else
const std::string kEchoProgram;  // built without the terminal console
#endif

using test_support::ShellQuote;
using test_support::TmuxInstalled;
using test_support::TmuxSession;

// The echo program's pane: 100 x 30, in UTF-8 so that the frame's glyphs come back as such.
test_support::TmuxOptions EchoPane() {
  test_support::TmuxOptions options;
  options.socket_prefix = "dorven-tk-";
  options.columns = 100;
  options.rows = 30;
  options.utf8 = true;
  return options;
}

// The pane's command: a line on the shell screen, the echo program, then what the
// shell finds afterwards (exit status, terminal modes), and a wait to be read.
std::string ShellAround(const std::string& program) {
  return "echo BEFORE-MARK; " + program +
         "; echo \"AFTER-EXIT rc=$?\"; stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e -icanon -e echo -e -echo;"
         " sleep 60";
}

// The echoed key word number `index` (from 0), as the program lays them out.
std::string EchoedWord(const std::vector<std::string>& lines, int index) {
  const size_t row = 4 + static_cast<size_t>(index / 15);  // screen row 5 and on
  const size_t column = 2 + static_cast<size_t>(index % 15) * 5;
  if (row >= lines.size()) return {};
  // Each frame glyph before the word takes three bytes in the captured UTF-8 line.
  const std::string& line = lines[row];
  const size_t start = line.find("\xe2\x94\x82");  // │
  if (start == std::string::npos) return {};
  return line.substr(start + 3 + column - 1, 4);
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything the pane's program writes to the terminal from now on (tmux's
// pipe-pane), to count the bells it rings. Nothing else it writes holds byte 7:
// the glyphs go out as UTF-8 and the rest as CSI sequences.
class TerminalOutput {
 public:
  explicit TerminalOutput(const TmuxSession& tmux) : path_(tmux.FilePath("output")) {
    tmux.Tmux("pipe-pane -t t " + ShellQuote("cat >> " + ShellQuote(path_)));
  }
  long Bells() const {
    const std::string bytes = FileText(path_);
    return std::count(bytes.begin(), bytes.end(), '\a');
  }

 private:
  std::string path_;
};

class TerminalThroughPty : public testing::Test {
 protected:
  void SetUp() override {
    if (kEchoProgram.empty()) GTEST_SKIP() << "built without the terminal console";
    ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
  }
};

TEST_F(TerminalThroughPty, DrawsGlyphsEchoesKeysRedrawsAfterResizeAndGivesTheScreenBack) {
  TmuxSession tmux(EchoPane());
  ASSERT_EQ(tmux.Start(ShellAround("env -u NO_COLOR " + ShellQuote(kEchoProgram))), 0);
  ASSERT_TRUE(tmux.WaitForText("READY")) << tmux.Screen();
  const std::string screen = tmux.Screen();
  EXPECT_NE(screen.find("╒══"), std::string::npos) << screen;
  EXPECT_NE(screen.find("═ ECHO KEYS ═"), std::string::npos);
  EXPECT_NE(screen.find("══╕"), std::string::npos);
  EXPECT_NE(screen.find("╘══"), std::string::npos);
  EXPECT_NE(screen.find("══╛"), std::string::npos);
  EXPECT_NE(screen.find("│ VideoMode 3"), std::string::npos);
  EXPECT_NE(screen.find("Glyphs: ☺•∙░█éß end"), std::string::npos);
  EXPECT_EQ(screen.find("BEFORE-MARK"), std::string::npos);  // the shell screen is put aside

  // The frame in its colours: white on blue (attribute 1Fh).
  const std::string coloured = tmux.Screen(true);
  EXPECT_NE(coloured.find("44m"), std::string::npos) << coloured.substr(0, 200);

  const struct {
    const char* keys;  // send-keys names, or literal text when `literal`
    bool literal;
    const char* word;
  } keys[] = {
      {"Up", false, "4800"},  {"C-j", false, "1C0A"},    {"é", true, "0082"},      {"Escape", false, "011B"},
      {"F1", false, "3B00"},  {"Home", false, "4700"},   {"End", false, "4F00"},   {"C-Left", false, "7300"},
      {"C-t", false, "1414"}, {"BSpace", false, "0E08"}, {"Enter", false, "1C0D"}, {"Tab", false, "0F09"},
      {"a", true, "1E61"},    {"DC", false, "5300"},     {"PPage", false, "4900"}, {"NPage", false, "5100"},
      {"IC", false, "5200"},  {"F5", false, "3F00"},     {"C-p", false, "1910"},   {"€b", true, "3062"},
  };
  int count = 0;
  for (const auto& key : keys) {
    if (key.literal) {
      tmux.Text(key.keys);
    } else {
      tmux.Keys(key.keys);
    }
    ++count;
    // The next key goes only once this one is echoed: ESC stands alone, since the
    // program has decided it before the next key's bytes arrive.
    ASSERT_TRUE(tmux.WaitForText("│ " + std::to_string(count) + " keys")) << key.keys << "\n" << tmux.Screen();
  }
  const std::vector<std::string> lines = tmux.Lines();
  for (int i = 0; i < count; ++i) EXPECT_EQ(EchoedWord(lines, i), keys[i].word) << keys[i].keys;

  tmux.Tmux("resize-window -t t -x 60 -y 20");
  EXPECT_TRUE(tmux.WaitForText("80 x 25")) << tmux.Screen();
  tmux.Tmux("resize-window -t t -x 100 -y 30");
  EXPECT_TRUE(tmux.WaitForText("ECHO KEYS")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForText("│ 4800 1C0A 0082 011B")) << tmux.Screen();  // redrawn whole

  tmux.Keys("F10");
  ASSERT_TRUE(tmux.WaitForText("AFTER-EXIT rc=0")) << tmux.Screen();
  const std::string after = tmux.Screen();
  EXPECT_NE(after.find("BEFORE-MARK"), std::string::npos) << after;
  EXPECT_EQ(after.find("╒"), std::string::npos) << after;
  EXPECT_NE(after.find("\nicanon\n"), std::string::npos) << after;
  EXPECT_NE(after.find("\necho\n"), std::string::npos) << after;
}

TEST_F(TerminalThroughPty, RefusesATerminalItCannotDriveWithoutTouchingIt) {
  const std::string needed = ": a full-screen terminal such as xterm or linux is needed";
  const struct {
    const char* name;
    const char* environment;  // for env
    std::string refusal;
  } cases[] = {
      {"dumb", "TERM=dumb", "terminal 'dumb' cannot address the cursor" + needed},
      {"unset", "-u TERM", "TERM is not set" + needed},
      {"empty", "TERM=", "TERM is not set" + needed},
      {"unknown", "TERM=no-such-terminal", "terminal type 'no-such-terminal' is not in the terminal database" + needed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxSession tmux(EchoPane());
    const std::string errors = tmux.FilePath("errors");
    ASSERT_EQ(tmux.Start(ShellAround("env " + std::string(c.environment) + " " + ShellQuote(kEchoProgram) + " 2>" +
                                     ShellQuote(errors))),
              0);
    ASSERT_TRUE(tmux.WaitForText("AFTER-EXIT rc=2")) << tmux.Screen();
    EXPECT_EQ(FileText(errors), "echo_keys: " + c.refusal + "\n");
    // The shell screen as it was: nothing drawn, no screen switch, the modes kept.
    const std::string screen = tmux.Screen();
    EXPECT_EQ(screen.rfind("BEFORE-MARK\nAFTER-EXIT rc=2\n", 0), 0u) << screen;
    EXPECT_NE(screen.find("\nicanon\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\necho\n"), std::string::npos) << screen;
  }
}

// The program sees neither the keys typed at the size notice nor characters code
// page 437 lacks; each rings the bell, and the next key is the first it gets.
TEST_F(TerminalThroughPty, RefusesWithTheBellKeysAtTheSizeNoticeAndCharactersTheCodePageLacks) {
  TmuxSession tmux(EchoPane());
  ASSERT_EQ(tmux.Start(ShellAround(ShellQuote(kEchoProgram))), 0);
  ASSERT_TRUE(tmux.WaitForText("READY")) << tmux.Screen();
  const TerminalOutput output(tmux);

  tmux.Tmux("resize-window -t t -x 60 -y 20");
  ASSERT_TRUE(tmux.WaitForText("80 x 25")) << tmux.Screen();
  tmux.Text("a");
  tmux.Keys("Up");
  EXPECT_TRUE(tmux.WaitFor([&] { return output.Bells() >= 2; })) << output.Bells() << " bells";
  tmux.Tmux("resize-window -t t -x 100 -y 30");
  ASSERT_TRUE(tmux.WaitForText("READY")) << tmux.Screen();

  // Typed as UTF-8 text, then as kitty's report of Ctrl-€.
  for (const char* refused : {"€", "✓", "中", "\x1b[8364;5u"}) tmux.Text(refused);
  EXPECT_TRUE(tmux.WaitFor([&] { return output.Bells() >= 6; })) << output.Bells() << " bells";

  tmux.Text("b");
  ASSERT_TRUE(tmux.WaitForText("│ 1 keys")) << tmux.Screen();
  EXPECT_EQ(EchoedWord(tmux.Lines(), 0), "3062");
  EXPECT_EQ(tmux.Screen().find("2 keys"), std::string::npos);
  EXPECT_EQ(output.Bells(), 6);
  tmux.Keys("F10");
  EXPECT_TRUE(tmux.WaitForText("AFTER-EXIT rc=0"));
}

TEST_F(TerminalThroughPty, NoColourGivesMonochrome) {
  TmuxSession tmux(EchoPane());
  ASSERT_EQ(tmux.Start(ShellAround("NO_COLOR=1 " + ShellQuote(kEchoProgram))), 0);
  ASSERT_TRUE(tmux.WaitForText("READY")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find("│ VideoMode 7"), std::string::npos);
  const std::string attributes = tmux.Screen(true);
  EXPECT_EQ(attributes.find("44m"), std::string::npos);      // no background colours
  EXPECT_NE(attributes.find("\x1b[1m"), std::string::npos);  // the frame's 1Fh: intensity as bold
  EXPECT_NE(attributes.find("7m"), std::string::npos);       // the title's 70h: reversed
  tmux.Keys("F10");
  EXPECT_TRUE(tmux.WaitForText("AFTER-EXIT rc=0"));
}

TEST_F(TerminalThroughPty, SignalsAndErrorExitsGiveTheTerminalBack) {
  const struct {
    const char* name;
    const char* signal;  // for kill, or nothing for the exit() key
    int status;
  } cases[] = {
      {"SIGTERM", "TERM", 143}, {"SIGINT", "INT", 130},   {"SIGHUP", "HUP", 129},
      {"SIGQUIT", "QUIT", 131}, {"SIGABRT", "ABRT", 134}, {"SIGFPE", "FPE", 136},
#ifndef DORVEN_ADDRESS_SANITIZER  // the sanitizer takes these to report
      {"SIGSEGV", "SEGV", 139}, {"SIGBUS", "BUS", 135},
#endif
      {"exit(3)", nullptr, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pid_file =
        (std::filesystem::temp_directory_path() / ("dorven-tk-pid-" + std::to_string(std::random_device()()))).string();
    TmuxSession session(EchoPane());
    // No core files from the signals that dump one.
    ASSERT_EQ(
        session.Start("ulimit -c 0; " + ShellAround(ShellQuote(kEchoProgram) + " --pid-file " + ShellQuote(pid_file))),
        0);
    ASSERT_TRUE(session.WaitForText("READY")) << session.Screen();
    if (c.signal != nullptr) {
      std::string pid;
      std::ifstream(pid_file) >> pid;
      ASSERT_FALSE(pid.empty());
      ASSERT_EQ(std::system(("kill -" + std::string(c.signal) + " " + pid).c_str()), 0);
    } else {
      session.Text("x");
    }
    ASSERT_TRUE(session.WaitForText("AFTER-EXIT rc=" + std::to_string(c.status))) << session.Screen();
    const std::string after = session.Screen();
    EXPECT_NE(after.find("BEFORE-MARK"), std::string::npos) << after;
    EXPECT_EQ(after.find("╒"), std::string::npos) << after;
    EXPECT_NE(after.find("\nicanon\n"), std::string::npos) << after;
    EXPECT_NE(after.find("\necho\n"), std::string::npos) << after;
    std::filesystem::remove(pid_file);
  }
}

// A program with work to save asks for SIGTERM and SIGHUP to be noted: its key wait
// sees them, it gives the terminal back itself and ends with 128 + signal. SIGINT
// still ends it at once.
TEST_F(TerminalThroughPty, NotedTerminationEndsTheProgramAtItsKeyWait) {
  const struct {
    const char* signal;
    int status;
    bool noted;
  } cases[] = {{"TERM", 143, true}, {"HUP", 129, true}, {"INT", 130, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    TmuxSession tmux(EchoPane());
    const std::string pid_file = tmux.FilePath("pid");
    ASSERT_EQ(tmux.Start(
                  ShellAround(ShellQuote(kEchoProgram) + " --note-termination yes --pid-file " + ShellQuote(pid_file))),
              0);
    ASSERT_TRUE(tmux.WaitForText("READY")) << tmux.Screen();
    std::string pid;
    std::ifstream(pid_file) >> pid;
    ASSERT_FALSE(pid.empty());
    ASSERT_EQ(std::system(("kill -" + std::string(c.signal) + " " + pid).c_str()), 0);
    ASSERT_TRUE(tmux.WaitForText("AFTER-EXIT rc=" + std::to_string(c.status))) << tmux.Screen();
    const std::string after = tmux.Screen();
    const std::string noted = "echo_keys: ended by signal " + std::to_string(c.status - 128) + " at the key wait";
    EXPECT_EQ(after.find(noted) != std::string::npos, c.noted) << after;
    EXPECT_EQ(after.find("╒"), std::string::npos) << after;
    EXPECT_NE(after.find("\nicanon\n"), std::string::npos) << after;
    EXPECT_NE(after.find("\necho\n"), std::string::npos) << after;
  }
}

// Ctrl-Z (a key to the raw terminal) and SIGTSTP stop the program as in any shell
// with job control: the shell's screen and modes back; fg brings the program's
// screen back whole, its keys read raw again.
TEST_F(TerminalThroughPty, SuspendGivesTheShellBackAndFgRedrawsTheScreen) {
  const struct {
    const char* name;
    bool by_key;
  } cases[] = {{"Ctrl-Z", true}, {"SIGTSTP", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxSession tmux(EchoPane());
    const std::string pid_file = tmux.FilePath("pid"), go = tmux.FilePath("go");
    // The shell waits for the file `go` before it brings the stopped program back.
    ASSERT_EQ(
        tmux.Start("set -m; echo BEFORE-MARK; " + ShellQuote(kEchoProgram) + " --pid-file " + ShellQuote(pid_file) +
                   "; echo \"AFTER-STOP rc=$?\"; stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e echo;"
                   " while [ ! -e " +
                   ShellQuote(go) +
                   " ]; do sleep 0.1; done; fg; "
                   "echo \"AFTER-EXIT rc=$?\"; stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e echo; sleep 60"),
        0);
    ASSERT_TRUE(tmux.WaitForText("READY")) << tmux.Screen();
    tmux.Text("a");
    ASSERT_TRUE(tmux.WaitForText("│ 1 keys")) << tmux.Screen();
    if (c.by_key) {
      tmux.Keys("C-z");
    } else {
      std::string pid;
      std::ifstream(pid_file) >> pid;
      ASSERT_FALSE(pid.empty());
      ASSERT_EQ(std::system(("kill -TSTP " + pid).c_str()), 0);
    }
    ASSERT_TRUE(tmux.WaitForText("AFTER-STOP rc=148")) << tmux.Screen();
    const std::string stopped = tmux.Screen();
    EXPECT_NE(stopped.find("BEFORE-MARK"), std::string::npos) << stopped;
    EXPECT_EQ(stopped.find("╒"), std::string::npos) << stopped;
    EXPECT_NE(stopped.find("\nicanon\necho\n"), std::string::npos) << stopped;

    std::ofstream(go) << "go\n";
    ASSERT_TRUE(tmux.WaitForText("ECHO KEYS")) << tmux.Screen();
    EXPECT_TRUE(tmux.WaitForText("│ 1E61")) << tmux.Screen();  // drawn again from screen memory
    tmux.Text("b");
    ASSERT_TRUE(tmux.WaitForText("│ 2 keys")) << tmux.Screen();
    EXPECT_EQ(EchoedWord(tmux.Lines(), 1), "3062");
    tmux.Keys("F10");
    ASSERT_TRUE(tmux.WaitForText("AFTER-EXIT rc=0")) << tmux.Screen();
    const std::string after = tmux.Screen();
    EXPECT_NE(after.find("AFTER-EXIT rc=0\nicanon\necho\n"), std::string::npos) << after;
  }
}

}  // namespace
