// A failure at each step of a pack: the box says that step's words, the shell line names
// the file whose operation failed, and the files are the old pair again, or the packed
// one where the commit got far enough for the recovery to finish it.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "tests/pack/pack_fixture.h"
#include "tests/support/test_file_env.h"

namespace {

using platform::FileOp;

constexpr platform::StatusCode kInjectedFault = 5;  // access denied
constexpr std::string_view kFaultBoxCode = " Error #  5.";

// A file operation: `name` in the directory, "" for the directory itself.
struct Operation {
  FileOp op;
  std::string_view name;
};

struct StepFailure {
  const char* step;
  Operation fails;                    // its first occurrence once `armed_by` has happened
  std::optional<Operation> armed_by;  // none: from the start
  std::string_view box;
  std::string_view failed_file;         // what the shell line names
  bool packed_pair_after = false;       // the recovery finished the commit
  std::string_view recovery_line = {};  // after the box, when the commit was cut short
};

constexpr Operation kTempTableLocked{FileOp::kLock, "Temp.DBF"};
constexpr Operation kTempMemoFlushed{FileOp::kFlush, "Temp.DBT"};
constexpr std::string_view kRolledBack = "An interrupted pack was rolled back: D3.DBT is the old memo file again.\n";
constexpr std::string_view kRolledForward = "An interrupted pack was rolled forward: the packed files are in place.\n";

const StepFailure kStepFailures[] = {
    // Once the lock self-test has let go of its probe byte.
    {"the presence byte of D3.DBF",
     {FileOp::kLock, "D3.DBF"},
     Operation{FileOp::kUnlock, "D3.DBF"},
     "Problem Opening DBF's",
     "D3.DBF"},
    // The recovery's look for a leftover of an earlier pack: cannot tell is not missing.
    {"looking for D3.BAK", {FileOp::kOpen, "D3.BAK"}, {}, " Trouble Recovering the Last Pack! ", "D3.BAK"},
    {"making Temp.DBT", {FileOp::kCreate, "Temp.DBT"}, {}, " Trouble with our new Temp.DBT ? ", "Temp.DBT"},
    {"opening Temp.DBT", {FileOp::kRead, "Temp.DBT"}, {}, " Trouble with our new Temp.DBT ? ", "Temp.DBT"},
    {"making Temp.DBF", {FileOp::kCreate, "Temp.DBF"}, {}, " Trouble with our new Temp.DBF ? ", "Temp.DBF"},
    {"the presence byte of Temp.DBF", kTempTableLocked, {}, " Trouble with our new Temp.DBF ? ", "Temp.DBF"},
    {"reading the records", {FileOp::kRead, "D3.DBF"}, kTempTableLocked, " - Can`t Get the Record!", "D3.DBF"},
    {"reading the memos", {FileOp::kRead, "D3.DBT"}, kTempTableLocked, " Values Not Got/Put into DBT! ", "D3.DBT"},
    {"stamping Temp.DBF",
     {FileOp::kWrite, "Temp.DBF"},
     kTempTableLocked,
     " Trouble with our new Temp.DBF ? ",
     "Temp.DBF"},
    {"stamping Temp.DBT",
     {FileOp::kWrite, "Temp.DBT"},
     kTempTableLocked,
     " Trouble with our new Temp.DBT ? ",
     "Temp.DBT"},
    {"flushing Temp.DBF", {FileOp::kFlush, "Temp.DBF"}, {}, " Values Not Put into DBF! ", "Temp.DBF"},
    {"flushing Temp.DBT", kTempMemoFlushed, {}, " Values Not Got/Put into DBT! ", "Temp.DBT"},
    {"closing Temp.DBT", {FileOp::kClose, "Temp.DBT"}, kTempMemoFlushed, " Trouble on the Close Out! ", "Temp.DBT"},
    {"closing the old pair", {FileOp::kClose, "D3.DBT"}, kTempMemoFlushed, "Problem Closing DBF's.", "D3.DBT"},
    {"the directory before the renames", {FileOp::kFlush, ""}, {}, " Trouble on the Close Out! ", ""},
    {"renaming D3.DBT", {FileOp::kRename, "D3.DBT"}, {}, " Trouble on the Close Out! ", "D3.DBT"},
    {"renaming Temp.DBF",
     {FileOp::kRename, "Temp.DBF"},
     {},
     " Trouble on the Close Out! ",
     "Temp.DBF",
     false,
     kRolledBack},
    {"renaming Temp.DBT",
     {FileOp::kRename, "Temp.DBT"},
     {},
     " Trouble on the Close Out! ",
     "Temp.DBT",
     true,
     kRolledForward},
    {"deleting D3.BAK", {FileOp::kDelete, "D3.BAK"}, {}, " Trouble on the Close Out! ", "D3.BAK", true},
};

void PrintTo(const StepFailure& c, std::ostream* out) { *out << c.step; }

class StepFailureTest : public ::testing::TestWithParam<StepFailure> {
 protected:
  std::string PathOf(std::string_view name) const { return name.empty() ? dir_.Path() : dir_.File(name); }
  bool Is(const Operation& operation, FileOp op, const std::string& path) const {
    return operation.op == op && path == PathOf(operation.name);
  }

  ScratchDirectory dir_;
};

TEST_P(StepFailureTest, BoxNamesTheStepAndTheShellLineTheFile) {
  const StepFailure& c = GetParam();
  WriteCallFiles(dir_.Path(), SmallPackTable());
  const Snapshot original = TakeSnapshot(dir_.Path());
  Snapshot packed;
  {
    ScratchDirectory reference;
    CopyDirectoryFiles(dir_.Path(), reference.Path());
    ASSERT_TRUE(RunPacker(reference.Path()).packed);
    packed = TakeSnapshot(reference.Path());
  }

  bool armed = !c.armed_by;
  int failed = 0;
  test_support::SetTestFaultHook([&](FileOp op, const std::string& path) -> platform::IoStatus {
    if (armed && failed == 0 && Is(c.fails, op, path)) {
      ++failed;
      return kInjectedFault;
    }
    if (!armed && Is(*c.armed_by, op, path)) armed = true;
    return 0;
  });
  const PackRun run = RunPacker(dir_.Path());
  test_support::SetTestFaultHook(nullptr);

  ASSERT_EQ(failed, 1) << c.step << ": the operation never came";
  EXPECT_FALSE(run.packed) << c.step;
  const std::string box = " ERROR WITH DBF FILES \n" + std::string(kFaultBoxCode) + "\n" + std::string(c.box) + "\n";
  const std::string ending = box + std::string(c.recovery_line);
  ASSERT_GE(run.lines.size(), ending.size()) << c.step << "\n" << run.lines;
  EXPECT_EQ(run.lines.substr(run.lines.size() - ending.size()), ending) << c.step << "\n" << run.lines;
  EXPECT_EQ(run.errors, "d3pack: " + PathOf(c.failed_file) + ": access denied (error 5)\n") << c.step;
  EXPECT_EQ(run.summary, "") << c.step;
  EXPECT_EQ(TakeSnapshot(dir_.Path()), c.packed_pair_after ? packed : original) << c.step;
}

INSTANTIATE_TEST_SUITE_P(Steps, StepFailureTest, ::testing::ValuesIn(kStepFailures), [](const auto& info) {
  std::string name;
  for (const char ch : std::string_view(info.param.step)) {
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  }
  return name;
});

}  // namespace
