// Crash safety. Every file operation of a pack is made to fail once, and the process
// is ended once at every file operation (the run that recovers from an interrupted
// commit too). After each, D3.DBT is either missing with an interrupted commit to
// finish, or it belongs to D3.DBF (both old or both new, never a mix); and a second
// run ends in the complete pack, every live call with its own memo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/child_process.h"
#include "platform/files.h"
#include "tests/pack/pack_fixture.h"
#include "tests/support/test_file_env.h"

namespace {

constexpr platform::StatusCode kInjectedFault = 5;  // access denied
constexpr int kKilled = 77;                         // the child's exit code when the hook ended it

// Enough calls for several chunks of records and of memos, so that crashes also fall
// between the large writes and reads.
std::vector<TestCall> SeveralChunksTable() {
  std::vector<TestCall> calls;
  for (int i = 0; i < 700; ++i) {
    const std::string memo(200 + (i * 37) % 1400, static_cast<char>('a' + i % 26));
    calls.push_back({"CALLER" + std::to_string(i), memo, i % 10 == 4 ? '*' : ' ',
                     i % 9 == 2 ? MemoReference::kGrown : MemoReference::kOwn});
  }
  return calls;
}

struct CrashTable {
  const char* name;
  std::vector<TestCall> (*calls)();
  bool kill_recovery_too;  // also end the run that recovers at each of its operations
};
void PrintTo(const CrashTable& table, std::ostream* out) { *out << table.name; }

// The recovering run of the larger table is a whole pack again, with the paths the
// first runs already take: it is left to the small one.
const CrashTable kTables[] = {{"small", SmallPackTable, true}, {"several_chunks", SeveralChunksTable, false}};

void Restore(const std::string& directory, const Snapshot& files) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) std::filesystem::remove(entry.path());
  for (const auto& [name, bytes] : files) WriteFileBytes(directory + "/" + name, bytes);
}

// The packer in a child process that ends at its n-th file operation: the child's
// exit code, kKilled when it got there.
int RunKilledAt(const std::string& directory, int n) {
  platform::ChildProcess child;
  const bool started = child.Start([&](platform::StationLink&) {
    int seen = 0;
    test_support::SetTestFaultHook([&](platform::FileOp, const std::string&) -> platform::IoStatus {
      if (++seen == n) std::_Exit(kKilled);
      return 0;
    });
    return RunPacker(directory).packed ? 0 : 1;
  });
  return started ? child.Wait() : -1;
}

class CrashTest : public ::testing::Test {
 protected:
  void Prepare(const CrashTable& table) {
    WriteCallFiles(dir_.Path(), table.calls());
    original_ = TakeSnapshot(dir_.Path());
    content_ = LiveContent(dir_.Path());
    ScratchDirectory reference;
    Restore(reference.Path(), original_);
    ASSERT_TRUE(RunPacker(reference.Path()).packed);
    packed_ = TakeSnapshot(reference.Path());
    ASSERT_NE(packed_, original_);
  }

  // What the files in place are: "old" or "new" when D3.DBT belongs to D3.DBF,
  // "interrupted" for a commit cut short that the next start can finish (its old
  // pair may itself be the packed one, when a recovered run packed again), and
  // "broken" for anything else.
  std::string PairState() const {
    const Snapshot files = TakeSnapshot(dir_.Path());
    const auto is = [&](const char* name, const Snapshot& pair, const char* pair_name) {
      return files.count(name) && files.at(name) == pair.at(pair_name);
    };
    if (files.count("D3.DBT")) {
      if (is("D3.DBF", original_, "D3.DBF") && is("D3.DBT", original_, "D3.DBT")) return "old";
      if (is("D3.DBF", packed_, "D3.DBF") && is("D3.DBT", packed_, "D3.DBT")) return "new";
      return "broken";
    }
    const Snapshot* old_pair = is("D3.BAK", original_, "D3.DBT") ? &original_
                               : is("D3.BAK", packed_, "D3.DBT") ? &packed_
                                                                 : nullptr;
    if (old_pair == nullptr) return "broken";
    if (files.count("Temp.DBF")) {
      return is("D3.DBF", *old_pair, "D3.DBF") && is("Temp.DBF", packed_, "D3.DBF") ? "interrupted" : "broken";
    }
    return is("D3.DBF", packed_, "D3.DBF") && is("Temp.DBT", packed_, "D3.DBT") ? "interrupted" : "broken";
  }

  // The files in place, for a failure message.
  std::string Listing() const {
    std::string listing;
    for (const auto& [name, bytes] : TakeSnapshot(dir_.Path())) {
      const char* which = "";
      for (const auto& [pair_name, pair] : {std::pair{"old", &original_}, std::pair{"new", &packed_}}) {
        for (const auto& [file, content] : *pair) {
          if (content == bytes) which = pair_name;
          if (content == bytes) listing += " " + name + "=" + pair_name + " " + file;
        }
      }
      if (*which == 0) listing += " " + name + "=?";
    }
    return listing;
  }

  void ExpectCompletePackAfterASecondRun(const std::string& what) {
    const PackRun second = RunPacker(dir_.Path());
    EXPECT_TRUE(second.packed) << what << "\n" << second.lines;
    EXPECT_EQ(TakeSnapshot(dir_.Path()), packed_) << what;
    EXPECT_EQ(LiveContent(dir_.Path()), content_) << what;
  }

  ScratchDirectory dir_;
  Snapshot original_;
  Snapshot packed_;
  CallContent content_;
};

struct FaultKind {
  const char* name;
  std::vector<platform::FileOp> ops;  // empty: every operation
};

void PrintTo(const FaultKind& kind, std::ostream* out) { *out << kind.name; }

class FaultInjectionTest : public CrashTest, public ::testing::WithParamInterface<std::tuple<FaultKind, CrashTable>> {
 protected:
  void SetUp() override { Prepare(std::get<1>(GetParam())); }
  const FaultKind& Kind() const { return std::get<0>(GetParam()); }
  bool Counts(platform::FileOp op) const {
    const std::vector<platform::FileOp>& ops = Kind().ops;
    return ops.empty() || std::find(ops.begin(), ops.end(), op) != ops.end();
  }
};

TEST_P(FaultInjectionTest, EveryFailureLeavesTheOldOrTheNewPair) {
  int faults = 0;
  for (int n = 1;; ++n) {
    Restore(dir_.Path(), original_);
    int seen = 0;
    bool hit = false;
    test_support::SetTestFaultHook([&](platform::FileOp op, const std::string&) -> platform::IoStatus {
      if (!Counts(op) || ++seen != n) return 0;
      hit = true;
      return kInjectedFault;
    });
    const PackRun run = RunPacker(dir_.Path());
    test_support::SetTestFaultHook(nullptr);
    if (!hit) {
      EXPECT_TRUE(run.packed) << run.lines;
      break;
    }
    ++faults;
    const std::string what = std::string(Kind().name) + " " + std::to_string(n) + " failed";
    const std::string state = PairState();
    if (run.packed) {
      EXPECT_EQ(state, "new") << what;
    } else {
      EXPECT_TRUE(state == "old" || state == "new") << what << ": " << state;
      EXPECT_NE(run.lines.find(" ERROR WITH DBF FILES "), std::string::npos) << what << "\n" << run.lines;
    }
    ExpectCompletePackAfterASecondRun(what);
  }
  EXPECT_GT(faults, 0);
  std::cout << "[ crash    ] " << std::get<1>(GetParam()).name << " table, " << Kind().name << ": " << faults
            << " injected failures\n";
  RecordProperty("injected_failures", faults);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FaultInjectionTest,
    ::testing::Combine(::testing::Values(FaultKind{"write", {platform::FileOp::kWrite}},
                                         FaultKind{"flush", {platform::FileOp::kFlush}},
                                         FaultKind{"rename", {platform::FileOp::kRename}}, FaultKind{"operation", {}}),
                       ::testing::ValuesIn(kTables)),
    [](const auto& info) { return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name; });

class KillTest : public CrashTest, public ::testing::WithParamInterface<CrashTable> {
 protected:
  void SetUp() override { Prepare(GetParam()); }
};

TEST_P(KillTest, KilledAtEveryFileOperation) {
  int crash_points = 0;
  int recovery_crash_points = 0;  // of them, in a run that finishes an interrupted commit
  for (int n = 1;; ++n) {
    Restore(dir_.Path(), original_);
    const int code = RunKilledAt(dir_.Path(), n);
    if (code != kKilled) {
      EXPECT_EQ(code, 0) << "the run that was not killed";
      break;
    }
    ++crash_points;
    const std::string what = "killed at operation " + std::to_string(n);
    const std::string state = PairState();
    EXPECT_TRUE(state == "old" || state == "new" || state == "interrupted") << what << ": " << state << Listing();
    if (state == "interrupted" && GetParam().kill_recovery_too) {
      // The run that finishes the commit is killed at each of its operations too.
      const Snapshot interrupted = TakeSnapshot(dir_.Path());
      for (int m = 1;; ++m) {
        Restore(dir_.Path(), interrupted);
        const int again = RunKilledAt(dir_.Path(), m);
        if (again != kKilled) {
          EXPECT_EQ(again, 0) << what << ", then not killed";
          break;
        }
        ++crash_points;
        ++recovery_crash_points;
        const std::string then = what + ", then at " + std::to_string(m);
        const std::string recovered = PairState();
        EXPECT_TRUE(recovered == "old" || recovered == "new" || recovered == "interrupted")
            << then << ": " << recovered << Listing();
        ExpectCompletePackAfterASecondRun(then);
      }
      Restore(dir_.Path(), interrupted);
    }
    ExpectCompletePackAfterASecondRun(what);
  }
  EXPECT_GT(crash_points, 0);
  std::cout << "[ crash    ] " << GetParam().name << " table, killed: " << crash_points << " crash points, "
            << recovery_crash_points << " of them in the run that recovers\n";
  RecordProperty("crash_points", crash_points);
  RecordProperty("recovery_crash_points", recovery_crash_points);
}

INSTANTIATE_TEST_SUITE_P(Tables, KillTest, ::testing::ValuesIn(kTables),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
