// The stations file and its checks: the rules of HeartbeatWatch on lines given in
// memory, then stations beating in one temporary file on a fake clock (their locks,
// open-file-description locks, are seen by each other within this process) and a
// station elsewhere stood in for by lines written under no lock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>

#include "calls/heartbeat_watch.h"
#include "calls/station_heartbeat.h"
#include "calls/stations_file.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/stations_file_io.h"

namespace {

// Two levels of check share the same encoded slot lines. The watch rules build whole file images
// in memory and feed them read by read to Observe, with a callback answering whether a slot's lock
// is seen. The directory tests run real StationHeartbeat objects on one file: they join, the
// shared fake clock moves on by a period, and the stations beat in turn. Beats from elsewhere are
// written straight into a slot between two periods, so each test decides exactly what the next
// beat finds. The last test covers RunningStationHost, which looks for a live station without
// joining.
constexpr int kOwnSlot = 0;
constexpr int kOtherSlot = 5;

Heartbeat Beat(int slot, uint32_t counter, uint32_t pid = 4711, std::string host = "desk-3") {
  return Heartbeat{slot, pid, counter, 0x9f3c02d1a47be610, std::move(host)};
}

// The whole file with `own` in this station's slot and `other` (or a free line) in the other's.
std::vector<uint8_t> FileWith(const std::vector<uint8_t>& own, const std::optional<Heartbeat>& other) {
  std::vector<uint8_t> file = FreeStationsFile();
  // Slot n starts at byte n * kSlotSize, so `own` must be no longer than one slot or it would run
  // into the next station's line.
  std::copy(own.begin(), own.end(), file.begin() + kOwnSlot * kSlotSize);
  const std::vector<uint8_t> line = other ? EncodeSlot(*other) : FreeSlot();
  std::copy(line.begin(), line.end(), file.begin() + kOtherSlot * kSlotSize);
  return file;
}

TEST(StationsFile, SlotLinesAreDecodedAsWrittenAndOthersAreNoBeat) {
  const Heartbeat beat = Beat(7, 42);
  const std::vector<uint8_t> line = EncodeSlot(beat);
  ASSERT_EQ(line.size(), static_cast<size_t>(kSlotSize));
  // The compared part is 48 characters: 2 for the slot, 10 each for pid and counter, 16 hex
  // digits, 6 for the host and 4 separating spaces. Ten digits hold the largest uint32_t,
  // 4294967295, so the columns stay put.
  EXPECT_EQ(std::string(line.begin(), line.begin() + 48), "07 0000004711 0000000042 9f3c02d1a47be610 desk-3");
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(DecodeSlot(line), beat);
  EXPECT_FALSE(DecodeSlot(FreeSlot()));
  std::vector<uint8_t> damaged = line;
  // One letter among the counter's digits is enough for the whole line to count as no beat.
  damaged[kCounterColumn + 3] = 'x';
  EXPECT_FALSE(DecodeSlot(damaged));
  // A short file reads as free slots past its end.
  const std::vector<uint8_t> short_file(line.begin(), line.end());
  EXPECT_TRUE(SlotIsFree(SlotOf(short_file, 1)));
  EXPECT_EQ(StationsFilePath("/srv/calls/D3.DBF"), "/srv/calls/D3.STN");
  EXPECT_EQ(StationsFilePath("D3.DBF"), "D3.STN");
}

// What another slot holds at each read, and whether its lock is seen then.
struct Seen {
  std::optional<uint32_t> counter;  // none: a free line
  // What the lock callback answers if it is asked at this read.
  bool lock_seen;
};
struct WatchCase {
  std::string name;
  std::vector<Seen> reads;
  int alarm_at_read;  // 1-based; 0: never
};

class WatchRules : public ::testing::TestWithParam<WatchCase> {};

TEST_P(WatchRules, AlarmOnlyAfterTwoAdvancesInARowUnderNoSeenLock) {
  const WatchCase& c = GetParam();
  HeartbeatWatch watch(kOwnSlot);
  // The same own line goes into the file and into Observe at each read, so an alarm here can come
  // only from the other slot.
  const std::vector<uint8_t> own = EncodeSlot(Beat(kOwnSlot, 1, 99, "here"));
  for (size_t read = 0; read < c.reads.size(); ++read) {
    const Seen& seen = c.reads[read];
    const std::optional<Heartbeat> other = seen.counter ? std::optional(Beat(kOtherSlot, *seen.counter)) : std::nullopt;
    int asked = 0;
    // The callback stands in for the lock probe; a question about any slot but kOtherSlot fails
    // the test.
    watch.Observe(FileWith(own, other), own, [&](int slot) {
      EXPECT_EQ(slot, kOtherSlot) << "only a slot that changed is asked";
      ++asked;
      return seen.lock_seen;
    });
    // `read` counts from 0 and alarm_at_read from 1. With 3, no alarm is expected after reads 1
    // and 2, and one is expected from read 3 on, since a raised alarm must stay.
    const bool expected = c.alarm_at_read != 0 && static_cast<int>(read) + 1 >= c.alarm_at_read;
    ASSERT_EQ(watch.Alarm().has_value(), expected) << "after read " << read + 1;
  }
  if (c.alarm_at_read != 0) {
    EXPECT_EQ(*watch.Alarm(), (UnseenStation{4711, "desk-3"}));
  }
}

// The first read is only a baseline: with counters 1, 2, 3 the advances come at reads 2 and 3,
// hence the alarm at 3. A free line serves as a baseline too, and its change to a beat counts as
// an advance. A read that stands still, or an advance under a seen lock, starts the count again:
// in LockSeenBetweenTwoUnseen the advance at read 2 is cancelled at read 3, and reads 4 and 5 make
// the two in a row. A line becoming free is no advance.
INSTANTIATE_TEST_SUITE_P(
    Reads, WatchRules,
    ::testing::Values(
        WatchCase{"AdvancingUnderNoSeenLock", {{1, false}, {2, false}, {3, false}, {4, false}}, 3},
        WatchCase{"AStationStartingUnderNoSeenLock", {{std::nullopt, false}, {1, false}, {2, false}}, 3},
        WatchCase{"AdvancingUnderASeenLock", {{1, true}, {2, true}, {3, true}, {4, true}, {5, true}}, 0},
        WatchCase{"KilledAfterOneBeat", {{1, false}, {2, false}, {2, false}, {2, false}, {2, false}}, 0},
        WatchCase{
            "AdvancesNeverTwoInARow", {{1, false}, {2, false}, {2, false}, {3, false}, {3, false}, {4, false}}, 0},
        WatchCase{"LockSeenBetweenTwoUnseen", {{1, false}, {2, false}, {3, true}, {4, false}, {5, false}}, 5},
        WatchCase{"EndedCleanly", {{1, false}, {2, false}, {std::nullopt, false}, {std::nullopt, false}}, 0},
        WatchCase{"RestartedOnThisMachine", {{1, true}, {std::nullopt, false}, {1, true}, {2, true}, {3, true}}, 0}),
    [](const auto& info) { return info.param.name; });

TEST(WatchRules, OwnSlotWrittenByAnotherStationRaisesAtOnce) {
  HeartbeatWatch watch(kOwnSlot);
  const std::vector<uint8_t> own = EncodeSlot(Beat(kOwnSlot, 3, 99, "here"));
  watch.Observe(FileWith(own, std::nullopt), own, [](int) { return true; });
  EXPECT_FALSE(watch.Alarm());
  // `own` is still what this station last wrote, but the file now holds another pid and host. That
  // mismatch raises at the first read, though the callback reports a lock as seen.
  watch.Observe(FileWith(EncodeSlot(Beat(kOwnSlot, 1, 321, "far-away")), std::nullopt), own, [](int) { return true; });
  ASSERT_TRUE(watch.Alarm());
  EXPECT_EQ(*watch.Alarm(), (UnseenStation{321, "far-away"}));
}

TEST(WatchRules, FullCheckAfterThreeReads) {
  HeartbeatWatch watch(kOwnSlot);
  // Three reads are a baseline and the two advances an alarm needs; the check before each read
  // shows that two are not enough.
  for (int read = 1; read <= 3; ++read) {
    EXPECT_FALSE(watch.FullCheckDone());
    watch.Observe(FreeStationsFile(), {}, [](int) { return true; });
  }
  EXPECT_TRUE(watch.FullCheckDone());
}

class StationsDir : public ::testing::Test {
 protected:
  StationsDir() {
    dir_ = "/tmp/dvstn" + std::to_string(std::random_device{}() % 100000000u) + "/";
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ + "D3.DBF") << "table";
    // Set explicitly because the mode of a newly created file depends on the umask, and a test
    // below expects the stations file to get exactly 0664.
    std::filesystem::permissions(dir_ + "D3.DBF", std::filesystem::perms(0664));
  }
  ~StationsDir() override { std::filesystem::remove_all(dir_); }
  std::string Path() const { return dir_ + "D3.STN"; }
  std::string Table() const { return dir_ + "D3.DBF"; }
  std::vector<uint8_t> File() const {
    std::vector<uint8_t> bytes;
    bool direct = false;
    EXPECT_EQ(platform::ReadFreshly(Path(), kStationsFileSize, bytes, direct), 0);
    return bytes;
  }
  // A station elsewhere: its line written under no lock this process holds.
  void WriteElsewhere(int slot, uint32_t counter) const {
    // The caller chooses the counter, so a line advances only when a test writes a higher one. Pid
    // 777 and "far-away" are what the alarms must name.
    EXPECT_EQ(
        platform::WriteFreshly(Path(), int64_t{slot} * kSlotSize, EncodeSlot(Beat(slot, counter, 777, "far-away"))), 0);
  }
  // Each station's next beat after a period on the shared clock.
  static void Period(platform::FakeClock& clock, std::initializer_list<StationHeartbeat*> stations) {
    // The clock moves once, before any station beats, so all the listed stations fall due together
    // and beat in the order given.
    clock.AdvanceMillis(StationHeartbeat::kPeriod.count());
    for (StationHeartbeat* station : stations) station->BeatIfDue();
  }

  std::string dir_;
  platform::FakeClock clock_{platform::DosDate{1994, 3, 7}, platform::DosTime{9, 0, 0, 0}};
};

TEST_F(StationsDir, StationsHereSeeEachOthersLocksAndRaiseNoAlarm) {
  StationHeartbeat anne(clock_), bob(clock_);
  ASSERT_EQ(anne.Join(Path(), Table()), 0);
  ASSERT_EQ(bob.Join(Path(), Table()), 0);
  EXPECT_NE(anne.Slot(), bob.Slot());
  struct stat made {};
  ASSERT_EQ(::stat(Path().c_str(), &made), 0);
  // The mask drops the file-type bits of st_mode and keeps the permission and special bits.
  EXPECT_EQ(made.st_mode & 07777, 0664u) << "the table's mode";
  EXPECT_EQ(std::filesystem::file_size(Path()), static_cast<uintmax_t>(kStationsFileSize));
  EXPECT_FALSE(anne.FullCheckDone());
  Period(clock_, {&anne, &bob});
  EXPECT_FALSE(anne.FullCheckDone());
  for (int beat = 0; beat < 10; ++beat) Period(clock_, {&anne, &bob});
  EXPECT_TRUE(anne.FullCheckDone());
  EXPECT_FALSE(anne.Alarm());
  EXPECT_FALSE(bob.Alarm());
  // Joining writes counter 1, the single period makes it 2, and the ten in the loop bring it to
  // 12.
  EXPECT_EQ(DecodeSlot(SlotOf(File(), anne.Slot()))->counter, 12u);
  // A clean end frees the slot; the file stays.
  bob.Leave();
  // Slot 1 is written out as bob's: anne joined the new file first and slots are taken from 0 up.
  EXPECT_TRUE(SlotIsFree(SlotOf(File(), 1)));
  EXPECT_TRUE(std::filesystem::exists(Path()));
}

// The start's line names the stations file and the system's reason from the status
// the join answered, whatever failed after it.
TEST_F(StationsDir, AJoinThatFailsAnswersTheStationsFileAndTheSystemsReason) {
  const struct {
    const char* name;
    std::string path;
    bool directory;  // a directory stands under the name
    platform::StatusCode code;
    int error_number;
  } cases[] = {
      {"in a missing directory", dir_ + "none/D3.STN", false, 2, ENOENT},
      {"a directory under its name", Path(), true, 5, EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.directory) std::filesystem::create_directory(c.path);
    StationHeartbeat anne(clock_);
    const platform::IoStatus status = anne.Join(c.path, Table());
    platform::File other;
    // Another open fails between the join and the checks. In the directory case it leaves code 2
    // and ENOENT behind, so the expected 5 and EISDIR can come only from what the join's status
    // kept itself.
    EXPECT_EQ(platform::OpenFile(dir_ + "missing", other), 2);
    EXPECT_EQ(status.code(), c.code);
    EXPECT_EQ(status.path(), c.path);
    EXPECT_EQ(status.error_number(), c.error_number);
    EXPECT_FALSE(anne.Joined());
  }
}

TEST_F(StationsDir, ABeatAdvancingUnderNoLockSeenStopsTheStationWithinThreeBeats) {
  StationHeartbeat anne(clock_);
  ASSERT_EQ(anne.Join(Path(), Table()), 0);
  // The join already read slot 5 as free, which is the baseline; this line is the first advance
  // and counter 2 the second.
  WriteElsewhere(kOtherSlot, 1);  // the first beat of a station starting there
  Period(clock_, {&anne});
  EXPECT_FALSE(anne.Alarm()) << "one advance is no proof";
  WriteElsewhere(kOtherSlot, 2);
  Period(clock_, {&anne});
  ASSERT_TRUE(anne.Alarm());
  EXPECT_EQ(*anne.Alarm(), (UnseenStation{777, "far-away"}));
  // Nothing is written elsewhere before this beat, so the line stands still; the alarm must not be
  // withdrawn for that.
  Period(clock_, {&anne});
  EXPECT_TRUE(anne.Alarm()) << "for the rest of the run";
}

TEST_F(StationsDir, AKilledStationsLineRaisesNoAlarmAndItsSlotIsTakenLast) {
  std::vector<uint8_t> file = FreeStationsFile();
  // A line left in slot 0 with no lock held on it, as after a kill. It must be in the file before
  // anne joins, so that she has to choose between it and the free slots.
  const std::vector<uint8_t> left = EncodeSlot(Beat(0, 9, 555, "desk-3"));
  std::copy(left.begin(), left.end(), file.begin());
  ASSERT_EQ(platform::CreateFileIfMissing(Path(), Table(), file), 0);
  StationHeartbeat anne(clock_);
  ASSERT_EQ(anne.Join(Path(), Table()), 0);
  EXPECT_EQ(anne.Slot(), 1) << "a free slot before the one a killed station left";
  for (int beat = 0; beat < 5; ++beat) Period(clock_, {&anne});
  EXPECT_FALSE(anne.Alarm());
}

TEST_F(StationsDir, OwnSlotTakenByAStationElsewhereStopsTheStation) {
  StationHeartbeat anne(clock_);
  ASSERT_EQ(anne.Join(Path(), Table()), 0);
  Period(clock_, {&anne});
  // Replaces anne's own line between two of her beats. Her next beat has to compare the slot with
  // what she wrote before writing again, or she would cover the foreign line unnoticed.
  WriteElsewhere(anne.Slot(), 1);
  Period(clock_, {&anne});
  ASSERT_TRUE(anne.Alarm());
  EXPECT_EQ(*anne.Alarm(), (UnseenStation{777, "far-away"}));
  // It beats on, so that the other station finds its own line taken too.
  const std::optional<Heartbeat> line = DecodeSlot(SlotOf(File(), anne.Slot()));
  ASSERT_TRUE(line);
  // The beat that raised the alarm also wrote the slot again, so it holds this process's pid and
  // no longer 777.
  EXPECT_EQ(line->pid, platform::ProcessId());
}

TEST_F(StationsDir, PackerWaitsOnlyWhereASlotHoldsABeatAndNamesAnAdvancingOne) {
  int waits = 0;
  // Counts the waits instead of sleeping, so the test takes no real time.
  const auto count_waits = [&](std::chrono::milliseconds) { ++waits; };
  EXPECT_FALSE(RunningStationHost(Path(), count_waits)) << "no stations file";
  ASSERT_EQ(platform::CreateFileIfMissing(Path(), Table(), FreeStationsFile()), 0);
  EXPECT_FALSE(RunningStationHost(Path(), count_waits));
  EXPECT_EQ(waits, 0);
  WriteElsewhere(3, 1);  // a station killed: its line stands still
  EXPECT_FALSE(RunningStationHost(Path(), count_waits));
  // Two waits give a live station time for two advances; the counter is still 1 after both, so no
  // host is named.
  EXPECT_EQ(waits, 2);
  uint32_t counter = 1;
  // The callback plays the running station: it writes counter 2 during the first wait and 3 during
  // the next, going on from the 1 already in the slot.
  EXPECT_EQ(RunningStationHost(Path(), [&](std::chrono::milliseconds) { WriteElsewhere(3, ++counter); }), "far-away");
}

}  // namespace
