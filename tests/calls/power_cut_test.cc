// A power cut at every moment of a store: the files a disk would keep, with every
// chosen subset of the writes not yet flushed, each write in its 512-byte sector
// pieces (a write spanning sectors lands in any part), opened again as dorven opens
// them, every call in them is wholly as it was or wholly as stored, owns its memo
// blocks alone, and every call the store had confirmed (Stored, the moment dorven says
// so) is there; and the files take the next store.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "store_fixture.h"
#include "tests/support/power_cut_disk.h"
#include "tests/support/unflushed_subsets.h"

namespace store_test {
namespace {

using test_support::PowerCutDisk;

// A call as the files hold it: what the checks compare.
struct CallState {
  bool deleted = false;
  std::string caller;
  std::string problem;
  std::string memo;
  bool operator==(const CallState&) const = default;
};

std::string Describe(const std::optional<CallState>& call) {
  if (!call) return "(none)";
  return std::string(call->deleted ? "*" : "") + call->caller + " / " + call->problem + " / \"" +
         call->memo.substr(0, 40) + (call->memo.size() > 40 ? "...\"" : "\"");
}

// One state of the call at a record number, and when a store confirmed it.
struct Version {
  std::optional<CallState> call;   // none: no record there yet
  size_t confirmed_at = SIZE_MAX;  // the operations the disk had noted when the store said Stored
};
// What may stand at one record number: the call before the stores (none for a new
// one), then each stored version in order; a version is out once a later one was
// confirmed.
struct Expected {
  std::vector<Version> versions;
};

// The calls in `dir` read through the engine, or why they cannot be.
struct Reading {
  std::string failure;
  std::vector<CallState> calls;
};

Reading ReadCalls(const TempDir& dir) {
  Reading reading;
  {
    // As dorven opens them: a record torn by the cut is put right from its image first.
    CallStore opening(CallFiles{dir.Dbf(), dir.Dbt(), false}, &test_support::TestFileEnv());
    if (DbStatus status = opening.Open(); status != kOk) {
      reading.failure = "dorven does not open the files: " + std::to_string(status);
      return reading;
    }
    (void)opening.Close();
  }
  std::unique_ptr<TableHandle> table;
  std::unique_ptr<MemoHandle> memo;
  if (DbStatus status = OpenTable(dir.Dbf(), 0, table); status != kOk) {
    reading.failure = "the table does not open: " + std::to_string(status);
    return reading;
  }
  if (DbStatus status = OpenMemoFile(dir.Dbt(), 0, memo); status != kOk) {
    reading.failure = "the memo file does not open: " + std::to_string(status);
    (void)CloseTable(table);
    return reading;
  }
  std::vector<std::pair<int32_t, int32_t>> owned;  // [first, end) blocks of each memo
  for (int32_t rec_no = 1; rec_no <= table->record_count && reading.failure.empty(); ++rec_no) {
    RecordBuffer record;
    int16_t deleted = -1;
    std::string caller, problem, reference;
    char type = 0;
    if (ReadRecord(*table, rec_no, record, deleted) != kOk || deleted < 0 ||
        GetFieldText(*table, "CALLER", type, record, caller) != kOk ||
        GetFieldText(*table, "PROBLEM", type, record, problem) != kOk ||
        GetFieldText(*table, "MEMOFLD", type, record, reference) != kOk) {
      reading.failure = "record " + std::to_string(rec_no) + " is neither live nor deleted";
      break;
    }
    CallState call{deleted == 1, Trimmed(caller), Trimmed(problem), ""};
    int32_t block = 0;
    if (BlockFromText(reference, block)) {
      MemoBuffer text{};
      if (ReadMemo(*memo, text, reference) != kOk) reading.failure = "the memo of record " + std::to_string(rec_no);
      call.memo = MemoTextOf(text);
      const int32_t end = block + static_cast<int32_t>(call.memo.size() + 1) / kMemoBlockSize + 1;
      if (end > memo->next_block) {
        reading.failure = "record " + std::to_string(rec_no) + " names blocks " + std::to_string(block) + ".." +
                          std::to_string(end - 1) + ", past the next free block " + std::to_string(memo->next_block);
      }
      for (const auto& [first, last] : owned) {
        if (block < last && first < end) reading.failure = "record " + std::to_string(rec_no) + " shares memo blocks";
      }
      owned.emplace_back(block, end);
    }
    reading.calls.push_back(call);
  }
  (void)CloseMemoFile(memo);
  (void)CloseTable(table);
  return reading;
}

// The files of a cut take the next call as dorven would store it: with its memo, owning
// its blocks alone. Why not, or "".
std::string NextStoreFault(const TempDir& dir, const std::vector<CallState>& before) {
  Station station(dir);
  if (DbStatus status = station.store.Open(); status != kOk)
    return "the store does not open: " + std::to_string(status);
  const StoreOutcome outcome = station.AppendNewCall("NEXT", "memo of the next call");
  if (outcome.kind != StoreOutcome::kStored) {
    return "the next store fails: " + std::to_string(outcome.failure.status) + StepBoxText(outcome.failure);
  }
  (void)station.store.Close();
  const Reading after = ReadCalls(dir);
  if (!after.failure.empty()) return "after the next store, " + after.failure;
  std::vector<CallState> expected = before;
  expected.push_back(CallState{false, "NEXT", "Problem of NEXT", "memo of the next call"});
  return after.calls == expected ? "" : "the next store changed other calls or lost its own";
}

// Why the calls read at a cut break the rules, or "" when they keep them.
std::string Fault(const Reading& reading, const std::vector<Expected>& expected, size_t cut) {
  if (!reading.failure.empty()) return reading.failure;
  if (reading.calls.size() > expected.size()) return std::to_string(reading.calls.size()) + " calls";
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::vector<Version>& versions = expected[i].versions;
    const std::optional<CallState> found =
        i < reading.calls.size() ? std::optional<CallState>(reading.calls[i]) : std::nullopt;
    size_t first_allowed = 0;  // the latest version confirmed by the cut
    for (size_t k = 0; k < versions.size(); ++k) {
      if (cut >= versions[k].confirmed_at) first_allowed = k;
    }
    std::string allowed;
    bool kept = false;
    for (size_t k = first_allowed; k < versions.size() && !kept; ++k) {
      kept = found == versions[k].call;
      allowed += (allowed.empty() ? "" : " or ") + Describe(versions[k].call);
    }
    if (!kept) return "record " + std::to_string(i + 1) + " holds " + Describe(found) + ", not " + allowed;
  }
  return "";
}

// The calls the files hold before the store, each wholly there after it too.
constexpr std::pair<const char*, const char*> kFirstCalls[] = {{"FIRST", "Printer jams"},
                                                               {"SECOND", "Screen flickers"}};

class PowerCutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeCallFiles(dir_);
    Station setup(dir_);
    setup.Open();
    for (const auto& [caller, memo] : kFirstCalls) {
      ASSERT_EQ(setup.AppendNewCall(caller, memo).kind, StoreOutcome::kStored);
      expected_.push_back({{Version{CallState{false, caller, std::string("Problem of ") + caller, memo}, 0}}});
    }
    ASSERT_EQ(setup.store.Close(), kOk);
  }

  // A new call stored by `station`, expected at the next record number.
  void ExpectAppended(const std::string& caller, const std::string& memo) {
    expected_.push_back({{Version{std::nullopt, 0}, Version{CallState{false, caller, "Problem of " + caller, memo}}}});
  }
  // Call `index` after a store: its next version.
  CallState& ExpectStored(size_t index) {
    expected_[index].versions.push_back(Version{expected_[index].versions.back().call});
    return *expected_[index].versions.back().call;
  }
  // The latest version of call `index` confirmed now.
  void Confirm(const StoreOutcome& outcome, size_t index) {
    ASSERT_EQ(outcome.kind, StoreOutcome::kStored) << outcome.failure.status << StepBoxText(outcome.failure);
    expected_[index].versions.back().confirmed_at = disk_->Operations();
  }
  // One more call stored before the disk watches, so that the next record's place
  // crosses a sector boundary (header 673 bytes, records 445: record 4 covers 2008..2452).
  void StoreAThirdCall(Station& station) {
    ASSERT_EQ(station.AppendNewCall("THIRD", "third memo").kind, StoreOutcome::kStored);
    expected_.push_back({{Version{CallState{false, "THIRD", "Problem of THIRD", "third memo"}, 0}}});
    const int64_t place = station.store.Table()->HeaderLength() + 3 * int64_t{station.store.Table()->RecordLength()};
    ASSERT_NE(place / PowerCutDisk::kSectorSize,
              (place + station.store.Table()->RecordLength() - 1) / PowerCutDisk::kSectorSize)
        << "the new record lies in one sector";
  }
  void WatchTheDisk() {
    disk_ = std::make_unique<PowerCutDisk>(dir_.path().string(), PowerCutDisk::Writes::kSectorPieces,
                                           &test_support::TestFileEnv());
  }

  // A fault hook that runs `between` once, at the first file operation a station takes
  // after it let go of the header lock in its store (the refresh before a store takes
  // and lets go of the locks too: only a release after a write counts). What `between`
  // stores is confirmed then, as the latest version of call `index`.
  platform::FileFaultHook RunOnceTheHeaderIsLetGo(std::function<StoreOutcome()> between, size_t index,
                                                  std::optional<StoreOutcome>& outcome) {
    auto ran = std::make_shared<bool>(false);  // set first: `between`'s own file operations pass
    auto wrote = std::make_shared<bool>(false);
    auto header_released = std::make_shared<bool>(false);
    return [this, between, index, &outcome, ran, wrote, header_released](
               platform::FileOp op, const std::string& path) -> platform::IoStatus {
      if (*ran) return 0;
      if (*header_released) {
        *ran = true;
        outcome = between();
        if (outcome->kind == StoreOutcome::kStored) expected_[index].versions.back().confirmed_at = disk_->Operations();
        return 0;
      }
      *wrote = *wrote || op == platform::FileOp::kWrite;
      *header_released = *wrote && op == platform::FileOp::kUnlock && EndsWith(path, "D3.DBF");
      return 0;
    };
  }

  // `between` run once the store returned, when the store took no file operation after
  // it let go of the header lock (the hook had no moment to run it in): the store was
  // done at its release.
  void RunIfNotRun(const std::function<StoreOutcome()>& between, size_t index, std::optional<StoreOutcome>& outcome) {
    if (outcome) return;
    outcome = between();
    if (outcome->kind == StoreOutcome::kStored) expected_[index].versions.back().confirmed_at = disk_->Operations();
  }

  // Every cut, every chosen subset of its unflushed writes: the first fault found.
  void ExpectEveryCutKeepsTheRules(const char* scenario) {
    disk_->Stop();
    size_t tried = 0;
    TempDir cut_dir;
    for (size_t cut = 0; cut <= disk_->Operations(); ++cut) {
      for (const std::vector<bool>& kept : test_support::UnflushedSubsets(disk_->UnflushedAt(cut))) {
        ++tried;
        disk_->WriteFilesAt(cut, kept, cut_dir.path().string());
        const Reading reading = ReadCalls(cut_dir);
        std::string fault = Fault(reading, expected_, cut);
        if (fault.empty()) fault = NextStoreFault(cut_dir, reading.calls);
        if (fault.empty()) continue;
        std::ostringstream subset;
        for (bool k : kept) subset << (k ? '1' : '0');
        ADD_FAILURE() << scenario << ": power cut after operation " << cut << " of " << disk_->Operations()
                      << ", unflushed writes kept " << subset.str() << ": " << fault;
        return;
      }
    }
    std::cout << "[ power cut ] " << scenario << ", torn writes: " << disk_->Operations() + 1 << " cut points, "
              << tried << " disks tried, 0 failing\n";
    RecordProperty("cut_points", static_cast<int>(disk_->Operations() + 1));
    RecordProperty("disks_tried", static_cast<int>(tried));
  }

  TempDir dir_;
  std::vector<Expected> expected_;
  std::unique_ptr<PowerCutDisk> disk_;
};

TEST_F(PowerCutTest, Append) {
  Station station(dir_);
  station.Open();
  StoreAThirdCall(station);
  WatchTheDisk();
  const std::string memo = "Paper tray\r\nwill not close";
  ExpectAppended("FOURTH", memo);
  Confirm(station.AppendNewCall("FOURTH", memo), 3);
  ExpectEveryCutKeepsTheRules("append");
}

TEST_F(PowerCutTest, NetworkAppend) {
  Station station(dir_, true);
  station.Open();
  StoreAThirdCall(station);
  WatchTheDisk();
  ExpectAppended("FOURTH", std::string(900, 'n'));
  Confirm(station.AppendNewCall("FOURTH", std::string(900, 'n')), 3);
  ExpectEveryCutKeepsTheRules("network append");
}

struct RewriteCase {
  const char* name;
  const char* scenario;
  std::string memo;
};
void PrintTo(const RewriteCase& c, std::ostream* out) { *out << c.name; }
class PowerCutRewriteTest : public PowerCutTest, public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(PowerCutRewriteTest, Rewrite) {
  Station station(dir_);
  station.Open();
  const CallEntry loaded = station.LoadForRevision(1);
  WatchTheDisk();
  ExpectStored(0) = CallState{false, "FIRST", "Toner", GetParam().memo};
  Confirm(station.Revise(loaded, "Toner", GetParam().memo), 0);
  ExpectEveryCutKeepsTheRules(GetParam().scenario);
}

INSTANTIATE_TEST_SUITE_P(
    Memos, PowerCutRewriteTest,
    ::testing::Values(RewriteCase{"MemoFits", "rewrite, memo fits its block", "Toner replaced"},
                      RewriteCase{"MemoGrows", "rewrite, memo grows to three blocks", std::string(1500, 'g')},
                      RewriteCase{"MemoUnchanged", "rewrite, memo unchanged", kFirstCalls[0].second}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerCutTest, Delete) {
  Station station(dir_);
  station.Open();
  const LoadedCall shown = station.store.Load(2);
  WatchTheDisk();
  ExpectStored(1).deleted = true;
  Confirm(station.store.Delete(2, shown.bytes), 1);
  ExpectEveryCutKeepsTheRules("delete");
}

// Two stations in network mode, each on descriptors of its own: the second one's whole
// append runs at the first file operation the first one takes after it let go of the
// header lock, before that store is done (or right after it, when it takes none).
TEST_F(PowerCutTest, NetworkAppendWithAnotherStationsAppendBetween) {
  Station first(dir_, true);
  Station second(dir_, true);
  first.Open();
  second.Open();
  WatchTheDisk();
  ExpectAppended("ALPHA", "memo of ALPHA");
  ExpectAppended("BRAVO", std::string(700, 'b'));
  std::optional<StoreOutcome> second_outcome;
  const auto between = [&] { return second.AppendNewCall("BRAVO", std::string(700, 'b')); };
  {
    FaultHook hook(RunOnceTheHeaderIsLetGo(between, 3, second_outcome));
    Confirm(first.AppendNewCall("ALPHA", "memo of ALPHA"), 2);
  }
  RunIfNotRun(between, 3, second_outcome);
  ASSERT_TRUE(second_outcome);
  ASSERT_EQ(second_outcome->kind, StoreOutcome::kStored);
  ExpectEveryCutKeepsTheRules("network append with another station's between");
}

// Two stations in network mode, interleaved on one call: the second one loads the
// call the first one is appending as soon as the first one let go of the header lock,
// and revises it (record and memo) before the first one's store is done (or right
// after it, when it takes no file operation after the release).
TEST_F(PowerCutTest, NetworkAppendWithAnotherStationsRevisionOfItBetween) {
  Station first(dir_, true);
  Station second(dir_, true);
  first.Open();
  second.Open();
  StoreAThirdCall(first);
  WatchTheDisk();
  ExpectAppended("ALPHA", "memo of ALPHA");
  ExpectStored(3) = CallState{false, "ALPHA", "Revised by the second", std::string(600, 'r')};
  std::optional<StoreOutcome> second_outcome;
  const auto between = [&] {
    return second.Revise(second.LoadForRevision(4), "Revised by the second", std::string(600, 'r'));
  };
  {
    FaultHook hook(RunOnceTheHeaderIsLetGo(between, 3, second_outcome));
    const StoreOutcome first_outcome = first.AppendNewCall("ALPHA", "memo of ALPHA");
    ASSERT_EQ(first_outcome.kind, StoreOutcome::kStored);
    expected_[3].versions[1].confirmed_at = disk_->Operations();
  }
  RunIfNotRun(between, 3, second_outcome);
  ASSERT_TRUE(second_outcome);
  ASSERT_EQ(second_outcome->kind, StoreOutcome::kStored)
      << second_outcome->failure.status << StepBoxText(second_outcome->failure);
  ExpectEveryCutKeepsTheRules("network append with another station's revision of it between");
}

}  // namespace
}  // namespace store_test
