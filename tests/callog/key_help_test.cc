// F1, and ? where it is no text, on every screen: a box that names that screen's keys,
// drawn over the middle of the screen only, closed by any key, and the whole screen as
// it was before once it is closed. In the fields and the memo, ? stays text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "callog/screens/key_help_pages.h"
#include "find_browse_fixture.h"

namespace callog_test {
namespace {

// A pause of the script: the keys after it wait until the program waits for a key, as
// find's scan takes the keys typed while it runs.
constexpr uint16_t kPause = 0xFFFF;

void Push(platform::ScriptedConsole& script, const std::vector<uint16_t>& keys) {
  for (uint16_t key : keys) {
    if (key == kPause) {
      script.PushClockStep(std::chrono::milliseconds(1));
    } else {
      script.PushKey(key);
    }
  }
}

size_t KeyCount(const std::vector<uint16_t>& keys) {
  return static_cast<size_t>(std::count_if(keys.begin(), keys.end(), [](uint16_t key) { return key != kPause; }));
}

std::vector<uint16_t> Text(std::string_view text) {
  std::vector<uint16_t> keys;
  for (char c : text) keys.push_back(platform::KeyWordForCharacter(static_cast<uint8_t>(c)));
  return keys;
}

std::vector<uint16_t> Join(std::initializer_list<std::vector<uint16_t>> parts) {
  std::vector<uint16_t> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

struct HelpCase {
  std::string name;
  std::vector<uint16_t> to_screen;  // from the main menu, or in the revision of record 1
  bool revision;
  uint16_t help_key;
  const KeyHelpPage* page;
  std::vector<std::string> names;  // keys the box must name, among them those the bars leave out
  std::vector<uint16_t> to_end;    // after the key the screen takes next, through ESC at the menu
  friend void PrintTo(const HelpCase& c, std::ostream* out) { *out << c.name; }
};

// The box's text lines between its borders, from the frame that shows it.
std::vector<std::string> BoxLines(const platform::ScreenMemory& frame, const KeyHelpBoxArea& area) {
  std::vector<std::string> lines;
  for (int row = area.y1 + 1; row < area.y2; ++row) {
    lines.push_back(TrimRight(frame.RowText(row).substr(static_cast<size_t>(area.x1), area.x2 - area.x1 - 1)));
  }
  return lines;
}

class KeyHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(KeyHelp, BoxNamesTheScreensKeysAndAnyKeyGivesTheScreenBack) {
  const HelpCase& c = GetParam();
  DataDir dir;
  StoreNumberedCalls(dir, 3);
  WatchedStation station(dir);
  station.program.Startup().ChooseColourScheme();
  ASSERT_TRUE(station.program.Startup().OpenCallFiles());
  // The screen's key, the key that closes the box, the key the screen takes next.
  const uint16_t closes = 'z';
  Push(station.script, c.to_screen);
  Push(station.script, {c.help_key, closes});
  Push(station.script, c.to_end);
  if (c.revision) {
    FoundCall found{station.program.Store().Load(1), false, false};
    found.call.values[kOriginField] = TrimRight(found.call.values[kOriginField]);
    station.program.Revise(found);
  }
  station.program.MainLoop();
  station.program.Startup().CloseCallFiles();
  EXPECT_TRUE(station.script.ScriptDone());

  const size_t help_at = KeyCount(c.to_screen);
  const std::vector<platform::ScreenMemory>& at_keys = station.console.at_keys;
  ASSERT_GT(at_keys.size(), help_at + 2);
  const platform::ScreenMemory& before = at_keys[help_at];
  const platform::ScreenMemory& shown = at_keys[help_at + 1];
  const platform::ScreenMemory& after = at_keys[help_at + 2];
  EXPECT_EQ(after, before) << "the screen after the box is closed:\n" << after.RowText(1);
  const std::vector<platform::Cursor>& cursors = station.console.cursors_at_keys;
  EXPECT_EQ(cursors[help_at + 2], cursors[help_at]);  // where it was, in its shape
  EXPECT_EQ(cursors[help_at + 1].shape, platform::CursorShape::kOff);

  const KeyHelpBoxArea area = KeyHelpBoxAreaFor(*c.page);
  ASSERT_GE(area.x1, 2);
  ASSERT_LE(area.x2, 79);
  ASSERT_GE(area.y1, 3);  // the clock's row stays in sight
  ASSERT_LE(area.y2, 22);
  EXPECT_NE(shown.RowText(area.y1).find(" " + std::string(c.page->title) + " "), std::string::npos)
      << shown.RowText(area.y1);
  // Every key of the page, whole, one a line.
  const std::vector<std::string> lines = BoxLines(shown, area);
  size_t key_width = 0;
  for (const KeyHelpLine& line : c.page->lines) key_width = std::max(key_width, line.key.size());
  ASSERT_EQ(lines.size(), c.page->lines.size() + 1);
  for (size_t i = 0; i < c.page->lines.size(); ++i) {
    const KeyHelpLine& line = c.page->lines[i];
    EXPECT_EQ(lines[i], " " + Pad(line.key, key_width) + "  " + std::string(line.what)) << i;
  }
  for (const std::string& name : c.names) {
    EXPECT_TRUE(std::any_of(c.page->lines.begin(), c.page->lines.end(), [&](const KeyHelpLine& line) {
      return line.key.starts_with(name);
    })) << name;
  }
  // Nothing outside the box changed while it was up.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (row >= area.y1 && row <= area.y2 && column >= area.x1 && column <= area.x2) continue;
      ASSERT_EQ(shown.At(row, column), before.At(row, column)) << row << "," << column;
    }
  }
}

const std::vector<uint16_t> kEndAtMenu = {kKeyEsc};
// A call parked at the menu: ESC asks whether to lose it, and Y ends the run.
const std::vector<uint16_t> kEndParked = {kKeyEsc, kKeyEsc, 'y'};
const std::vector<uint16_t> kToHit = Join({Text("fc"), Text("caller 2"), {kKeyEnter, kPause}});

INSTANTIATE_TEST_SUITE_P(
    Screens, KeyHelp,
    ::testing::Values(
        HelpCase{"MainMenuF1", {}, false, kKeyF1, &kMenuHelp, {"T", "F", "B", "ESC"}, {kKeyEsc}},
        HelpCase{"MainMenuQuestionMark", {}, false, '?', &kMenuHelp, {"T"}, {kKeyEsc}},
        HelpCase{"NewCallForm", Text("t"), false, kKeyF1, &kFormHelp, {"Ins", "Ctrl-P", "Ctrl-T"}, kEndParked},
        HelpCase{"RevisionForm", {}, true, kKeyF1, &kFormHelp, {"Ins", "Ctrl-Enter"}, kEndParked},
        HelpCase{"MemoEditor",
                 {'t', kKeyCtrlP},
                 false,
                 kKeyF1,
                 &kMemoEditorHelp,
                 {"Ins", "Ctrl-Y"},
                 {kKeyEsc, kKeyEsc, kKeyEsc, 'y'}},
        HelpCase{"RewriteOrNew", {kKeyCtrlEnter}, true, kKeyF1, &kRewriteHelp, {"R", "N"}, {kKeyEsc, 'y', kKeyEsc}},
        HelpCase{
            "BrowseF1", Text("b"), false, kKeyF1, &kBrowseHelp, {"o", "f", "Del", "Ctrl-P", "L"}, {kKeyEsc, kKeyEsc}},
        HelpCase{"BrowseQuestionMark", Text("b"), false, '?', &kBrowseHelp, {}, {kKeyEsc, kKeyEsc}},
        HelpCase{
            "FindChoiceF1", Text("f"), false, kKeyF1, &kFindChoiceHelp, {"M", "R", "B", "H", "D"}, {kKeyEsc, kKeyEsc}},
        HelpCase{"FindChoiceQuestionMark", Text("f"), false, '?', &kFindChoiceHelp, {}, {kKeyEsc, kKeyEsc}},
        HelpCase{
            "FindHitF1", kToHit, false, kKeyF1, &kFindHitHelp, {"o", "f", "Del", "Ctrl-P", "L"}, {kKeyEsc, kKeyEsc}},
        HelpCase{"FindHitQuestionMark", kToHit, false, '?', &kFindHitHelp, {}, {kKeyEsc, kKeyEsc}},
        HelpCase{
            "CallListInBrowse", Text("bl"), false, kKeyF1, &kCallListHelp, {"O", "Enter"}, {kKeyEsc, kKeyEsc, kKeyEsc}},
        HelpCase{"CallListAtAHit",
                 Join({kToHit, Text("l"), {kPause}}),
                 false,
                 '?',
                 &kCallListHelp,
                 {"O"},
                 {kKeyEsc, kKeyEsc, kKeyEsc}},
        HelpCase{"MemoViewerInBrowse",
                 {'b', kKeyCtrlP},
                 false,
                 kKeyF1,
                 &kMemoViewerHelp,
                 {"PgUp", "Home"},
                 {kKeyEsc, kKeyEsc, kKeyEsc}},
        HelpCase{"MemoViewerAtAHit",
                 Join({kToHit, {kKeyCtrlP}}),
                 false,
                 '?',
                 &kMemoViewerHelp,
                 {},
                 {kKeyEsc, kKeyEsc, kKeyEsc}}),
    [](const ::testing::TestParamInfo<HelpCase>& info) { return info.param.name; });

// In a field and in the memo ? is typed: it goes into the call, and no box opens.
struct TypedCase {
  std::string name;
  std::vector<uint16_t> keys;  // from the main menu; the entry is parked with ESC
  CallFieldIndex field;        // kMemoField: the memo's text
  std::string typed;
};

class QuestionMarkAsText : public ::testing::TestWithParam<TypedCase> {};

TEST_P(QuestionMarkAsText, GoesIntoTheCall) {
  const TypedCase& c = GetParam();
  DataDir dir;
  WatchedStation station(dir);
  station.program.Startup().ChooseColourScheme();
  ASSERT_TRUE(station.program.Startup().OpenCallFiles());
  Push(station.script, c.keys);
  Push(station.script, kEndParked);
  station.program.MainLoop();
  station.program.Startup().CloseCallFiles();
  EXPECT_TRUE(station.script.ScriptDone());
  ASSERT_TRUE(station.program.Parked().has_value());
  const CallEntry& parked = *station.program.Parked();
  if (c.field == kMemoField) {
    const int length = MemoTextLength(parked.memo);
    EXPECT_EQ(std::string(parked.memo.begin(), parked.memo.begin() + length), c.typed);
  } else {
    EXPECT_EQ(TrimRight(parked.values[c.field]), c.typed);
  }
  for (const KeyHelpPage* page : {&kFormHelp, &kMemoEditorHelp}) {
    const KeyHelpBoxArea area = KeyHelpBoxAreaFor(*page);
    EXPECT_FALSE(station.Showed(area.y1, page->title)) << page->title;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, QuestionMarkAsText,
    ::testing::Values(TypedCase{"Caller", Join({Text("t"), Text("Who?")}), kCallerField, "Who?"},
                      TypedCase{"Problem", Join({Text("t"), {kKeyEnd, kKeyUp}, Text("why?")}), kProblemField, "why?"},
                      TypedCase{"Memo", Join({Text("t"), {kKeyCtrlP}, Text("a?b"), {kKeyEsc}}), kMemoField, "a?b"}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace callog_test
