// The disk that loses its power: what it keeps of writes, flushes, creations, renames
// and deletes at a power cut, and the subsets of unflushed writes the tests try.
#include "tests/support/power_cut_disk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string_view>

#include "tests/platform/platform_fixture.h"
#include "platform/files.h"
#include "tests/support/unflushed_subsets.h"

namespace platform_test {
namespace {

using test_support::PowerCutDisk;

// The steps of a case on the directory that already holds A.TXT with "old".
struct Steps {
  // File names given to the steps are joined to this with a slash. FlushDirectory takes it as it
  // stands.
  std::string dir;
  // Borrowed from the fixture and handed to each platform call, so the calls reach the disk that
  // was built on the same env. It must outlive the steps.
  const platform::FileEnv* env;
  // A failed open is recorded but does not end the case, so the steps after it still run on the
  // file as it was left.
  platform::File Open(std::string_view name) {
    platform::File file;
    EXPECT_EQ(platform::OpenFile(dir + "/" + std::string(name), file, env), 0);
    return file;
  }
  platform::File Create(std::string_view name) {
    platform::File file;
    EXPECT_EQ(platform::CreateFile(dir + "/" + std::string(name), file, env), 0);
    return file;
  }
  // Seeks first, so a write may start past the end of the file and leave a gap. Nothing is flushed
  // here: a case that wants the bytes to last has to flush them itself.
  static void Write(platform::File& file, int64_t at, std::string_view text) {
    EXPECT_EQ(platform::SeekFile(file, at), 0);
    EXPECT_EQ(platform::WriteAll(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())), 0);
  }
  // A new file with `text`, flushed.
  void CreateFlushed(std::string_view name, std::string_view text) {
    // Only the file is flushed, not the directory. The bytes are then kept but the new name is
    // not, which is why a case needs FlushDirectory as well to find the file after the cut.
    platform::File file = Create(name);
    Write(file, 0, text);
    EXPECT_EQ(platform::FlushFile(file), 0);
  }
  void Rename(std::string_view from, std::string_view to) {
    EXPECT_EQ(platform::RenameFile(dir + "/" + std::string(from), dir + "/" + std::string(to), env), 0);
  }
  void FlushDirectory() { EXPECT_EQ(platform::FlushDirectory(dir, env), 0); }
};

// Which of the writes still unflushed at the end of the run reach the disk before the power goes.
enum class Keep { kNone, kAll, kFirst, kLast };

struct DiskCase {
  const char* name;
  std::function<void(Steps&)> run;
  Keep keep;
  // Counts writes, truncations and the emptying of an existing file. Creating a new name, renaming
  // and deleting add nothing, so those cases expect 0 and their fate hangs on the directory flush
  // alone.
  size_t unflushed;  // at the end of the run
  PowerCutDisk::Files expected;
};

// One mark for each unflushed write, oldest first. With count 2, kLast gives {false, true} and
// kFirst {true, false}. The count checks matter because front() and back() are undefined on an
// empty vector.
std::vector<bool> Marks(Keep keep, size_t count) {
  std::vector<bool> kept(count, keep == Keep::kAll);
  if (count > 0 && keep == Keep::kFirst) kept.front() = true;
  if (count > 0 && keep == Keep::kLast) kept.back() = true;
  return kept;
}

const DiskCase kCases[] = {
    {"UnflushedWriteLost",
     [](Steps& s) {
       auto f = s.Open("A.TXT");
       Steps::Write(f, 0, "new");
     },
     Keep::kNone,
     1,
     {{"A.TXT", "old"}}},
    {"UnflushedWriteKept",
     [](Steps& s) {
       auto f = s.Open("A.TXT");
       Steps::Write(f, 0, "new");
     },
     Keep::kAll,
     1,
     {{"A.TXT", "new"}}},
    {"FlushThroughAnotherDescriptorKeepsTheWrite",
     [](Steps& s) {
       auto writer = s.Open("A.TXT");
       Steps::Write(writer, 3, "+");
       // The second descriptor wrote nothing itself. Its flush still covers the "+" put at offset
       // 3 through the first one, because a flush belongs to the file, so no write is left
       // unflushed.
       auto other = s.Open("A.TXT");
       EXPECT_EQ(platform::FlushFile(other), 0);
     },
     Keep::kNone,
     0,
     {{"A.TXT", "old+"}}},
    {"LaterWriteAloneLeavesAHoleOfZeros",
     [](Steps& s) {
       auto f = s.Open("A.TXT");
       Steps::Write(f, 3, "ab");
       // "ab" would fill bytes 3 and 4, and "z" lands at 6. With only the last write kept the file
       // is 7 bytes long and bytes 3 to 5 read as zeros. The expected string needs its explicit
       // length, or it would end at the first zero.
       Steps::Write(f, 6, "z");
     },
     Keep::kLast,
     2,
     {{"A.TXT", std::string("old\0\0\0z", 7)}}},
    {"UnflushedTruncateLost",
     [](Steps& s) {
       auto f = s.Open("A.TXT");
       EXPECT_EQ(platform::TruncateFile(f, 1), 0);
     },
     Keep::kNone,
     1,
     {{"A.TXT", "old"}}},
    {"CreatedFileWithoutDirectoryFlushLost",
     [](Steps& s) { s.CreateFlushed("B.TXT", "b"); },
     Keep::kAll,
     0,
     {{"A.TXT", "old"}}},
    {"CreatedFileKeptByTheDirectoryFlush",
     [](Steps& s) {
       s.CreateFlushed("B.TXT", "b");
       s.FlushDirectory();
     },
     Keep::kNone,
     0,
     {{"A.TXT", "old"}, {"B.TXT", "b"}}},
    {"CreateOverAnExistingFileEmptiesIt", [](Steps& s) { (void)s.Create("A.TXT"); }, Keep::kAll, 1, {{"A.TXT", ""}}},
    {"RenameWithoutDirectoryFlushLost",
     [](Steps& s) { s.Rename("A.TXT", "C.TXT"); },
     Keep::kAll,
     0,
     {{"A.TXT", "old"}}},
    {"RenameKeptByTheDirectoryFlush",
     [](Steps& s) {
       s.Rename("A.TXT", "C.TXT");
       s.FlushDirectory();
     },
     Keep::kAll,
     0,
     {{"C.TXT", "old"}}},
    {"WriteThroughARenamedFilesDescriptorFollowsTheFile",
     [](Steps& s) {
       auto f = s.Open("A.TXT");
       s.Rename("A.TXT", "C.TXT");
       s.FlushDirectory();
       // The descriptor was opened under the old name, yet the write goes to the renamed file: "N"
       // replaces the first byte of "old", giving "Nld".
       Steps::Write(f, 0, "N");
       EXPECT_EQ(platform::FlushFile(f), 0);
     },
     Keep::kNone,
     0,
     {{"C.TXT", "Nld"}}},
    {"DeleteWithoutDirectoryFlushLost",
     [](Steps& s) { EXPECT_EQ(platform::DeleteFile(s.dir + "/A.TXT", s.env), 0); },
     Keep::kAll,
     0,
     {{"A.TXT", "old"}}},
};

class PowerCutDiskTest : public PlatformTest, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(PowerCutDiskTest, KeepsWhatADiskKeepsAfterAPowerCut) {
  const DiskCase& c = GetParam();
  // Written before the disk exists and not through the env, so "old" is the starting state and not
  // an operation of the run.
  WriteBytes(PathOf("A.TXT"), BytesOf("old"));
  PowerCutDisk disk(Dir().string(), PowerCutDisk::Writes::kWhole, &env_);
  Steps steps{Dir().string(), &env_};
  c.run(steps);
  disk.Stop();
  const size_t end = disk.Operations();
  // This has to stop the test on a mismatch, since the marks below are sized by the expected count
  // and would not fit another number of writes.
  ASSERT_EQ(disk.UnflushedAt(end), c.unflushed);
  EXPECT_EQ(disk.FilesAt(end, Marks(c.keep, c.unflushed)), c.expected);
  // Before the first operation the disk holds the files as they were.
  EXPECT_EQ(disk.FilesAt(0, {}), (PowerCutDisk::Files{{"A.TXT", "old"}}));
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PowerCutDiskTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformTest, PowerCutDiskWritesTheFilesOfACutIntoADirectory) {
  WriteBytes(PathOf("A.TXT"), BytesOf("old"));
  const std::filesystem::path target = Dir() / "cut";
  PowerCutDisk disk(Dir().string(), PowerCutDisk::Writes::kWhole, &env_);
  {
    Steps steps{Dir().string(), &env_};
    auto f = steps.Open("A.TXT");
    Steps::Write(f, 0, "new");
  }
  disk.Stop();
  std::filesystem::create_directory(target);
  // A file the cut does not hold. It must be gone afterwards, which shows that the target ends up
  // with the files of the cut and no others.
  WriteBytes((target / "STALE").string(), BytesOf("x"));
  disk.WriteFilesAt(disk.Operations(), {true}, target.string());
  EXPECT_EQ(ReadBytes((target / "A.TXT").string()), BytesOf("new"));
  EXPECT_FALSE(std::filesystem::exists(target / "STALE"));
}

// With torn writes a write lands in its pieces between 512-byte boundaries of the
// file, each by itself: here 510..1029 in three, the last one alone.
TEST_F(PlatformTest, PowerCutDiskTearsAWriteAtSectorBoundaries) {
  WriteBytes(PathOf("A.TXT"), BytesOf("old"));
  PowerCutDisk disk(Dir().string(), PowerCutDisk::Writes::kSectorPieces, &env_);
  {
    Steps steps{Dir().string(), &env_};
    auto f = steps.Open("A.TXT");
    // The 520 bytes split at 512 and 1024 into pieces of 2, 512 and 6 bytes, one letter for each
    // piece.
    Steps::Write(f, 510, std::string(2, 'a') + std::string(512, 'b') + std::string(6, 'c'));
  }
  disk.Stop();
  ASSERT_EQ(disk.UnflushedAt(disk.Operations()), 3u);
  std::string expected("old");
  // With only the third piece kept, bytes 3 to 1023 are zeros and the six "c" follow from 1024.
  expected.resize(1024, '\0');
  expected += std::string(6, 'c');
  EXPECT_EQ(disk.FilesAt(disk.Operations(), {false, false, true}), (PowerCutDisk::Files{{"A.TXT", expected}}));
  expected.replace(510, 2, "aa");
  EXPECT_EQ(disk.FilesAt(disk.Operations(), {true, false, true}), (PowerCutDisk::Files{{"A.TXT", expected}}));
}

TEST(UnflushedSubsets, EverySubsetOfFewWrites) {
  const auto subsets = test_support::UnflushedSubsets(3);
  EXPECT_EQ(subsets.size(), 8u);
  for (size_t i = 0; i < subsets.size(); ++i) {
    // Eight entries with no repeats are all 2^3 choices for three writes.
    EXPECT_EQ(std::count(subsets.begin(), subsets.end(), subsets[i]), 1);
  }
}

TEST(UnflushedSubsets, FixedSetForManyWrites) {
  constexpr size_t kCount = 12;
  const auto subsets = test_support::UnflushedSubsets(kCount);
  EXPECT_EQ(subsets, test_support::UnflushedSubsets(kCount)) << "the same from run to run";
  const auto has = [&](const std::vector<bool>& kept) {
    return std::find(subsets.begin(), subsets.end(), kept) != subsets.end();
  };
  EXPECT_TRUE(has(std::vector<bool>(kCount, false)));
  EXPECT_TRUE(has(std::vector<bool>(kCount, true)));
  for (size_t k = 0; k < kCount; ++k) {
    std::vector<bool> alone(kCount, false);
    alone[k] = true;
    std::vector<bool> all_but(kCount, true);
    all_but[k] = false;
    std::vector<bool> prefix(kCount, false);
    // The first k writes kept, as when the disk works in order. At k = 0 this is the empty subset
    // again, and the full one was looked for above.
    std::fill_n(prefix.begin(), k, true);
    EXPECT_TRUE(has(alone) && has(all_but) && has(prefix)) << k;
  }
  // The subsets required above come to 35 different ones: none, all, 12 alone, 12 all-but-one and
  // 9 further prefixes. The limit of 58 leaves some room for drawn ones, far below the 4096
  // possible.
  EXPECT_LT(subsets.size(), 4 * kCount + 10) << "no more than the fixed set and a few drawn";
}

}  // namespace
}  // namespace platform_test
