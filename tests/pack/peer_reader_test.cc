// An independent dBase reader (python3-dbfread, memos included) sees the same live
// calls, with the same memo texts, before and after a pack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/pack/pack_fixture.h"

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

}  // namespace
