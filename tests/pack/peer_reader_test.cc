// Independent dBase readers see the same live calls, with the same memo texts, before
// and after a pack: python3-dbfread, which ends a memo at its first byte 26, and
// python3-dbf, which ends it at two as dBase III does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "calls/call_store.h"
#include "calls/call_table_layout.h"
#include "tests/pack/pack_fixture.h"
#include "tests/tools/tools_test_support.h"

namespace {

constexpr const char* kPeerScript =
    "import sys, hashlib\n"
    "try:\n"
    "    import dbfread\n"
    "except ImportError:\n"
    "    print('unavailable'); sys.exit(0)\n"
    "table = dbfread.DBF(sys.argv[1] + '/D3.DBF', encoding='cp437', load=False)\n"
    "rows = sorted(repr(tuple(record.items())) for record in table)\n"
    "print(len(rows), hashlib.sha256('\\n'.join(rows).encode()).hexdigest())\n";

const std::string kInteropDir = DORVEN_SOURCE_DIR "/tests/interop";

// The reader's count and digest of the live calls in `directory`.
std::string PeerView(const ScratchDirectory& scratch, const std::string& directory) {
  WriteFileBytes(scratch.File("peer.py"), kPeerScript);
  const std::string command = "/usr/bin/python3 '" + scratch.File("peer.py") + "' '" + directory + "' > '" +
                              scratch.File("peer.out") + "' 2>&1";
  if (std::system(command.c_str()) != 0) return "failed: " + FileBytes(scratch.File("peer.out"));
  return FileBytes(scratch.File("peer.out"));
}

TEST(PeerReaderTest, SeesTheSameCallsAndMemosAfterAPack) {
  ScratchDirectory dir;
  ScratchDirectory scratch;
  WriteCallFiles(dir.Path(), {{"ADAMS", "first line\r\nsecond line"},
                              {"BAKER", "memo of Baker", '*'},
                              {"CLARK", std::string(1500, 'c'), ' ', MemoReference::kGrown},
                              {"DAVIS", "", ' ', MemoReference::kSharedWithPrevious},
                              {"EVANS", "", ' ', MemoReference::kBlank},
                              {"FROST", "caf\x82 cr\x8Ame", ' ', MemoReference::kGrown}});
  const std::string before = PeerView(scratch, dir.Path());
  if (before == "unavailable\n") GTEST_SKIP() << "python3-dbfread is not installed";
  ASSERT_TRUE(RunPacker(dir.Path()).packed);
  EXPECT_EQ(PeerView(scratch, dir.Path()), before);
  EXPECT_EQ(before.substr(0, 2), "5 ");
}

// The line tests/interop/dbf_memo_dump.py prints for a record and its memo.
std::string DbfMemoLine(size_t number, bool deleted, const std::string& memo) {
  return "record " + std::to_string(number) + " deleted " + (deleted ? "1" : "0") + " MEMOFLD " +
         std::to_string(memo.size()) + " " + tools_test::EscapeBytes(memo) + "\n";
}

// What python3-dbf reads of every record's memo in `directory`.
std::string DbfMemos(const tools_test::ScratchDirectory& scratch, const std::string& directory) {
  const auto run =
      tools_test::RunCommand(scratch, "/usr/bin/python3 " + tools_test::Quoted(kInteropDir + "/dbf_memo_dump.py") +
                                          " " + tools_test::Quoted(directory + "/D3.DBF"));
  EXPECT_EQ(run.exit_code, 0) << "python3-dbf is needed: " << run.err;
  return run.out;
}

// The call `rec_no` revised through the record store, as record entry stores it, with
// `memo` as its new memo: appended anew.
void ReviseMemo(CallStore& store, int32_t rec_no, std::string_view memo) {
  LoadedCall loaded = store.Load(rec_no);
  ASSERT_TRUE(loaded.Live());
  CallEntry entry;
  entry.values = loaded.values;
  ASSERT_FALSE(store.LoadMemo(entry.values[kMemoField], entry.memo).has_value());
  entry.revision = StoredIdentity{rec_no, loaded.bytes, MemoBlockCount(entry.memo), 0};
  entry.memo.fill(0);
  std::copy(memo.begin(), memo.end(), entry.memo.begin());
  entry.memo[memo.size()] = kMemoEnd;
  ASSERT_EQ(store.Rewrite(entry).kind, StoreOutcome::kStored);
}

// python3-dbf, as dBase III, ends a memo at two bytes 26: it reads each memo appended
// through the engine or revised through the record store (appended anew), and each
// one the pack copied, as exactly its text. (A memo whose text and first 26 end at a
// block boundary is left out here.)
TEST(PeerReaderTest, PythonDbfReadsEveryMemoAsItsTextBeforeAndAfterAPack) {
  ScratchDirectory dir;
  tools_test::ScratchDirectory scratch;
  struct Call {
    TestCall call;
    std::string revised;  // the memo a revision stores, if any
  };
  const std::vector<Call> calls = {
      {{"ADAMS", "first line\r\nsecond line\r\n"}, ""},
      {{"BAKER", "memo of Baker", '*'}, ""},
      {{"CLARK", ""}, ""},
      {{"DAVIS", std::string(509, 'd')}, ""},
      {{"EVANS", std::string(510, 'e')}, ""},
      {{"FROST", std::string(512, 'f')}, ""},
      {{"GREEN", std::string(1021, 'g')}, ""},
      {{"HAYES", std::string(1022, 'h')}, "Shortened on the second call."},
      {{"IRWIN", "Called back, fixed."}, std::string(700, 'i')},  // grown: appended anew
      {{"JONES", "caf\x82 cr\x8Ame, na\x8Bve"}, ""},
      {{"KELLY", "", ' ', MemoReference::kBlank}, ""},
      {{"LEWIS", std::string(kMaxMemoText, 'l')}, ""},
  };
  std::vector<TestCall> written;
  for (const Call& c : calls) written.push_back(c.call);
  WriteCallFiles(dir.Path(), written);
  const std::vector<StoredCall> appended = ReadStoredCalls(dir.Path());
  {
    CallStore store(CallFiles{dir.File("D3.DBF"), dir.File("D3.DBT"), false});
    ASSERT_EQ(store.Open(), kOk);
    for (size_t i = 0; i < calls.size(); ++i) {
      if (!calls[i].revised.empty()) ReviseMemo(store, static_cast<int32_t>(i + 1), calls[i].revised);
    }
    ASSERT_EQ(store.Close(), kOk);
  }
  const std::vector<StoredCall> revised = ReadStoredCalls(dir.Path());
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].revised.empty()) continue;
    EXPECT_NE(revised[i].memo_field, appended[i].memo_field) << calls[i].call.caller;
  }

  std::string before, after;
  size_t live = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    const std::string& memo = calls[i].revised.empty() ? calls[i].call.memo : calls[i].revised;
    const bool deleted = calls[i].call.deletion == '*';
    before += DbfMemoLine(i + 1, deleted, memo);
    if (!deleted) after += DbfMemoLine(++live, false, memo);
  }
  EXPECT_EQ(DbfMemos(scratch, dir.Path()), before);
  ASSERT_TRUE(RunPacker(dir.Path()).packed);
  EXPECT_EQ(DbfMemos(scratch, dir.Path()), after);
}

// Where a memo's text and its one byte 26 end exactly at a block boundary, an append
// has passed NextBlock over the next block as well: the second 26 starts that block,
// the memo's own, and python3-dbf reads the text. A revision to a memo that ends there
// is appended too, so python3-dbf reads it exactly before the pack and after it, as
// readers that stop at the first 26 do.
TEST(PeerReaderTest, MemosEndingAtABlockBoundaryReadExactlyOnceAppended) {
  ScratchDirectory dir;
  tools_test::ScratchDirectory scratch;
  const std::string edge(511, 'a'), snug(511, 'r'), last(511, 'c');
  WriteCallFiles(dir.Path(), {{"EDGE", edge},
                              {"NEXT", "after the edge"},
                              {"SNUG", std::string(510, 's')},
                              {"FOLLOW", "right after"},
                              {"LAST", last}});
  {
    CallStore store(CallFiles{dir.File("D3.DBF"), dir.File("D3.DBT"), false});
    ASSERT_EQ(store.Open(), kOk);
    ReviseMemo(store, 3, snug);  // one block, as the memo it replaces
    ASSERT_EQ(store.Close(), kOk);
  }
  std::vector<std::string> texts;
  for (const StoredCall& call : ReadStoredCalls(dir.Path())) texts.push_back(call.memo);
  EXPECT_EQ(texts, (std::vector<std::string>{edge, "after the edge", snug, "right after", last}));

  const auto peer_view = [&](const std::string& snug_as_read) {
    return DbfMemoLine(1, false, edge) + DbfMemoLine(2, false, "after the edge") + DbfMemoLine(3, false, snug_as_read) +
           DbfMemoLine(4, false, "right after") + DbfMemoLine(5, false, last);
  };
  EXPECT_EQ(DbfMemos(scratch, dir.Path()), peer_view(snug));
  ASSERT_TRUE(RunPacker(dir.Path()).packed);
  EXPECT_EQ(DbfMemos(scratch, dir.Path()), peer_view(snug));
}

}  // namespace

namespace {

// python3-dbf appends a call with a memo to a packed pair: it writes the table header
// as it read it and only NextBlock of block 0, so both pack stamps stay, and the next
// pack keeps the call with its memo.
constexpr const char* kPeerAppendScript =
    "import sys, dbf\n"
    "table = dbf.Table(sys.argv[1] + '/D3.DBF', codepage='cp437')\n"
    "table.open(mode=dbf.READ_WRITE)\n"
    "table.append({'caller': 'PEER', 'memofld': 'a memo from another program'})\n"
    "table.close()\n";

TEST(PeerReaderTest, APeerAppendKeepsBothPackStamps) {
  ScratchDirectory dir;
  tools_test::ScratchDirectory scratch;
  WriteCallFiles(dir.Path(), {{"ADAMS", "memo of Adams"}, {"BAKER", "memo of Baker", '*'}});
  ASSERT_TRUE(RunPacker(dir.Path()).packed);
  const std::string stamp = TableStampBytes(FileBytes(dir.File("D3.DBF")));
  ASSERT_EQ(stamp.substr(0, 4), "D3PK");
  WriteFileBytes(dir.File("append.py"), kPeerAppendScript);
  const auto run = tools_test::RunCommand(
      scratch, "/usr/bin/python3 " + tools_test::Quoted(dir.File("append.py")) + " " + tools_test::Quoted(dir.Path()));
  ASSERT_EQ(run.exit_code, 0) << "python3-dbf is needed: " << run.err;
  std::filesystem::remove(dir.File("append.py"));
  EXPECT_EQ(TableStampBytes(FileBytes(dir.File("D3.DBF"))), stamp);
  EXPECT_EQ(MemoStampBytes(FileBytes(dir.File("D3.DBT"))), stamp);

  ASSERT_TRUE(RunPacker(dir.Path()).packed);
  const std::vector<StoredCall> calls = ReadStoredCalls(dir.Path());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "PEER");
  EXPECT_EQ(calls[1].memo, "a memo from another program");
}

}  // namespace
