// The platform layer under the engine: files answering DOS numbers, the fault hook,
// open-file-description region locks and the heap budget.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "platform/heap.h"
#include "platform/region_lock.h"
#include "tests/platform/platform_fixture.h"

namespace platform_test {
namespace {

using platform::File;
using platform::FileOp;

// A suite name of its own for the tests that need the fixture's directory, env_ and fault hook.
// GoogleTest does not allow TEST and TEST_F in one suite, so the plain tests here use other suite
// names.
class PlatformFilesTest : public PlatformTest {};

// Several errnos share one DOS number: EACCES, EPERM, EROFS and EISDIR all give 5. The number
// alone cannot tell them apart.
TEST(DosErrorFromErrnoTest, MapsErrnoToDosNumbers) {
  const struct {
    int error_number;
    platform::IoStatus dos;
  } cases[] = {
      {0, 0},     {ENOENT, 2}, {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4},   {ENFILE, 4},   {EACCES, 5}, {EPERM, 5},
      {EROFS, 5}, {EISDIR, 5}, {EBADF, 6},   {EAGAIN, 33},      {ENOSPC, 101}, {EDQUOT, 101}, {EIO, 31},   {EPIPE, 31},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::DosErrorFromErrno(c.error_number), c.dos) << c.error_number;
}

// A lock call's EACCES is another open file holding the region, as its EAGAIN is.
TEST(DosErrorFromErrnoTest, MapsALockCallsErrnoToDosNumbers) {
  // Only EAGAIN and EACCES mean that another holder is in the way and give 33. ENOLCK and EINTR
  // give 31, so a lock call that failed for another reason does not look like a held region.
  const struct {
    int error_number;
    platform::StatusCode dos;
  } cases[] = {{0, 0}, {EAGAIN, 33}, {EACCES, 33}, {EBADF, 6}, {ENOLCK, 31}, {EINTR, 31}};
  for (const auto& c : cases) EXPECT_EQ(platform::DosLockErrorFromErrno(c.error_number), c.dos) << c.error_number;
}

// The system reports ENOENT both for a missing file and for a missing directory on the way to it,
// and the errno table turns ENOENT into 2. The answer 3 for the directory therefore needs more
// than the errno.
TEST_F(PlatformFilesTest, OpenAnswersTheDosNumberOfItsFailure) {
  File file;
  EXPECT_EQ(platform::OpenFile(PathOf("missing.dbf"), file, &env_), 2);
  EXPECT_EQ(platform::OpenFile(PathOf("no-such-dir/x.dbf"), file, &env_), 3);
  EXPECT_EQ(platform::OpenFile(Dir().string(), file, &env_), 5);  // a directory is no file to write
  EXPECT_EQ(platform::CreateFile(PathOf("no-such-dir/x.dbf"), file, &env_), 3);
  // The same File went through each failed call above, and none of them may leave it open.
  EXPECT_FALSE(file.IsOpen());
}

// What is no regular file is refused before it is opened (a FIFO's open would wait, a
// device's may act) and leaves its name and reason; a link to a regular file opens.
TEST_F(PlatformFilesTest, OpenRefusesWhatIsNoRegularFile) {
  ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", PathOf("zero"));
  // The check has to look at what a link leads to: to-fifo is itself a link, but its target is a
  // FIFO.
  std::filesystem::create_symlink(PathOf("fifo"), PathOf("to-fifo"));
  for (const char* name : {"fifo", "zero", "to-fifo"}) {
    File file;
    const platform::IoStatus status = platform::OpenFile(PathOf(name), file, &env_);
    EXPECT_EQ(status, 5) << name;
    EXPECT_FALSE(file.IsOpen()) << name;
    EXPECT_TRUE(status.not_regular()) << name;
    // The status names the path the caller gave, not the target of the link.
    EXPECT_EQ(status.path(), PathOf(name)) << name;
  }
  // The unique_ptr lives until the end of the full expression, so the File it holds can be passed
  // as an lvalue without a named variable.
  EXPECT_EQ(platform::OpenFile("/dev/null", *std::make_unique<File>(), &env_), 5);
  // Refusing must leave the entries as they were. is_fifo looks at the FIFO itself, while
  // is_symlink looks at the link and not at /dev/zero.
  EXPECT_TRUE(std::filesystem::is_fifo(PathOf("fifo")));
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf("zero")));

  WriteBytes(PathOf("plain"), BytesOf("plain"));
  std::filesystem::create_symlink(PathOf("plain"), PathOf("to-plain"));
  File file;
  ASSERT_EQ(platform::OpenFile(PathOf("to-plain"), file, &env_), 0);
  Bytes bytes(5);
  ASSERT_EQ(platform::ReadExactly(file, bytes), 0);
  EXPECT_EQ(bytes, BytesOf("plain"));
  // Other failures say nothing of the kind of file.
  const platform::IoStatus missing = platform::OpenFile(PathOf("missing"), file, &env_);
  EXPECT_EQ(missing, 2);
  // not_regular is what separates a refusal for the kind of file from other failures.
  EXPECT_FALSE(missing.not_regular());
}

TEST_F(PlatformFilesTest, WritesReadsAndSeeksAtTheFilesOwnPosition) {
  File file;
  ASSERT_EQ(platform::CreateFile(PathOf("f"), file, &env_), 0);
  ASSERT_EQ(platform::WriteAll(file, BytesOf("hello world")), 0);
  EXPECT_EQ(file.Position(), 11);
  // Offset 6 is the w of "hello world", so the next five bytes are "world". Reading continues from
  // the position that the seek set.
  ASSERT_EQ(platform::SeekFile(file, 6), 0);
  Bytes word(5);
  ASSERT_EQ(platform::ReadExactly(file, word), 0);
  EXPECT_EQ(word, BytesOf("world"));

  // Fewer bytes than asked: 100 from ReadExactly, no error from ReadUpTo.
  ASSERT_EQ(platform::SeekFile(file, 8), 0);
  Bytes three(5);
  // From offset 8 of 11 only "rld" is left, three bytes of the five asked for.
  EXPECT_EQ(platform::ReadExactly(file, three), 100);
  // 99 is a value the read cannot give, so the 3 below proves that ReadUpTo set it.
  size_t got = 99;
  // Seeking again gives ReadUpTo the same start, whatever the short read did to the position.
  ASSERT_EQ(platform::SeekFile(file, 8), 0);
  EXPECT_EQ(platform::ReadUpTo(file, three, got), 0);
  EXPECT_EQ(got, 3u);

  // A seek past the end and a write leave a gap of zeros.
  ASSERT_EQ(platform::SeekFile(file, 14), 0);
  // The text ends at 11 and the mark goes to offset 14, so bytes 11 to 13 are the gap and the size
  // becomes 15.
  ASSERT_EQ(platform::WriteAll(file, BytesOf("!")), 0);
  int64_t size = 0;
  ASSERT_EQ(platform::FileSize(file, size), 0);
  EXPECT_EQ(size, 15);
  ASSERT_EQ(platform::TruncateFile(file, 5), 0);
  ASSERT_EQ(platform::FileSize(file, size), 0);
  EXPECT_EQ(size, 5);
  // A negative offset is refused with a status of its own. The flush and close after it still
  // succeed, so the file stays usable.
  EXPECT_EQ(platform::SeekFile(file, -1), platform::kGeneralFailure);
  EXPECT_EQ(platform::FlushFile(file), 0);
  EXPECT_EQ(platform::CloseFile(file), 0);
  EXPECT_EQ(ReadBytes(PathOf("f")), BytesOf("hello"));
}

// The File was never opened. The buffer, offsets and lock range are all ordinary values, so 103
// comes from the closed state alone, and closing such a file is answered the same way.
TEST_F(PlatformFilesTest, EveryOperationOnAClosedFileAnswers103) {
  File file;
  Bytes buffer(4);
  size_t got = 0;
  int64_t size = 0;
  EXPECT_EQ(platform::SeekFile(file, 0), 103);
  EXPECT_EQ(platform::ReadExactly(file, buffer), 103);
  EXPECT_EQ(platform::ReadUpTo(file, buffer, got), 103);
  EXPECT_EQ(platform::WriteAll(file, buffer), 103);
  EXPECT_EQ(platform::TruncateFile(file, 0), 103);
  EXPECT_EQ(platform::FileSize(file, size), 103);
  EXPECT_EQ(platform::FlushFile(file), 103);
  EXPECT_EQ(platform::CloseFile(file), 103);
  EXPECT_EQ(platform::LockBytes(file, 0, 1, false), 103);
}

TEST_F(PlatformFilesTest, RenameReplacesDeleteRemovesAndDirectoriesFlush) {
  WriteBytes(PathOf("new"), BytesOf("new"));
  WriteBytes(PathOf("old"), BytesOf("old"));
  EXPECT_EQ(platform::RenameFile(PathOf("new"), PathOf("old"), &env_), 0);
  EXPECT_FALSE(platform::FileExists(PathOf("new")));
  EXPECT_EQ(ReadBytes(PathOf("old")), BytesOf("new"));
  // The first rename took the source away, so repeating it finds nothing to move and answers 2.
  EXPECT_EQ(platform::RenameFile(PathOf("new"), PathOf("other"), &env_), 2);
  EXPECT_EQ(platform::DeleteFile(PathOf("old"), &env_), 0);
  EXPECT_FALSE(platform::FileExists(PathOf("old")));
  EXPECT_EQ(platform::DeleteFile(PathOf("old"), &env_), 2);
  EXPECT_EQ(platform::FlushDirectory(Dir().string(), &env_), 0);
  EXPECT_EQ(platform::FlushDirectory(PathOf("no-such-dir"), &env_), 3);
  // No file of this name was made in the test, and the call still answers 0.
  EXPECT_EQ(platform::MarkShareable(PathOf("anything")), 0);
}

TEST_F(PlatformFilesTest, FaultHookFailsTheOperationBeforeItTouchesTheFile) {
  WriteBytes(PathOf("f"), BytesOf("keep"));
  File file;
  ASSERT_EQ(platform::OpenFile(PathOf("f"), file, &env_), 0);
  std::vector<FileOp> seen;
  // The hook is set after the open, so kOpen is not in the list checked below. It is asked once
  // for each operation; 0 lets the operation go on, and any other number becomes its answer.
  SetFaultHook([&](FileOp op, const std::string& path) -> platform::IoStatus {
    EXPECT_EQ(path, PathOf("f"));
    seen.push_back(op);
    return op == FileOp::kWrite || op == FileOp::kTruncate ? 101 : 0;
  });
  Bytes buffer(4);
  EXPECT_EQ(platform::SeekFile(file, 0), 0);
  EXPECT_EQ(platform::ReadExactly(file, buffer), 0);
  EXPECT_EQ(platform::WriteAll(file, BytesOf("lost")), 101);
  EXPECT_EQ(platform::TruncateFile(file, 0), 101);
  EXPECT_EQ(platform::FlushFile(file), 0);
  EXPECT_EQ(platform::CloseFile(file), 0);
  EXPECT_EQ(ReadBytes(PathOf("f")), BytesOf("keep"));
  EXPECT_EQ(platform::DeleteFile(PathOf("f"), &env_), 0);
  // The list holds the calls in order, the refused ones included. ReadBytes ran between the close
  // and the delete and added nothing, so the fixture's own reading does not pass through the hook.
  EXPECT_EQ(seen, (std::vector<FileOp>{FileOp::kSeek, FileOp::kRead, FileOp::kWrite, FileOp::kTruncate, FileOp::kFlush,
                                       FileOp::kClose, FileOp::kDelete}));

  // An empty hook takes the old one away; the write below then succeeds where 101 was answered
  // before.
  SetFaultHook({});
  WriteBytes(PathOf("f"), BytesOf("keep"));
  ASSERT_EQ(platform::OpenFile(PathOf("f"), file, &env_), 0);
  EXPECT_EQ(platform::WriteAll(file, BytesOf("done")), 0);
}

TEST_F(PlatformFilesTest, GatheredWriteIsItsPiecesJoinedEachToldAsAWrite) {
  // More pieces than one system call takes, empty ones among them, from the middle of a file.
  std::vector<Bytes> pieces;
  Bytes joined;
  for (int i = 0; i < 2500; ++i) {
    // Sizes run from 1 to 300 bytes, with every seventh piece empty: piece 0 is one a, piece 3 is
    // empty, piece 299 has 300 bytes. The changing letter makes a swapped or lost piece show up in
    // the comparison.
    pieces.push_back(Bytes(static_cast<size_t>(i % 7 == 3 ? 0 : i % 300 + 1), static_cast<uint8_t>('a' + i % 26)));
    joined.insert(joined.end(), pieces.back().begin(), pieces.back().end());
  }
  // The spans only view the bytes in pieces, so pieces must stay unchanged until the last gathered
  // write below is done.
  const std::vector<std::span<const uint8_t>> spans(pieces.begin(), pieces.end());
  WriteBytes(PathOf("f"), Bytes(100, '.'));
  struct Told {
    int64_t offset;
    Bytes bytes;
  };
  std::vector<Told> told;
  // The event's bytes are copied because they are compared only after the write has returned.
  env_.observer = [&](const platform::FileEvent& event) {
    if (event.op == FileOp::kWrite) told.push_back({event.offset, Bytes(event.bytes.begin(), event.bytes.end())});
  };
  File file;
  ASSERT_EQ(platform::OpenFile(PathOf("f"), file, &env_), 0);
  ASSERT_EQ(platform::SeekFile(file, 60), 0);
  ASSERT_EQ(platform::WriteGathered(file, spans), 0);
  EXPECT_EQ(file.Position(), 60 + static_cast<int64_t>(joined.size()));

  // The write starts at 60 in a file of 100 bytes. The first 60 dots stay, the other 40 are
  // overwritten, and the file grows, as the joined pieces are far longer than 40 bytes.
  Bytes expected(60 + joined.size(), '.');
  std::copy(joined.begin(), joined.end(), expected.begin() + 60);
  EXPECT_EQ(ReadBytes(PathOf("f")), expected);
  // Told piece by piece, in order, where each went: a disk played back from them holds the same.
  Bytes replayed(expected.size(), '.');
  // Each write told must start where the one before it ended. An empty piece would leave this
  // offset where it is.
  int64_t next = 60;
  for (const Told& write : told) {
    ASSERT_EQ(write.offset, next);
    // This stops the test before the copy could run past the end of replayed.
    ASSERT_LE(next + static_cast<int64_t>(write.bytes.size()), static_cast<int64_t>(replayed.size()));
    std::copy(write.bytes.begin(), write.bytes.end(), replayed.begin() + next);
    next += static_cast<int64_t>(write.bytes.size());
  }
  EXPECT_EQ(replayed, expected);

  // With writes refused, a gathered write aimed at offset 0 must leave even the first bytes as
  // they were.
  SetFaultHook([](FileOp op, const std::string&) -> platform::IoStatus { return op == FileOp::kWrite ? 101 : 0; });
  ASSERT_EQ(platform::SeekFile(file, 0), 0);
  EXPECT_EQ(platform::WriteGathered(file, spans), 101);
  EXPECT_EQ(ReadBytes(PathOf("f")), expected);
  EXPECT_EQ(platform::CloseFile(file), 0);
}

TEST_F(PlatformFilesTest, FaultHookCanRefuseOpenCreateAndRename) {
  SetFaultHook([](FileOp op, const std::string&) -> platform::IoStatus {
    return op == FileOp::kOpen || op == FileOp::kCreate || op == FileOp::kRename ? 5 : 0;
  });
  File file;
  EXPECT_EQ(platform::CreateFile(PathOf("f"), file, &env_), 5);
  // A refused create must not leave an empty file behind.
  EXPECT_FALSE(platform::FileExists(PathOf("f")));
  // The fixture's WriteBytes makes the file although the hook refuses creates and opens, so it
  // does not go through the hook.
  WriteBytes(PathOf("f"), BytesOf("x"));
  EXPECT_EQ(platform::OpenFile(PathOf("f"), file, &env_), 5);
  EXPECT_EQ(platform::RenameFile(PathOf("f"), PathOf("g"), &env_), 5);
  EXPECT_TRUE(platform::FileExists(PathOf("f")));
}

TEST_F(PlatformFilesTest, ModeAndOwnershipAreReadAndSet) {
  WriteBytes(PathOf("f"), BytesOf("x"));
  platform::FileAttributes attributes;
  // 02640 has the set-group-ID bit on top of rw-r-----, which shows that the bits above 0777 are
  // set and read back too.
  ASSERT_EQ(platform::SetFileMode(PathOf("f"), 02640, &env_), 0);
  ASSERT_EQ(platform::FileAttributesOf(PathOf("f"), attributes, &env_), 0);
  EXPECT_EQ(attributes.mode, 02640u);  // the permission bits only, not the file type
  const platform::FileAttributes before = attributes;
  // kUnchangedId for both leaves owner and group alone, which an ordinary user may ask for as
  // well.
  ASSERT_EQ(platform::SetFileOwner(PathOf("f"), platform::kUnchangedId, platform::kUnchangedId, &env_), 0);
  ASSERT_EQ(platform::FileAttributesOf(PathOf("f"), attributes, &env_), 0);
  EXPECT_EQ(attributes.owner, before.owner);
  EXPECT_EQ(attributes.group, before.group);
  EXPECT_EQ(platform::FileAttributesOf(PathOf("missing"), attributes, &env_), 2);
  EXPECT_EQ(platform::SetFileMode(PathOf("missing"), 0600, &env_), 2);

  // The test process made the file, so an owner other than 0 means it does not run as root. The
  // checks above have already run by then.
  if (before.owner != 0) GTEST_SKIP() << "giving a file away needs root";
  constexpr uint32_t kNobody = 65534;
  ASSERT_EQ(platform::SetFileOwner(PathOf("f"), kNobody, kNobody, &env_), 0);
  ASSERT_EQ(platform::FileAttributesOf(PathOf("f"), attributes, &env_), 0);
  EXPECT_EQ(attributes.owner, kNobody);
  EXPECT_EQ(attributes.group, kNobody);
  // Only the group changes here; the owner must stay at the value set just before.
  ASSERT_EQ(platform::SetFileOwner(PathOf("f"), platform::kUnchangedId, 0, &env_), 0);
  ASSERT_EQ(platform::FileAttributesOf(PathOf("f"), attributes, &env_), 0);
  EXPECT_EQ(attributes.owner, kNobody);
  EXPECT_EQ(attributes.group, 0u);
}

TEST_F(PlatformFilesTest, FaultHookCanRefuseStatChmodAndChown) {
  WriteBytes(PathOf("f"), BytesOf("x"));
  // The mode is set before the hook so that the last check has a known value: 0640 must survive
  // the refused change to 0600.
  ASSERT_EQ(platform::SetFileMode(PathOf("f"), 0640, &env_), 0);
  std::vector<FileOp> seen;
  SetFaultHook([&](FileOp op, const std::string&) -> platform::IoStatus {
    seen.push_back(op);
    return 5;
  });
  platform::FileAttributes attributes;
  EXPECT_EQ(platform::FileAttributesOf(PathOf("f"), attributes, &env_), 5);
  EXPECT_EQ(platform::SetFileMode(PathOf("f"), 0600, &env_), 5);
  EXPECT_EQ(platform::SetFileOwner(PathOf("f"), 0, 0, &env_), 5);
  // The hook refuses every operation, reading the attributes included, so it has to go before the
  // mode can be checked.
  SetFaultHook({});
  EXPECT_EQ(seen, (std::vector<FileOp>{FileOp::kStat, FileOp::kChmod, FileOp::kChown}));
  ASSERT_EQ(platform::FileAttributesOf(PathOf("f"), attributes, &env_), 0);
  EXPECT_EQ(attributes.mode, 0640u);
}

TEST_F(PlatformFilesTest, AFailureCarriesItsPathAndTheSystemsReason) {
  File file;
  // A status compares equal to its DOS number and also carries the path and the errno, from which
  // SystemReason makes the text.
  const platform::IoStatus missing = platform::OpenFile(PathOf("missing"), file, &env_);
  ASSERT_EQ(missing, 2);
  EXPECT_EQ(missing.path(), PathOf("missing"));
  EXPECT_EQ(missing.code(), 2);
  EXPECT_EQ(missing.error_number(), ENOENT);
  EXPECT_EQ(platform::SystemReason(ENOENT), "No such file or directory");
  EXPECT_EQ(platform::SystemReason(EACCES), "Permission denied");

  // A short read and a fault from the hook have no errno of their own.
  WriteBytes(PathOf("short"), BytesOf("ab"));
  ASSERT_EQ(platform::OpenFile(PathOf("short"), file, &env_), 0);
  Bytes three(3);
  const platform::IoStatus short_read = platform::ReadExactly(file, three);
  ASSERT_EQ(short_read, 100);
  EXPECT_EQ(short_read.path(), PathOf("short"));
  EXPECT_EQ(short_read.code(), 100);
  EXPECT_EQ(short_read.error_number(), 0);
  // The hook returns a bare 31 with no path, so the path found in the status below is added by the
  // flush itself.
  SetFaultHook([](FileOp op, const std::string&) -> platform::IoStatus { return op == FileOp::kFlush ? 31 : 0; });
  const platform::IoStatus fault = platform::FlushFile(file);
  EXPECT_EQ(fault, 31);
  SetFaultHook({});
  EXPECT_EQ(fault.path(), PathOf("short"));
  EXPECT_EQ(fault.code(), 31);
  EXPECT_EQ(fault.error_number(), 0);

  // Region locks carry theirs too.
  File other;
  // A second open of the same file is needed: a lock taken again through the same File would not
  // be refused.
  ASSERT_EQ(platform::OpenFile(PathOf("short"), other, &env_), 0);
  ASSERT_EQ(platform::LockBytes(file, 0, 1, false), 0);
  const platform::IoStatus held = platform::LockBytes(other, 0, 1, false);
  ASSERT_EQ(held, platform::kLockViolation);
  EXPECT_EQ(held.code(), platform::kLockViolation);
  EXPECT_EQ(held.path(), PathOf("short"));
  // A held region may be reported as EAGAIN or EACCES, so the test asks only that some errno is
  // kept.
  EXPECT_NE(held.error_number(), 0);
}

// Both Files are open in one process. Classic POSIX record locks belong to the process and would
// never conflict here; these belong to each open file, so first and second shut each other out.
TEST_F(PlatformFilesTest, RegionLocksBelongToTheOpenFile) {
  WriteBytes(PathOf("f"), Bytes(16, 0));
  File first, second;
  ASSERT_EQ(platform::OpenFile(PathOf("f"), first, &env_), 0);
  ASSERT_EQ(platform::OpenFile(PathOf("f"), second, &env_), 0);

  ASSERT_EQ(platform::LockBytes(first, 4, 4, false), 0);
  EXPECT_EQ(platform::LockBytes(first, 4, 4, false), 0);                          // the holder itself is never refused
  // The first lock covers bytes 4 to 7 and this one asks for 7 and 8, so byte 7 is enough to
  // refuse it.
  EXPECT_EQ(platform::LockBytes(second, 7, 2, false), platform::kLockViolation);  // one byte overlaps
  EXPECT_EQ(platform::LockBytesShared(second, 4, 1, false), platform::kLockViolation);
  EXPECT_EQ(platform::LockBytes(second, 8, 4, false), 0);  // next to it is free
  ASSERT_EQ(platform::UnlockBytes(first, 4, 4), 0);
  EXPECT_EQ(platform::LockBytes(second, 4, 4, false), 0);
  // One call frees both of second's regions, bytes 4 to 11, and may span bytes that were never
  // locked.
  ASSERT_EQ(platform::UnlockBytes(second, 0, 16), 0);

  // Presence bytes: shared locks coexist and keep an exclusive one out.
  EXPECT_EQ(platform::LockBytesShared(first, 0, 1, false), 0);
  EXPECT_EQ(platform::LockBytesShared(second, 0, 1, false), 0);
  EXPECT_EQ(platform::LockBytes(second, 0, 1, false), platform::kLockViolation);
  ASSERT_EQ(platform::CloseFile(first), 0);  // its locks go with it
  // The shared lock that second still holds on this byte does not stand in its own way; it becomes
  // an exclusive one.
  EXPECT_EQ(platform::LockBytes(second, 0, 1, false), 0);
}

// The budget outlives the call that sets it, so it must be cleared before the test ends. The check
// in between is an EXPECT, which lets the test reach ClearHeapBudget even when it fails. The
// default must be at least 64 MiB.
TEST(HeapBudgetTest, DefaultsToPlentyAndTestsCanLowerIt) {
  EXPECT_GE(platform::LargestFreeBlock(), size_t{64} << 20);
  platform::SetHeapBudget(100);
  EXPECT_EQ(platform::LargestFreeBlock(), 100u);
  platform::ClearHeapBudget();
  EXPECT_GE(platform::LargestFreeBlock(), size_t{64} << 20);
}

}  // namespace
}  // namespace platform_test
