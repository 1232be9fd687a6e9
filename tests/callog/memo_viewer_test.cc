// A memo longer than the memo window: its mark on browse and at a find hit, and Ctrl-P's
// read-only viewer, its scrolling and its limits, and the screen it gives back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "callog/form/call_form.h"
#include "find_browse_fixture.h"
#include "tests/support/forwarding_console.h"

namespace callog_test {
namespace {

// "line 01" to "line n", each ended by CR LF but the last.
std::string NumberedLines(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    text += (n < 10 ? "line 0" : "line ") + std::to_string(n);
    if (n < count) text += "\r\n";
  }
  return text;
}

int Bumps(const platform::ScriptedConsole& script) {
  return static_cast<int>(
      std::count_if(script.Tones().begin(), script.Tones().end(), [](const auto& tone) { return tone.hertz == 45; }));
}

// Record 1 holds `memo` (and record n + 1 the n-th of `more`); the station sees it
// through the keys pushed.
struct MemoStation {
  explicit MemoStation(const std::string& memo, const std::vector<std::string>& more = {}) {
    EXPECT_EQ(AddStoredCall(dir, NumberedCall(1), memo), 1);
    for (const std::string& text : more) AddStoredCall(dir, NumberedCall(2), text);
    station = std::make_unique<WatchedStation>(dir);
    station->program.Startup().ChooseColourScheme();
    EXPECT_TRUE(station->program.Startup().OpenCallFiles());
  }
  ~MemoStation() { station->program.Startup().CloseCallFiles(); }
  void Push(std::initializer_list<uint16_t> keys) { station->script.PushKeys(keys); }
  void Push(const std::vector<uint16_t>& keys) {
    for (uint16_t key : keys) station->script.PushKey(key);
  }
  // Browse, or find by the caller's name: the call is on the screen at the first key.
  void Open(bool find) {
    if (find) {
      station->script.PushText("ccaller 1");
      station->script.PushKey(kKeyEnter);
      station->script.PushClockStep(std::chrono::milliseconds(1));
    }
  }
  void Run(bool find) {
    if (find) {
      station->program.RunFind();
    } else {
      station->program.RunBrowse();
    }
    EXPECT_TRUE(station->script.ScriptDone());
  }
  size_t KeysToTheCall(bool find) const { return find ? 10 : 0; }

  DataDir dir;
  std::unique_ptr<WatchedStation> station;
};

struct MarkCase {
  std::string name;
  std::string memo;
  bool marked;
  friend void PrintTo(const MarkCase& c, std::ostream* out) { *out << c.name; }
};

class MemoMark : public ::testing::TestWithParam<std::tuple<MarkCase, bool>> {};

TEST_P(MemoMark, OnlyAMemoLongerThanTheWindowIsMarked) {
  const auto& [c, find] = GetParam();
  MemoStation memo(c.memo);
  memo.Open(find);
  memo.Push({kKeyEsc});
  memo.Run(find);
  const platform::ScreenMemory& shown = memo.station->console.at_keys.at(memo.KeysToTheCall(find));
  const uint8_t normal = memo.station->program.Scheme().normal_attr;
  for (int row = 11; row <= 21; ++row) {
    const bool mark_here = c.marked && row == 21;
    EXPECT_EQ(shown.At(row, kMemoMarkColumn).ch, mark_here ? '\x19' : ' ') << row;
    EXPECT_EQ(shown.At(row, kMemoMarkColumn).attr, normal) << row;
  }
  EXPECT_EQ(TrimRight(shown.RowText(11).substr(2, 76)), c.memo.substr(0, c.memo.find('\r')).substr(0, 76));
}

INSTANTIATE_TEST_SUITE_P(
    Memos, MemoMark,
    ::testing::Combine(::testing::Values(MarkCase{"FiveLines", NumberedLines(5), false},
                                         MarkCase{"ExactlyTheWindow", NumberedLines(11), false},
                                         MarkCase{"ExactlyTheWindowAndALineEnd", NumberedLines(11) + "\r\n", false},
                                         MarkCase{"OneLineTooLong", NumberedLines(12), true},
                                         MarkCase{"BlankLinesAfterTheWindow", NumberedLines(11) + "\r\n\r\n\r\n",
                                                  false},
                                         MarkCase{"TextAfterBlankLines", NumberedLines(11) + "\r\n\r\n\r\nmore", true},
                                         MarkCase{"OneLongLineIsCutNotMarked", std::string(200, 'w'), false}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<MarkCase, bool>>& info) {
      return std::get<0>(info.param).name + (std::get<1>(info.param) ? "AtAFindHit" : "InBrowse");
    });

// The marks follow the record shown: the next record's memo that fits has none.
TEST(MemoMarkInBrowse, GoesWithTheRecord) {
  MemoStation memo(NumberedLines(20), {"short"});
  memo.Push({kKeyDown, kKeyUp, kKeyEsc});
  memo.Run(false);
  const auto& at_keys = memo.station->console.at_keys;
  ASSERT_EQ(at_keys.size(), 3u);
  EXPECT_EQ(at_keys[0].At(21, kMemoMarkColumn).ch, '\x19');
  EXPECT_EQ(at_keys[1].At(21, kMemoMarkColumn).ch, ' ');
  EXPECT_EQ(at_keys[2].At(21, kMemoMarkColumn).ch, '\x19');
}

struct ScrollCase {
  std::string name;
  int lines;                   // of the memo
  std::vector<uint16_t> keys;  // in the viewer
  int first_shown;             // the line on the window's first row
  int bumps;
  friend void PrintTo(const ScrollCase& c, std::ostream* out) { *out << c.name; }
};

class MemoViewerKeys : public ::testing::TestWithParam<std::tuple<ScrollCase, bool>> {};

TEST_P(MemoViewerKeys, ScrollWithinTheMemoAndEscGivesTheScreenBack) {
  const auto& [c, find] = GetParam();
  MemoStation memo(NumberedLines(c.lines));
  memo.Open(find);
  memo.Push({kKeyCtrlP});
  memo.Push(c.keys);
  memo.Push({kKeyEsc, kKeyEsc});  // out of the viewer, out of the screen
  const int bumps_before = Bumps(memo.station->script);
  memo.Run(find);
  const auto& at_keys = memo.station->console.at_keys;
  const size_t at_call = memo.KeysToTheCall(find);
  ASSERT_EQ(at_keys.size(), at_call + 3 + c.keys.size());
  const platform::ScreenMemory& viewed = at_keys[at_call + 1 + c.keys.size()];
  const int last = std::min(c.lines, c.first_shown + 10);
  for (int row = 11; row <= 21; ++row) {
    const int line = c.first_shown + row - 11;
    std::string expected = line <= c.lines ? (line < 10 ? "line 0" : "line ") + std::to_string(line) : "";
    EXPECT_EQ(TrimRight(viewed.RowText(row).substr(2, 76)), expected) << row;
  }
  EXPECT_EQ(viewed.At(11, kMemoMarkColumn).ch, c.first_shown > 1 ? '\x18' : ' ');
  EXPECT_EQ(viewed.At(21, kMemoMarkColumn).ch, last < c.lines ? '\x19' : ' ');
  EXPECT_EQ(TrimRight(viewed.RowText(23).substr(2, 76)), "Memo lines " + std::to_string(c.first_shown) + "-" +
                                                             std::to_string(last) + " of " + std::to_string(c.lines) +
                                                             ", read-only: <ESC> back, <F1> keys");
  EXPECT_EQ(Bumps(memo.station->script) - bumps_before, c.bumps);
  // ESC: the screen exactly as it was before Ctrl-P.
  EXPECT_EQ(at_keys.back(), at_keys[at_call]);
  // The keys of the screen that did nothing in the viewer: nothing printed, nothing deleted.
  EXPECT_EQ(ReadCalls(memo.dir).at(0).deleted, false);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MemoViewerKeys,
    ::testing::Combine(
        ::testing::Values(ScrollCase{"OpensAtTheFirstLine", 30, {}, 1, 0},
                          ScrollCase{"DownALine", 30, {kKeyDown, kKeyDown}, 3, 0},
                          ScrollCase{"UpAtTheFirstLineBumps", 30, {kKeyUp}, 1, 1},
                          ScrollCase{"PgDnAWindow", 30, {kKeyPgDn}, 12, 0},
                          ScrollCase{"PgDnStopsAtTheLastWindow", 30, {kKeyPgDn, kKeyPgDn, kKeyPgDn}, 20, 1},
                          ScrollCase{"EndThenDownBumps", 30, {kKeyEnd, kKeyDown}, 20, 1},
                          ScrollCase{"HomeAfterEnd", 30, {kKeyEnd, kKeyHome}, 1, 0},
                          ScrollCase{"PgUpStopsAtTheFirstLine", 30, {kKeyDown, kKeyDown, kKeyPgUp}, 1, 0},
                          ScrollCase{"UpFromTheLastWindow", 30, {kKeyEnd, kKeyUp}, 19, 0},
                          ScrollCase{"OtherKeysScrollNothing", 30, {kKeyDel, kKeyEnter, 'o', kKeyLeft}, 1, 0},
                          ScrollCase{"AMemoThatFitsDoesNotScroll", 5, {kKeyDown, kKeyPgDn, kKeyEnd}, 1, 3},
                          ScrollCase{"ExactlyTheWindowDoesNotScroll", 11, {kKeyDown}, 1, 1}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<ScrollCase, bool>>& info) {
      return std::get<0>(info.param).name + (std::get<1>(info.param) ? "AtAFindHit" : "InBrowse");
    });

// A network station whose console runs `at_key` just before it gives its n-th key.
class KeyHookConsole final : public test_support::ForwardingConsole {
 public:
  explicit KeyHookConsole(platform::ScriptedConsole& script) : ForwardingConsole(script), script_(script) {}
  uint16_t ReadKey() override {
    if (keys_read_++ == hook_at_ && at_key_) at_key_();
    return script_.ReadKey();
  }
  void RunAt(size_t n, std::function<void()> action) {
    hook_at_ = n;
    at_key_ = std::move(action);
  }

 private:
  platform::ScriptedConsole& script_;
  size_t keys_read_ = 0;
  size_t hook_at_ = 0;
  std::function<void()> at_key_;
};

// While one station reads a memo in the viewer, it holds no lock: another station
// stores a call meanwhile without waiting, and the viewer goes on.
TEST(MemoViewerInNetworkMode, HoldsNoLockWhileTheMemoIsRead) {
  DataDir dir;
  ASSERT_EQ(AddStoredCall(dir, NumberedCall(1), NumberedLines(30)), 1);
  platform::FakeClock clock(Day(1994, 3, 8), At(11, 0, 5));
  platform::ScriptedConsole script(clock);
  KeyHookConsole console(script);
  Toolkit toolkit(console, clock);
  Program viewing(toolkit, {"/N"}, NetworkEnvironment(dir.path(), "ANNE"), &test_support::TestFileEnv());
  ASSERT_TRUE(viewing.Settings().options.network_mode);
  ASSERT_TRUE(viewing.Startup().OpenCallFiles());
  Station other(dir.path(), Day(1994, 3, 8), At(11, 0, 5), {{"NETNAME", "BOB"}}, {"/N"});
  other.Open();

  // Browse, Ctrl-P, then in the viewer: the other station's call, Down, ESC, ESC.
  script.PushKeys({kKeyCtrlP, kKeyDown, kKeyEsc, kKeyEsc});
  bool stored = false;
  console.RunAt(1, [&] {
    other.Type("TStored meanwhile");
    other.Key(kKeyCtrlEnter);
    other.Key(kKeyEsc);
    other.program.MainLoop();
    stored = other.console.ScriptDone() && !other.program.Parked().has_value();
  });
  viewing.RunBrowse();
  EXPECT_TRUE(script.ScriptDone());
  EXPECT_TRUE(stored);
  EXPECT_EQ(script.Presented().RowText(11).substr(2, 7), "line 01");  // back on the browse screen
  viewing.Startup().CloseCallFiles();
  other.Close();
  const std::vector<StoredCall> calls = ReadCalls(dir);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].Trimmed(kCallerField), "Stored meanwhile");
}

}  // namespace
}  // namespace callog_test
