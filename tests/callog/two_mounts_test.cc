// Two machines whose share keeps its locks local to each client, simulated with two
// bindfs mounts of one directory (no lock forwarding, direct_io so that the data are
// coherent): each mount's locks exclude only its own processes, and the lock self-test
// passes on both. The stations meet through the stations file instead: every station
// stops its stores before a confirmed call is lost, d3pack from the other mount is
// refused, also when a station starts there while it packs, and a station killed and
// started again raises no alarm. Skipped only where /dev/fuse is absent.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <thread>

#include "screen/step_boxes.h"
#include "calls/stations_file.h"
#include "platform/stations_file_io.h"
#include "tests/support/bindfs_mount.h"
#include "tests/support/terminal_station.h"
#include "dorven_pane.h"

namespace callog_test {
namespace {

using test_support::BindfsMount;
using test_support::Press;
using test_support::ShellQuote;
using test_support::TerminalStation;
using test_support::Typed;

const std::string kD3pack = DORVEN_BINARY_DIR "/d3pack";
const test_support::StationPrograms kPrograms{kDorven, kQuickPausesLibrary};
constexpr std::string_view kStored = "Log Record added";

class TwoMounts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/dev/fuse")) GTEST_SKIP() << "/dev/fuse is absent: no FUSE mount can be made here";
    ASSERT_EQ(::geteuid(), 0u) << "the two-mount test mounts bindfs and must run as root";
    ASSERT_TRUE(TmuxInstalled()) << test_support::kTmuxMissing;
    ASSERT_EQ(std::system("command -v bindfs >/dev/null"), 0)
        << "bindfs is not installed, and the two-mount test needs it: tools/install-deps.sh installs it";
    first_ = std::make_unique<BindfsMount>(files_.path(), "-o direct_io");
    second_ = std::make_unique<BindfsMount>(files_.path(), "-o direct_io");
    ASSERT_TRUE(first_->Mounted()) << first_->Error();
    ASSERT_TRUE(second_->Mounted()) << second_->Error();
  }
  void TearDown() override {
    stations_.clear();  // the programs end before their mounts go
    second_.reset();
    first_.reset();
  }

  TerminalStation& Start(const BindfsMount& mount, const std::string& name) {
    stations_.push_back(std::make_unique<TerminalStation>(kPrograms, mount.Path(), name));
    EXPECT_TRUE(stations_.back()->Start()) << name << ":\n" << stations_.back()->Screen();
    return *stations_.back();
  }
  // A new call stored with its own memo: 0 when the store said it was added, 1 when
  // the stores were stopped, -1 when neither showed.
  static int StoreCall(TerminalStation& station, const std::string& caller) {
    station.Send({Press("t"), Typed(caller), Press("C-p"), Typed("memo of " + caller), Press("C-j")});
    return station.Await({kStored, kStationsDoNotShareLocks});
  }
  // The pids in the stations file's slots, as this process reads it.
  std::vector<uint32_t> BeatingPids() const {
    std::vector<uint8_t> file;
    bool direct = false;
    EXPECT_EQ(platform::ReadFreshly(files_.path() + "D3.STN", kStationsFileSize, file, direct), 0);
    std::vector<uint32_t> pids;
    for (int slot = 0; slot < kSlotCount; ++slot) {
      if (auto beat = DecodeSlot(SlotOf(file, slot))) pids.push_back(beat->pid);
    }
    return pids;
  }
  std::vector<std::string> StoredCallers() const {
    std::vector<std::string> callers;
    for (const StoredCall& call : ReadCalls(files_)) {
      const std::string caller = call.Trimmed(kCallerField);
      EXPECT_EQ(ReadMemoText(files_, call.values[kMemoField]), "memo of " + caller);
      callers.push_back(caller);
    }
    std::sort(callers.begin(), callers.end());
    return callers;
  }

  DataDir files_;
  std::unique_ptr<BindfsMount> first_, second_;
  std::vector<std::unique_ptr<TerminalStation>> stations_;
};

std::string StoppedLine(const BindfsMount& mount) {
  const std::string directory = mount.Path().substr(0, mount.Path().size() - 1);
  return "dorven: " + directory + ": station [0-9]+ on " + platform::HostName() +
         " holds no lock this machine can see; stores stopped\n";
}

TEST_F(TwoMounts, EveryStationStopsItsStoresBeforeAConfirmedCallIsLost) {
  std::vector<std::string> confirmed;
  TerminalStation& anne = Start(*first_, "ANNE");
  TerminalStation& amy = Start(*first_, "AMY");
  for (const std::string caller : {"Anne 1", "Amy 1", "Anne 2"}) {
    TerminalStation& station = caller[1] == 'n' ? anne : amy;
    ASSERT_EQ(StoreCall(station, caller), 0) << station.Screen();
    confirmed.push_back(caller);
  }
  // The other machine's first station: its first store waits for its first full look.
  TerminalStation& bob = Start(*second_, "BOB");
  EXPECT_EQ(StoreCall(bob, "Bob 1"), 1) << bob.Screen();
  // The stations already running see it too, without a store: the box, then the notice.
  for (TerminalStation* station : {&anne, &amy}) {
    ASSERT_EQ(station->Await({kStationsDoNotShareLocks}), 0) << station->Screen();
    ASSERT_TRUE(station->AwaitScreen("Stores stopped")) << station->Screen();
  }
  // From then on no station stores: each call is parked.
  for (TerminalStation* station : {&anne, &amy, &bob}) {
    const std::string caller = station->Name() + " later";
    station->Send({Press("t"), Press("C-t"), Press("y")});  // the call on the form aborted: Bob's parked one
    EXPECT_EQ(StoreCall(*station, caller), 1) << station->Screen();
  }
  for (TerminalStation* station : {&anne, &amy, &bob}) {
    station->Send({Press("Escape")});
    ASSERT_EQ(station->Await({"Quit and lose it?"}), 0) << station->Screen();
    station->Send({Press("y")});
    EXPECT_EQ(station->AwaitExit(), "1\n") << station->Screen();
    EXPECT_TRUE(
        std::regex_match(station->StandardError(), std::regex(StoppedLine(station == &bob ? *second_ : *first_))))
        << station->StandardError();
  }
  std::sort(confirmed.begin(), confirmed.end());
  EXPECT_EQ(StoredCallers(), confirmed);
}

TEST_F(TwoMounts, PackFromTheOtherMountIsRefusedWhileAStationRuns) {
  TerminalStation& anne = Start(*first_, "ANNE");
  const std::string table_before = ReadBytes(files_.Dbf());
  const std::string memo_before = ReadBytes(files_.Dbt());
  DataDir work(/*make_files=*/false);
  const std::string pack = "cd " + ShellQuote(second_->Path()) + " && " + ShellQuote(kD3pack) + " >/dev/null 2> " +
                           ShellQuote(work.path() + "pack.err") + " </dev/null";
  const int status = std::system(pack.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(ReadBytes(work.path() + "pack.err"),
            "d3pack: D3.DBF: a station on " + platform::HostName() + " is running; pack refused\n");
  EXPECT_EQ(ReadBytes(files_.Dbf()), table_before);
  EXPECT_EQ(ReadBytes(files_.Dbt()), memo_before);
  EXPECT_FALSE(std::filesystem::exists(files_.path() + "Temp.DBF"));

  // Once the station has ended, its slot is free and the pack goes ahead at once.
  EXPECT_EQ(anne.Quit(), "0\n");
  EXPECT_EQ(std::system(pack.c_str()), 0) << ReadBytes(work.path() + "pack.err");
}

// A station started on the other mount while d3pack builds its files there cannot see
// the pack's station lock and opens the old pair; the pack's look at the stations file
// before its renames finds it and gives up, so the station's call stays in the files.
TEST_F(TwoMounts, StationStartedWhileAPackRunsLosesNoCall) {
  TerminalStation& anne = Start(*first_, "ANNE");
  ASSERT_EQ(StoreCall(anne, "Anne 1"), 0) << anne.Screen();
  EXPECT_EQ(anne.Quit(), "0\n");
  DataDir work(/*make_files=*/false);
  const std::string held = work.path() + "held", go = work.path() + "go";
  const std::string pack =
      "cd " + ShellQuote(first_->Path()) + " && HELD_CREATE_NAME=Temp. HELD_CREATE_HELD=" + ShellQuote(held) +
      " HELD_CREATE_GO=" + ShellQuote(go) + " LD_PRELOAD=" + ShellQuote(HELD_CREATE_LIBRARY) +
      " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" " + ShellQuote(kD3pack) +
      " >/dev/null 2> " + ShellQuote(work.path() + "pack.err") + " </dev/null";
  int pack_status = -1;
  std::thread packer([&] { pack_status = std::system(pack.c_str()); });
  {
    // The pack is let go of whatever happens here, so that its thread ends.
    const std::unique_ptr<const std::string, void (*)(const std::string*)> let_go(
        &go, [](const std::string* path) { std::ofstream{*path}; });
    for (int tries = 0; tries < 3000 && !std::filesystem::exists(held); ++tries) ::usleep(10000);
    ASSERT_TRUE(std::filesystem::exists(held)) << "d3pack never began its new files";
    Start(*second_, "BOB");
  }
  packer.join();
  EXPECT_TRUE(WIFEXITED(pack_status) && WEXITSTATUS(pack_status) == 1) << pack_status;
  EXPECT_EQ(ReadBytes(work.path() + "pack.err"),
            "d3pack: D3.DBF: a station on " + platform::HostName() + " is running; pack refused\n");
  EXPECT_FALSE(std::filesystem::exists(files_.path() + "Temp.DBF"));
  TerminalStation& bob = *stations_.back();
  ASSERT_EQ(StoreCall(bob, "Bob 1"), 0) << bob.Screen();
  EXPECT_EQ(bob.Quit(), "0\n");
  EXPECT_EQ(bob.StandardError(), "");
  EXPECT_EQ(StoredCallers(), (std::vector<std::string>{"Anne 1", "Bob 1"}));
}

TEST_F(TwoMounts, AStationKilledAndStartedAgainRaisesNoAlarm) {
  TerminalStation& bob = Start(*first_, "BOB");
  std::vector<uint32_t> known = BeatingPids();
  ASSERT_EQ(known.size(), 1u);
  std::vector<std::string> confirmed;
  for (int round = 1; round <= 2; ++round) {
    TerminalStation& anne = Start(*first_, "ANNE");
    std::vector<uint32_t> now = BeatingPids();
    ASSERT_EQ(now.size(), known.size() + 1) << "one new slot a start";
    const uint32_t anne_pid = *std::find_if(now.begin(), now.end(), [&](uint32_t pid) {
      return std::find(known.begin(), known.end(), pid) == known.end();
    });
    known = now;  // the killed station's slot keeps its last beat
    ASSERT_EQ(::kill(static_cast<pid_t>(anne_pid), SIGKILL), 0);
    ASSERT_EQ(anne.AwaitExit(), "137\n");
    // Started again at once.
    TerminalStation& again = Start(*first_, "ANNE");
    const std::string caller = "Anne " + std::to_string(round);
    ASSERT_EQ(StoreCall(again, caller), 0) << again.Screen();
    confirmed.push_back(caller);
    ASSERT_EQ(StoreCall(bob, "Bob " + std::to_string(round)), 0) << bob.Screen();
    confirmed.push_back("Bob " + std::to_string(round));
    EXPECT_EQ(again.Quit(), "0\n");
    EXPECT_EQ(again.StandardError(), "");
  }
  EXPECT_EQ(bob.Quit(), "0\n");
  EXPECT_EQ(bob.StandardError(), "");
  std::sort(confirmed.begin(), confirmed.end());
  EXPECT_EQ(StoredCallers(), confirmed);
}

}  // namespace
}  // namespace callog_test
