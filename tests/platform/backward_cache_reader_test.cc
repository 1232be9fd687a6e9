// The read-ahead of a backward scan: what it brings into the page cache (seen with
// mincore) and what it leaves alone, on a real file whose pages were dropped first.
#include "platform/backward_cache_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/platform/platform_fixture.h"

namespace platform_test {
namespace {

constexpr int64_t kPage = 4096;
constexpr int64_t kFileBytes = 256 * kPage;  // 1 MiB
constexpr int64_t kStretch = 16 * kPage;

class BackwardCacheReaderTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Bytes bytes(static_cast<size_t>(kFileBytes));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    WriteBytes(PathOf("D3.DBF"), bytes);
    ASSERT_EQ(platform::OpenFile(PathOf("D3.DBF"), file_, nullptr, platform::OpenMode::kReadOnly), 0);
    ::fsync(file_.Descriptor());
    ::posix_fadvise(file_.Descriptor(), 0, 0, POSIX_FADV_DONTNEED);
    map_ = ::mmap(nullptr, kFileBytes, PROT_READ, MAP_SHARED, file_.Descriptor(), 0);
    ASSERT_NE(map_, MAP_FAILED);
    if (CachedPages(0, kFileBytes) != 0) GTEST_SKIP() << "this file system keeps a file's pages in memory";
  }
  void TearDown() override {
    if (map_ != MAP_FAILED) ::munmap(map_, kFileBytes);
    PlatformTest::TearDown();
  }

  // How many pages of [from, to) are in the page cache; mincore touches none.
  int64_t CachedPages(int64_t from, int64_t to) {
    std::vector<unsigned char> resident(static_cast<size_t>(kFileBytes / kPage));
    ::mincore(map_, kFileBytes, resident.data());
    int64_t cached = 0;
    for (int64_t page = from / kPage; page < to / kPage; ++page) cached += resident[static_cast<size_t>(page)] & 1;
    return cached;
  }
  // Waits, up to ten seconds, for every page of [from, to) to come in.
  bool CameIn(int64_t from, int64_t to) {
    for (int i = 0; i < 1000; ++i) {
      if (CachedPages(from, to) == (to - from) / kPage) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Gives the thread time to read what it was going to read, and no more.
  static void LetItSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }

  platform::File file_;
  void* map_ = MAP_FAILED;
};

// The reader reads two or three stretches below the scan. What the system's own
// read-ahead may add goes forward, so the checks above the scan leave it two stretches.
TEST_F(BackwardCacheReaderTest, ReadsTheStretchesBelowTheScanAndNothingFurtherDown) {
  const int64_t scan = 200 * kPage;
  platform::BackwardCacheReader reader(file_, kPage, scan, kStretch);
  EXPECT_TRUE(CameIn(scan - 2 * kStretch, scan));
  LetItSettle();
  EXPECT_EQ(CachedPages(kPage, scan - 3 * kStretch), 0);  // further down than it reads ahead
  EXPECT_EQ(CachedPages(0, kPage), 0);                    // below `low`
  EXPECT_EQ(CachedPages(scan + 2 * kStretch, kFileBytes), 0);
}

TEST_F(BackwardCacheReaderTest, FollowsTheScanDownToLowAndJumpsWithIt) {
  const int64_t scan = 240 * kPage;
  platform::BackwardCacheReader reader(file_, kPage, scan, kStretch);
  ASSERT_TRUE(CameIn(scan - 2 * kStretch, scan));
  // The scan goes on from much further down: the part it passed over is not read.
  const int64_t jumped = 100 * kPage;
  reader.ScanAt(jumped);
  EXPECT_TRUE(CameIn(jumped - 2 * kStretch, jumped));
  LetItSettle();
  EXPECT_EQ(CachedPages(jumped + 2 * kStretch, scan - 2 * kStretch), 0);
  reader.ScanAt(2 * kPage);
  EXPECT_TRUE(CameIn(kPage, 2 * kPage));
}

TEST_F(BackwardCacheReaderTest, StopsWhenDestroyedWhileWaitingForTheScan) {
  const auto start = std::chrono::steady_clock::now();
  {
    platform::BackwardCacheReader reader(file_, 0, kFileBytes, kStretch);
    ASSERT_TRUE(CameIn(kFileBytes - 2 * kStretch, kFileBytes));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  LetItSettle();
  EXPECT_EQ(CachedPages(0, kFileBytes - 3 * kStretch), 0);
}

}  // namespace
}  // namespace platform_test
