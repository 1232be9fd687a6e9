// d3init: the command line, the refusal to overwrite, and the exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calls/call_table_layout.h"
#include "platform/files.h"
#include "samples/data_directory.h"
#include "tests/tools/tools_test_support.h"
#include "tools/d3init/options.h"

namespace {

using tools_test::Quoted;
using tools_test::ReadBytes;
using tools_test::RunCommand;
using tools_test::ScratchDirectory;

// Adjacent string literals join at compile time, so the build has to define DORVEN_BINARY_DIR as a
// quoted string.
const std::string kD3init = DORVEN_BINARY_DIR "/d3init";

// Assembles four bytes, lowest first. The top byte is widened to uint32_t before its shift, so a
// set high bit does not shift into the sign of an int. Nothing checks the size, so `bytes` must
// reach at least `at` + 4.
int32_t I32At(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24);
}

TEST(D3initOptions, ParsesTheCommandLine) {
  using Action = InitCommand::Action;
  // The defaults are what the parser must give for options left out, so the row with no arguments
  // tests them all. The fields after `action` are compared only for kMake rows.
  struct Case {
    std::vector<std::string_view> arguments;
    Action action;
    int64_t calls = 0;
    int percent = 0;
    uint64_t seed = 1;
    bool force = false;
    std::string directory = ".";
  };
  // Limits are tested from both sides: 10000000 calls pass and 10000001 do not, 100 percent passes
  // and 101 does not, and the seed may be the largest 64-bit unsigned value but not one more. "-h"
  // before an unknown option still gives help.
  const Case cases[] = {
      {{}, Action::kMake},
      {{"--calls", "5", "data"}, Action::kMake, 5, 0, 1, false, "data"},
      {{"--calls=100000", "--deleted=10", "--seed=42"}, Action::kMake, 100000, 10, 42},
      {{"--force", "/tmp/x", "--deleted", "100"}, Action::kMake, 0, 100, 1, true, "/tmp/x"},
      {{"--deleted", "0"}, Action::kMake},
      {{"--seed", "18446744073709551615"}, Action::kMake, 0, 0, 18446744073709551615ULL},
      {{"--calls", "10000000"}, Action::kMake, 10000000},
      {{"--help"}, Action::kHelp},
      {{"-h", "--bogus"}, Action::kHelp},
      {{"--calls"}, Action::kUsageError},
      {{"--calls", "abc"}, Action::kUsageError},
      {{"--calls", ""}, Action::kUsageError},
      {{"--calls", "12x"}, Action::kUsageError},
      {{"--calls", "-3"}, Action::kUsageError},
      {{"--calls", "+3"}, Action::kUsageError},
      {{"--calls", "10000001"}, Action::kUsageError},
      {{"--deleted", "101"}, Action::kUsageError},
      {{"--deleted", "-1"}, Action::kUsageError},
      {{"--deleted", "2.5"}, Action::kUsageError},
      {{"--deleted"}, Action::kUsageError},
      {{"--seed", "18446744073709551616"}, Action::kUsageError},
      {{"--bogus"}, Action::kUsageError},
      {{"-x", "dir"}, Action::kUsageError},
      {{"--force=yes"}, Action::kUsageError},
      {{"one", "two"}, Action::kUsageError},
  };
  for (const Case& c : cases) {
    std::string line;
    // Brackets keep an empty argument visible in a failure: the row with an empty count traces as
    // " [--calls] []".
    for (std::string_view a : c.arguments) line += " [" + std::string(a) + "]";
    SCOPED_TRACE(line);
    const InitCommand command = ParseInitCommand(c.arguments);
    // A wrong action ends the whole test, since the options compared below would mean nothing;
    // later rows are then not tried.
    ASSERT_EQ(command.what, c.action) << command.error;
    if (c.action == Action::kUsageError) {
      EXPECT_FALSE(command.error.empty());
      continue;
    }
    if (c.action != Action::kMake) continue;
    EXPECT_EQ(command.options.calls, c.calls);
    EXPECT_EQ(command.options.deleted_percent, c.percent);
    EXPECT_EQ(command.options.seed, c.seed);
    EXPECT_EQ(command.options.force, c.force);
    EXPECT_EQ(command.directory, c.directory);
  }
}

TEST(D3initProgram, BadOptionsExitTwoWithUsageAndMakeNothing) {
  ScratchDirectory dir;
  for (const char* arguments : {"--bogus", "--calls abc", "--deleted 101", "--calls", "--seed", "a b"}) {
    SCOPED_TRACE(arguments);
    // The arguments go in unquoted so that the shell splits them: "a b" arrives as two
    // directories. Changing directory first means that files made by mistake in the default "."
    // would land where the checks below look.
    const auto run =
        RunCommand(dir, "cd " + Quoted(dir.Path().string()) + " && " + Quoted(kD3init) + " " + std::string(arguments));
    EXPECT_EQ(run.exit_code, 2);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(run.err.rfind("d3init: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("usage: d3init"), std::string::npos) << run.err;
    EXPECT_FALSE(platform::FileExists(dir / "D3.DBF"));
    EXPECT_FALSE(platform::FileExists(dir / "D3.DBT"));
  }
}

TEST(D3initProgram, MakesTheCurrentDirectoryByDefault) {
  ScratchDirectory dir;
  const auto run = RunCommand(dir, "cd " + Quoted(dir.Path().string()) + " && " + Quoted(kD3init) + " --calls 2");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // A dBase header holds its record count as a 32-bit little-endian number at offset 4.
  EXPECT_EQ(I32At(ReadBytes(dir / "D3.DBF"), 4), 2);
  // The first 512 bytes of a dBase III memo file are its header block, so a larger file holds
  // something beyond it.
  EXPECT_GT(ReadBytes(dir / "D3.DBT").size(), 513u);
}

TEST(D3initProgram, RefusesToOverwriteUnlessForced) {
  ScratchDirectory scratch;
  const std::string data = scratch / "data";
  // The test does not create `data` itself, so this run also shows that d3init makes a missing
  // directory.
  ASSERT_EQ(RunCommand(scratch, Quoted(kD3init) + " --calls 3 " + Quoted(data)).exit_code, 0);
  const auto table_before = ReadBytes(data + "/D3.DBF");
  const auto memo_before = ReadBytes(data + "/D3.DBT");

  // The count differs from the first run's 3, so a table that was overwritten would not match the
  // bytes kept above.
  const auto refused = RunCommand(scratch, Quoted(kD3init) + " --calls 5 " + Quoted(data));
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("already exists"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
  EXPECT_EQ(ReadBytes(data + "/D3.DBF"), table_before);
  EXPECT_EQ(ReadBytes(data + "/D3.DBT"), memo_before);

  const auto forced = RunCommand(scratch, Quoted(kD3init) + " --force --calls 5 " + Quoted(data));
  EXPECT_EQ(forced.exit_code, 0) << forced.err;
  // 5 rather than 3 shows that the table was really replaced, which the exit code alone would not.
  EXPECT_EQ(I32At(ReadBytes(data + "/D3.DBF"), 4), 5);

  // Either file alone is enough to refuse; the other is not made then.
  const std::string memo_only = scratch / "memo_only";
  std::filesystem::create_directories(memo_only);
  std::filesystem::copy_file(data + "/D3.DBT", memo_only + "/D3.DBT");
  EXPECT_EQ(RunCommand(scratch, Quoted(kD3init) + " " + Quoted(memo_only)).exit_code, 1);
  EXPECT_FALSE(platform::FileExists(memo_only + "/D3.DBF"));
}

TEST(D3initProgram, EngineFailureExitsOneWithTheStatusNumber) {
  ScratchDirectory scratch;
  std::filesystem::create_directories(scratch.Path() / "D3.DBF");  // a directory where the table goes
  // --force takes the existing name past the refusal to overwrite, so that the failure comes from
  // the engine. Both cases exit with 1; only the message tells them apart.
  const auto run = RunCommand(scratch, Quoted(kD3init) + " --force " + Quoted(scratch.Path().string()));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("D3.DBF"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("engine status "), std::string::npos) << run.err;
}

}  // namespace
