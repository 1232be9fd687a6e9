// The terminal console through a real pseudo-terminal, once: a small program that
// draws a frame and echoes key words runs inside tmux; keys go in with send-keys and
// the screen comes back with capture-pane. Also how the terminal is given back
// after exits and signals, and (as a figure, not a pass mark) the CPU an idle
// key-wait loop uses.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

#ifdef ECHO_KEYS_PROGRAM
const std::string kEchoProgram = ECHO_KEYS_PROGRAM;
#else
const std::string kEchoProgram;  // built without the terminal console
#endif

std::string Quote(std::string_view text) {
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

bool TmuxInstalled() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// One tmux server of our own (private socket) with one 100 x 30 session running
// `command` under sh; the server is killed at the end.
class TmuxSession {
 public:
  explicit TmuxSession(const std::string& command) {
    std::random_device random;
    name_ = "dorven-tk-" + std::to_string(random() % 1000000000u);
    dir_ = std::filesystem::temp_directory_path() / name_;
    std::filesystem::create_directories(dir_);
    started_ = Tmux("new-session -d -x 100 -y 30 -s t " + Quote(command)) == 0;
  }
  ~TmuxSession() {
    Tmux("kill-server");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  bool Started() const { return started_; }

  int Tmux(const std::string& arguments) const {
    const std::string command = "LANG=C.UTF-8 LC_ALL=C.UTF-8 timeout 10 tmux -u -f /dev/null -L " + name_ + " " +
                                arguments + " >/dev/null 2>&1";
    return std::system(command.c_str());
  }
  void Keys(const std::string& keys) const { Tmux("send-keys -t t " + keys); }
  void Literal(const std::string& text) const { Tmux("send-keys -t t -l " + Quote(text)); }

  // The pane as text (with the escape sequences of its attributes when asked).
  std::string Capture(bool with_attributes = false) const {
    const std::filesystem::path out = dir_ / "capture.txt";
    const std::string command = "LANG=C.UTF-8 LC_ALL=C.UTF-8 timeout 10 tmux -u -f /dev/null -L " + name_ +
                                " capture-pane -p " + (with_attributes ? "-e " : "") + "-t t > " +
                                Quote(out.string()) + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(Capture());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = 10s) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (Capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

 private:
  std::string name_;
  std::filesystem::path dir_;
  bool started_ = false;
};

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

class TerminalThroughPty : public testing::Test {
 protected:
  void SetUp() override {
    if (kEchoProgram.empty()) GTEST_SKIP() << "built without the terminal console";
    if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(TerminalThroughPty, DrawsGlyphsEchoesKeysRedrawsAfterResizeAndGivesTheScreenBack) {
  TmuxSession tmux(ShellAround("env -u NO_COLOR " + Quote(kEchoProgram)));
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.Capture();
  const std::string screen = tmux.Capture();
  EXPECT_NE(screen.find("╒══"), std::string::npos) << screen;
  EXPECT_NE(screen.find("═ ECHO KEYS ═"), std::string::npos);
  EXPECT_NE(screen.find("══╕"), std::string::npos);
  EXPECT_NE(screen.find("╘══"), std::string::npos);
  EXPECT_NE(screen.find("══╛"), std::string::npos);
  EXPECT_NE(screen.find("│ VideoMode 3"), std::string::npos);
  EXPECT_NE(screen.find("Glyphs: ☺•∙░█éß end"), std::string::npos);
  EXPECT_EQ(screen.find("BEFORE-MARK"), std::string::npos);  // the shell screen is put aside

  // The frame in its colours: white on blue (attribute 1Fh).
  const std::string coloured = tmux.Capture(true);
  EXPECT_NE(coloured.find("44m"), std::string::npos) << coloured.substr(0, 200);

  const struct {
    const char* keys;  // send-keys names, or literal text when `literal`
    bool literal;
    const char* word;
  } keys[] = {
      {"Up", false, "4800"},     {"C-j", false, "1C0A"},  {"é", true, "0082"},     {"Escape", false, "011B"},
      {"F1", false, "3B00"},     {"Home", false, "4700"}, {"End", false, "4F00"},  {"C-Left", false, "7300"},
      {"C-t", false, "1414"},    {"BSpace", false, "0E08"}, {"Enter", false, "1C0D"}, {"Tab", false, "0F09"},
      {"a", true, "1E61"},       {"DC", false, "5300"},   {"PPage", false, "4900"}, {"NPage", false, "5100"},
      {"IC", false, "5200"},     {"F5", false, "3F00"},   {"C-p", false, "1910"},  {"€b", true, "3062"},
  };
  int count = 0;
  for (const auto& key : keys) {
    if (key.literal) {
      tmux.Literal(key.keys);
    } else {
      tmux.Keys(key.keys);
    }
    ++count;
    ASSERT_TRUE(tmux.WaitFor("│ " + std::to_string(count) + " keys")) << key.keys << "\n" << tmux.Capture();
    // Keys apart in time, so that ESC stands alone and the next key is not taken with it.
    std::this_thread::sleep_for(80ms);
  }
  const std::vector<std::string> lines = tmux.Lines();
  for (int i = 0; i < count; ++i) EXPECT_EQ(EchoedWord(lines, i), keys[i].word) << keys[i].keys;

  tmux.Tmux("resize-window -t t -x 60 -y 20");
  EXPECT_TRUE(tmux.WaitFor("80 x 25")) << tmux.Capture();
  tmux.Tmux("resize-window -t t -x 100 -y 30");
  EXPECT_TRUE(tmux.WaitFor("ECHO KEYS")) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitFor("│ 4800 1C0A 0082 011B")) << tmux.Capture();  // redrawn whole

  tmux.Keys("F10");
  ASSERT_TRUE(tmux.WaitFor("AFTER-EXIT rc=0")) << tmux.Capture();
  const std::string after = tmux.Capture();
  EXPECT_NE(after.find("BEFORE-MARK"), std::string::npos) << after;
  EXPECT_EQ(after.find("╒"), std::string::npos) << after;
  EXPECT_NE(after.find("\nicanon\n"), std::string::npos) << after;
  EXPECT_NE(after.find("\necho\n"), std::string::npos) << after;
}

TEST_F(TerminalThroughPty, NoColourGivesMonochrome) {
  TmuxSession tmux(ShellAround("NO_COLOR=1 " + Quote(kEchoProgram)));
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("│ VideoMode 7"), std::string::npos);
  const std::string attributes = tmux.Capture(true);
  EXPECT_EQ(attributes.find("44m"), std::string::npos);  // no background colours
  EXPECT_NE(attributes.find("\x1b[1m"), std::string::npos);  // the frame's 1Fh: intensity as bold
  EXPECT_NE(attributes.find("7m"), std::string::npos);        // the title's 70h: reversed
  tmux.Keys("F10");
  EXPECT_TRUE(tmux.WaitFor("AFTER-EXIT rc=0"));
}

TEST_F(TerminalThroughPty, SignalsAndErrorExitsGiveTheTerminalBack) {
  const struct {
    const char* name;
    const char* signal;  // for kill, or nothing for the exit() key
    int status;
  } cases[] = {{"SIGTERM", "TERM", 143}, {"SIGINT", "INT", 130}, {"SIGHUP", "HUP", 129}, {"exit(3)", nullptr, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pid_file =
        (std::filesystem::temp_directory_path() / ("dorven-tk-pid-" + std::to_string(std::random_device()()))).string();
    TmuxSession session(ShellAround(Quote(kEchoProgram) + " --pid-file " + Quote(pid_file)));
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.WaitFor("READY")) << session.Capture();
    if (c.signal != nullptr) {
      std::string pid;
      std::ifstream(pid_file) >> pid;
      ASSERT_FALSE(pid.empty());
      ASSERT_EQ(std::system(("kill -" + std::string(c.signal) + " " + pid).c_str()), 0);
    } else {
      session.Literal("x");
    }
    ASSERT_TRUE(session.WaitFor("AFTER-EXIT rc=" + std::to_string(c.status))) << session.Capture();
    const std::string after = session.Capture();
    EXPECT_NE(after.find("BEFORE-MARK"), std::string::npos) << after;
    EXPECT_EQ(after.find("╒"), std::string::npos) << after;
    EXPECT_NE(after.find("\nicanon\n"), std::string::npos) << after;
    EXPECT_NE(after.find("\necho\n"), std::string::npos) << after;
    std::filesystem::remove(pid_file);
  }
}

// A figure, not a pass mark: the CPU time an idle key-wait loop with a clock
// refresh each second uses over three seconds.
TEST_F(TerminalThroughPty, IdleKeyWaitCpuFigure) {
  TmuxSession tmux(ShellAround(Quote(kEchoProgram) + " --idle 3"));
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("IDLE CPU", 20s)) << tmux.Capture();
  const std::string screen = tmux.Capture();
  const size_t at = screen.find("IDLE CPU");
  std::string figure = screen.substr(at, screen.find(" s ", at) + 2 - at);  // "IDLE CPU n us in 3 s"
  std::cout << "[ figure   ] " << figure << "\n";
  RecordProperty("idle_cpu", figure);
  tmux.Keys("F10");
  EXPECT_TRUE(tmux.WaitFor("AFTER-EXIT rc=0"));
}

}  // namespace
