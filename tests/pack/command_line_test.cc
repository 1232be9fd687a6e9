// The command line of d3pack: what it takes, and that --help, --version and a bad
// argument answer without opening a file.
#include "pack/options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pack/pack_texts.h"
#include "tests/pack/pack_fixture.h"

namespace {

using Action = PackCommand::Action;

// Checks what ParsePackCommand makes of argument lists, then runs the program itself and compares
// its exit status, its two output streams and the files around it. In the parser tables the first
// of --help and --version decides, while a bad argument after one of them still gives a usage
// error. The program cases are rows of ProgramCase fed to one parameterised test, which works on
// call files that a pack would change.
TEST(PackCommandLine, TakesHelpAndVersionAndNothingElse) {
  const struct {
    std::vector<std::string_view> arguments;
    Action action;
    std::string error;
  } cases[] = {
      {{}, Action::kPack, ""},
      {{"--help"}, Action::kHelp, ""},
      {{"-h"}, Action::kHelp, ""},
      {{"--version"}, Action::kVersion, ""},
      {{"--help", "--version"}, Action::kHelp, ""},
      {{"--version", "-h"}, Action::kVersion, ""},
      {{"--pack"}, Action::kUsageError, "unknown option --pack"},
      {{"-"}, Action::kUsageError, "unexpected argument -"},
      {{"/N"}, Action::kUsageError, "unexpected argument /N"},
      {{"--help", "calls"}, Action::kUsageError, "unexpected argument calls"},
      {{"--help="}, Action::kUsageError, "unknown option --help="},
  };
  for (const auto& c : cases) {
    const PackCommand command = ParsePackCommand(c.arguments);
    // front() on an empty vector is undefined, so the case without arguments gets its own label.
    const std::string what = c.arguments.empty() ? "(none)" : std::string(c.arguments.front());
    EXPECT_EQ(command.what, c.action) << what;
    EXPECT_EQ(command.error, c.error) << what;
  }
}

TEST(PackCommandLine, QuietPacksWithoutOutput) {
  const struct {
    std::vector<std::string_view> arguments;
    Action action;
    bool quiet;
  } cases[] = {
      {{}, Action::kPack, false},
      {{"--quiet"}, Action::kPack, true},
      {{"-q"}, Action::kPack, true},
      {{"-q", "--quiet"}, Action::kPack, true},
      {{"--quiet", "--help"}, Action::kHelp, true},
      {{"--quiet=yes"}, Action::kUsageError, false},
      {{"--quiet", "calls"}, Action::kUsageError, true},
      {{"-Q"}, Action::kUsageError, false},
  };
  for (const auto& c : cases) {
    const PackCommand command = ParsePackCommand(c.arguments);
    const std::string what = c.arguments.empty() ? "(none)" : std::string(c.arguments.front());
    EXPECT_EQ(command.what, c.action) << what;
    // quiet is compared when there is something to run or show; for a usage error the action alone
    // is checked.
    if (c.action != Action::kUsageError) {
      EXPECT_EQ(command.quiet, c.quiet) << what;
    }
  }
}

TEST(PackCommandLine, VersionIsTheCallLogsAndTheTitleStaysAsItWas) {
  // Compared as whole strings, with the version line free of a newline: the program adds one when
  // it prints it, as the expected output further down shows.
  EXPECT_EQ(PackVersionLine(), "d3pack (Dorven call log) 3.16");
  EXPECT_EQ(kTitle, " Dorven (D3) Memo Packer, ver 1.01 ");
}

// The program in a directory of call files with deleted calls, which a pack would change.
struct ProgramCase {
  // Tells which text is expected and on which stream; the other stream is expected to be empty.
  enum Answer { kUsageOnOut, kUsageOnError, kVersionOnOut };
  const char* name;
  const char* arguments;
  int status;
  Answer answer;
  std::string error_line;  // on standard error, before the usage when it goes there
};

// GoogleTest finds this overload by the type of its argument and prints the case name where it
// would otherwise dump the object's bytes.
void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

class PackProgramArgumentsTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(PackProgramArgumentsTest, AnswersWithoutOpeningAFile) {
  const ProgramCase& c = GetParam();
  ScratchDirectory dir;
  // The asterisk marks BAKER and CLARK as deleted, and Temp.DBT is there as well, so a pack that
  // ran by mistake would show in the snapshot.
  WriteCallFiles(dir.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", "memo of Baker", '*'}, {"CLARK", "c", '*'}});
  WriteFileBytes(dir.File("Temp.DBT"), "a leftover a pack would delete");
  const Snapshot before = TakeSnapshot(dir.Path());

  const ProgramRun run = RunPackProgram(dir.Path(), c.arguments);
  EXPECT_EQ(run.status, c.status);
  const std::string out = c.answer == ProgramCase::kUsageOnOut     ? PackUsageText()
                          : c.answer == ProgramCase::kVersionOnOut ? "d3pack (Dorven call log) 3.16\n"
                                                                   : "";
  EXPECT_EQ(run.out, out);
  // For a bad argument the error line comes first and the usage follows on the same stream, with
  // status 2 and nothing on standard output.
  EXPECT_EQ(run.err, c.error_line + (c.answer == ProgramCase::kUsageOnError ? PackUsageText() : ""));
  EXPECT_EQ(TakeSnapshot(dir.Path()), before);
}

// The last argument builds each test's name from the case, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Arguments, PackProgramArgumentsTest,
                         ::testing::Values(ProgramCase{"Help", "--help", 0, ProgramCase::kUsageOnOut, ""},
                                           ProgramCase{"ShortHelp", "-h", 0, ProgramCase::kUsageOnOut, ""},
                                           ProgramCase{"Version", "--version", 0, ProgramCase::kVersionOnOut, ""},
                                           ProgramCase{"UnknownOption", "--force", 2, ProgramCase::kUsageOnError,
                                                       "d3pack: unknown option --force\n"},
                                           ProgramCase{"Operand", "calls", 2, ProgramCase::kUsageOnError,
                                                       "d3pack: unexpected argument calls\n"},
                                           ProgramCase{"HelpAndOperand", "-h calls", 2, ProgramCase::kUsageOnError,
                                                       "d3pack: unexpected argument calls\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
