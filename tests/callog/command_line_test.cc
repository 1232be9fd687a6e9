// What dorven's command line asks before the terminal: --help, --version, the refused
// options, and NETDRIVE paths too long for the call files. The program itself is run
// with standard input and output redirected, so any try at the terminal would show.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "callog/command_line.h"
#include "dorven_binaries.h"
#include "find_browse_fixture.h"
#include "tests/support/tmux_session.h"

namespace callog_test {
namespace {

struct ReadCase {
  std::vector<std::string> arguments;
  CommandLineAction action;
  std::string refused;
};

TEST(ReadCommandLine, TellsTheActionFromTheArguments) {
  const ReadCase cases[] = {
      {{}, CommandLineAction::kRun, ""},
      {{"/N"}, CommandLineAction::kRun, ""},
      {{"/npt"}, CommandLineAction::kRun, ""},
      {{"/PT"}, CommandLineAction::kRun, ""},
      {{"N"}, CommandLineAction::kRefuse, "unexpected argument N"},
      {{"somedir"}, CommandLineAction::kRefuse, "unexpected argument somedir"},
      {{"/N", "somedir"}, CommandLineAction::kRefuse, "unexpected argument somedir"},
      {{"/X"}, CommandLineAction::kRefuse, "unknown option /X"},
      {{"/Nt"}, CommandLineAction::kRefuse, "unknown option /Nt"},  // mixed letters spell nothing
      {{"/"}, CommandLineAction::kRefuse, "unknown option /"},
      {{"/NPTX"}, CommandLineAction::kRefuse, "unknown option /NPTX"},
      {{""}, CommandLineAction::kRefuse, "unexpected argument "},
      // One option: the letters combine within it, a second would be ignored.
      {{"/N", "/T"}, CommandLineAction::kRefuse, "unexpected argument /T"},
      {{"/N", "/X"}, CommandLineAction::kRefuse, "unexpected argument /X"},
      {{"/X", "--help"}, CommandLineAction::kRefuse, "unknown option /X"},
      {{"--help"}, CommandLineAction::kHelp, ""},
      {{"-h"}, CommandLineAction::kHelp, ""},
      {{"/N", "--help"}, CommandLineAction::kHelp, ""},
      {{"--version"}, CommandLineAction::kVersion, ""},
      {{"--version", "-x"}, CommandLineAction::kVersion, ""},  // the first that asks decides
      {{"-x"}, CommandLineAction::kRefuse, "unknown option -x"},
      {{"-"}, CommandLineAction::kRefuse, "unknown option -"},
      {{"--HELP"}, CommandLineAction::kRefuse, "unknown option --HELP"},
      {{"-help"}, CommandLineAction::kRefuse, "unknown option -help"},
      {{"/N", "-v", "--help"}, CommandLineAction::kRefuse, "unknown option -v"},
  };
  for (const ReadCase& c : cases) {
    std::string label;
    for (const std::string& argument : c.arguments) label += "[" + argument + "]";
    const CommandLine read = ReadCommandLine(c.arguments);
    EXPECT_EQ(read.action, c.action) << label;
    EXPECT_EQ(read.refused, c.refused) << label;
  }
}

// One run of the program in `dir` without a terminal: its exit status and what it wrote.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

ProgramRun RunWithoutTerminal(const DataDir& dir, const std::string& arguments, const std::string& netdrive = "") {
  using test_support::ShellQuote;
  const std::string environment = netdrive.empty() ? "unset NETDRIVE; " : "NETDRIVE=" + ShellQuote(netdrive) + " ";
  const std::string command = "cd " + ShellQuote(dir.path()) + " && " + environment + kDorven + " " + arguments +
                              " </dev/null >" + dir.path() + "out 2>" + dir.path() + "err";
  const int wait_status = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  run.out = ReadBytes(dir.path() + "out");
  run.err = ReadBytes(dir.path() + "err");
  return run;
}

struct AnswerCase {
  std::string arguments;
  int status;
  std::string out;
  std::string err;
};

TEST(CommandLineAnswers, ComeBeforeTheTerminal) {
  const DataDir dir(/*make_files=*/false);
  const std::string usage = DorvenUsage();
  const AnswerCase cases[] = {
      {"--help", 0, usage, ""},
      {"-h", 0, usage, ""},
      {"/N --help", 0, usage, ""},
      {"--version", 0, "dorven (Dorven call log) 3.16\n", ""},
      {"-x", 2, "", "dorven: unknown option -x\n" + usage},
      {"/N --verbose", 2, "", "dorven: unknown option --verbose\n" + usage},
  };
  for (const AnswerCase& c : cases) {
    const ProgramRun run = RunWithoutTerminal(dir, c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_EQ(run.out, c.out) << c.arguments;
    EXPECT_EQ(run.err, c.err) << c.arguments;
  }
  EXPECT_EQ(usage.rfind("usage: dorven", 0), 0u);
  EXPECT_TRUE(usage.ends_with("\nThe manual page: man dorven\n")) << usage;
}

// The longest paths pass the check: 249 characters and D3.DBF make 255. The program
// goes on to the terminal, which it cannot have here: no title on the redirected output.
TEST(CommandLineAnswers, NetdriveAsLongAsTheCallFilesAllowGoesOnToTheTerminal) {
  const DataDir dir(/*make_files=*/false);
  const std::string netdrive = "/" + std::string(247, 'n') + "/";
  const ProgramRun run = RunWithoutTerminal(dir, "", netdrive);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "dorven: standard input and output must be a terminal\n");
}

TEST(CommandLineAnswers, NetdriveTooLongForTheCallFilesIsRefused) {
  const DataDir dir(/*make_files=*/false);
  const std::string netdrive = "/" + std::string(248, 'n') + "/";  // 250 characters: D3.DBF makes 256
  const ProgramRun run = RunWithoutTerminal(dir, "", netdrive);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "dorven: NETDRIVE names a directory too long for the call files: the path is 256 characters "
            "long, at most 255 are allowed: " +
                netdrive + "D3.DBF\n");
}

}  // namespace
}  // namespace callog_test
