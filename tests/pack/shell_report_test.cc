// The lines d3pack leaves for the shell: after a failure one line on standard error
// naming the file and the reason, after a pack the summary on standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "calls/station_lock.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "tests/pack/pack_fixture.h"
#include "tests/support/test_file_env.h"

namespace {

// A case spoils freshly written call files, lets one pack run on them and gives the one
// standard-error line expected: "d3pack: ", the full path of `file` with ": ", then `reason`. With
// `file` empty the path and its colon drop out, as in "d3pack: Not enough memory to run program."
// `spoil` is a plain function pointer, so its lambdas capture nothing; what a case needs beyond
// the directory is global state, which the fixture clears again.
struct FailureCase {
  const char* name;
  void (*spoil)(const ScratchDirectory& dir);  // the call files made to fail the pack
  const char* file;                            // the file the line names ("" for none)
  const char* reason;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

void WriteThreeCalls(const ScratchDirectory& dir) {
  WriteCallFiles(dir.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", "memo of Baker", '*'}, {"CLARK", "c"}});
}

// Making Temp.DBT still succeeds; only writes into it get error 5, which the shell line words as
// "access denied (error 5)". Returning 0 lets an operation through.
platform::IoStatus RefuseWritesOfTempDbt(platform::FileOp op, const std::string& path) {
  return op == platform::FileOp::kWrite && path.ends_with("Temp.DBT") ? 5 : 0;
}

// The first rename of the commit goes through; the rest, the recovery's too, are refused.
int renames_seen = 0;
// Other operations return before the count, so only renames move it: the first gets 0, the second
// and later get 5. The second is that of Temp.DBF, and the line must still name it after the
// recovery's own rename is refused too.
platform::IoStatus RefuseRenamesAfterTheFirst(platform::FileOp op, const std::string&) {
  if (op != platform::FileOp::kRename) return 0;
  return ++renames_seen > 1 ? 5 : 0;
}

const FailureCase kFailures[] = {
    {"MissingMemoFile", [](const ScratchDirectory& dir) { std::filesystem::remove(dir.File("D3.DBT")); }, "D3.DBT",
     "No such file or directory"},
    {"MemoFileIsADirectory",
     [](const ScratchDirectory& dir) {
       std::filesystem::remove(dir.File("D3.DBT"));
       std::filesystem::create_directory(dir.File("D3.DBT"));
     },
     "D3.DBT", "Is a directory"},
    {"NewMemoFileNotWritten", [](const ScratchDirectory&) { test_support::SetTestFaultHook(RefuseWritesOfTempDbt); },
     "Temp.DBT", "access denied (error 5)"},
    {"CommitAndItsRecoveryRefused",
     [](const ScratchDirectory&) {
       // The count outlives a test. Starting above 0, it would refuse the first rename as well and
       // the line would name another file.
       renames_seen = 0;
       test_support::SetTestFaultHook(RefuseRenamesAfterTheFirst);
     },
     "Temp.DBF", "access denied (error 5)"},
    {"NotEnoughMemory", [](const ScratchDirectory&) { platform::SetHeapBudget(100); }, "",
     "Not enough memory to run program."},
};

class FailureLineTest : public ::testing::TestWithParam<FailureCase> {
 protected:
  // Runs even when an assertion ends the body early. The heap budget is lifted nowhere else, so
  // without this it would reach the tests that follow.
  void TearDown() override {
    test_support::SetTestFaultHook(nullptr);
    platform::ClearHeapBudget();
  }
  ScratchDirectory dir_;
};

TEST_P(FailureLineTest, NamesTheFileAndTheReason) {
  const FailureCase& c = GetParam();
  WriteThreeCalls(dir_);
  // Comes after the files are written, since two of the cases begin by removing D3.DBT.
  c.spoil(dir_);
  const PackRun run = RunPacker(dir_.Path());
  test_support::SetTestFaultHook(nullptr);
  EXPECT_FALSE(run.packed);
  EXPECT_NE(run.lines, "");  // the box's plain lines as well
  // Tests the first character, not the pointer: "" gives no path at all.
  const std::string file = *c.file ? dir_.File(c.file) + ": " : "";
  EXPECT_EQ(run.errors, "d3pack: " + file + c.reason + "\n");
  EXPECT_EQ(run.summary, "");
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureLineTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FailureLine, StationAtWorkIsNamed) {
  ScratchDirectory dir;
  WriteThreeCalls(dir);
  StationLock station;
  ASSERT_TRUE(station.HoldShared(dir.File("D3.DBF")));
  const PackRun run = RunPacker(dir.Path());
  EXPECT_FALSE(run.packed);
  EXPECT_EQ(run.errors, "d3pack: " + dir.File("D3.DBF") + ": the call files are in use by another station\n");
}

TEST(SummaryLine, CountsTheCallsAndTheMemoFileBeforeAndAfter) {
  ScratchDirectory dir;
  // Two records are marked '*' and go; the blank mark and '#' both count as live, hence 2 kept and
  // 2 removed.
  WriteCallFiles(dir.Path(), {{"ADAMS", std::string(600, 'a'), ' ', MemoReference::kGrown},
                              {"BAKER", "memo of Baker", '*'},
                              {"CLARK", "memo of Clark", '#'},
                              {"DAVIS", "memo of Davis", '*'}});
  const size_t before = FileBytes(dir.File("D3.DBT")).size();
  PackRun run = RunPacker(dir.Path());
  ASSERT_TRUE(run.packed);
  const size_t after = FileBytes(dir.File("D3.DBT")).size();
  // Were the sizes equal, the summary could swap before and after unnoticed.
  ASSERT_LT(after, before);
  EXPECT_EQ(run.summary, "d3pack: 2 calls kept, 2 removed; D3.DBT " + std::to_string(before) + " -> " +
                             std::to_string(after) + " bytes");
  EXPECT_EQ(run.errors, "");

  // The '*' records are gone from the table by now, so the same two calls are kept, 0 are removed
  // and both sizes are the same.
  run = RunPacker(dir.Path());  // nothing left to remove
  EXPECT_EQ(run.summary, "d3pack: 2 calls kept, 0 removed; D3.DBT " + std::to_string(after) + " -> " +
                             std::to_string(after) + " bytes");
}

}  // namespace
