// Several dorven programs in network mode on one data directory, storing at once: new
// calls, and revisions of shared calls that race with each other. Afterwards every call a
// station confirmed is on file exactly once with its own memo, every revision refused is
// nowhere on file, the memo file's next free block lies past every memo, and
// python3-dbfread reads the whole table with its memos.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "callog_fixture.h"
#include "dorven_binaries.h"
#include "tests/support/stations_run.h"

namespace callog_test {
namespace {

using test_support::SharedRevision;
using test_support::StationLog;

const std::string kPython = "/usr/bin/python3";  // the Debian interpreter with dbfread
const std::string kDbfreadDump = DORVEN_SOURCE_DIR "/tests/interop/dbfread_dump.py";

int32_t NextFreeBlock(const DataDir& dir) {
  std::ifstream in(dir.Dbt(), std::ios::binary);
  uint8_t bytes[4] = {};
  in.read(reinterpret_cast<char*>(bytes), 4);
  return static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24);
}

// The lines python3-dbfread gives for the table; its exit status in `status`.
std::vector<std::string> DbfreadLines(const DataDir& dir, int& status) {
  const std::string command = kPython + " " + kDbfreadDump + " " + dir.Dbf() + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  for (size_t got; pipe != nullptr && (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  status = pipe != nullptr ? pclose(pipe) : -1;
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ManyStations, ConfirmedCallsStayOnceWithTheirMemosAndRefusedRevisionsNowhere) {
  ASSERT_TRUE(test_support::TmuxInstalled()) << test_support::kTmuxMissing;
  DataDir dir;
  test_support::StationsPlan plan;
  plan.data_dir = dir.path();
  plan.programs = {kDorven, kQuickPausesLibrary};
  plan.stations = 4;
  plan.stores_per_station = 60;
  const std::vector<StationLog> logs = test_support::StationsRun(plan).Run();

  std::map<std::string, std::string> memo_of_caller;            // every confirmed new call
  std::map<int, std::map<std::string, std::string>> revisions;  // confirmed, by shared call: memo to company
  std::set<std::string> refused;
  int stores = 0;
  for (const StationLog& log : logs) {
    for (const std::string& fault : log.faults) ADD_FAILURE() << log.name << ": " << fault;
    EXPECT_EQ(log.exit_status, "0\n") << log.name;
    EXPECT_EQ(log.standard_error, "") << log.name;
    for (const std::string& caller : log.added) {
      EXPECT_TRUE(memo_of_caller.emplace(caller, test_support::MemoOfCaller(caller)).second) << caller;
    }
    for (const SharedRevision& revision : log.revised) revisions[revision.shared][revision.memo] = revision.company;
    for (const SharedRevision& revision : log.refused) refused.insert(revision.memo);
    stores += log.Stores();
  }
  ASSERT_EQ(logs.size(), 4u);
  EXPECT_GE(stores, 4 * 60 + plan.shared_calls + 2);
  // The two revisions from one reading: the second station's was refused.
  ASSERT_FALSE(logs[1].refused.empty());
  EXPECT_EQ(logs[1].refused[0].memo, "Revision ST1 of SHARED-0.");

  const std::vector<StoredCall> calls = ReadCalls(dir);
  EXPECT_EQ(calls.size(), memo_of_caller.size());
  std::map<std::string, int> times_on_file;
  const int32_t next_free = NextFreeBlock(dir);
  std::vector<std::string> memos;
  for (const StoredCall& call : calls) {
    EXPECT_FALSE(call.deleted);
    const std::string caller = call.Trimmed(kCallerField);
    const std::string memo = ReadMemoText(dir, call.values[kMemoField]);
    memos.push_back(memo);
    ++times_on_file[caller];
    EXPECT_EQ(refused.count(memo), 0u) << "a refused revision was stored: " << memo;
    const int32_t block = BlockOf(call.values[kMemoField]);
    EXPECT_GT(block, 0) << caller;
    EXPECT_LT((int64_t{block} * kMemoBlockSize + static_cast<int64_t>(memo.size())) / kMemoBlockSize, next_free)
        << caller << "'s memo at block " << block << " reaches the next free block " << next_free;
    if (caller.starts_with("SHARED-")) {
      const int shared = std::stoi(caller.substr(7));
      // The company and memo of the revision stored last: one of those confirmed.
      const std::map<std::string, std::string>& confirmed = revisions[shared];
      if (confirmed.empty()) {
        EXPECT_EQ(memo, test_support::MemoOfCaller(caller));
      } else if (confirmed.count(memo) == 0) {
        ADD_FAILURE() << caller << " holds the memo \"" << memo << "\" of no confirmed revision";
      } else {
        EXPECT_EQ(call.Trimmed(kCompanyField), confirmed.at(memo)) << caller << " mixes two revisions";
      }
    } else if (memo_of_caller.count(caller) != 0) {
      EXPECT_EQ(memo, memo_of_caller[caller]);
    }
  }
  for (const auto& [caller, memo] : memo_of_caller) EXPECT_EQ(times_on_file[caller], 1) << caller;

  int status = -1;
  const std::vector<std::string> peer = DbfreadLines(dir, status);
  ASSERT_EQ(status, 0) << (peer.empty() ? "" : peer.back());
  std::vector<std::string> peer_memos;
  for (const std::string& line : peer) {
    std::istringstream words(line);
    std::string kind, number, name;
    words >> kind >> number >> name;
    if (kind == "live" && name == "MEMOFLD") peer_memos.push_back(line.substr(line.find("MEMOFLD") + 8));
    EXPECT_NE(kind, "deleted") << line;
  }
  EXPECT_EQ(peer_memos, memos);
}

}  // namespace
}  // namespace callog_test
