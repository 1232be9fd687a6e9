// EditLine and AskKey driven by scripted keys.
#include "toolkit/line_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolkit/key_codes.h"
#include "toolkit_fixture.h"

namespace {

using toolkit_test::ToolkitFixture;

using toolkit_test::Script;

// What one edit leaves behind: the text after it, the command that ended it, and whether that was
// ESC.
struct Outcome {
  std::string text;
  uint8_t command;
  bool escaped;
};

// Runs EditLine over a scripted set of keys. The script must hold the key that ends the edit, as
// Edit adds none.
struct LineEditorTest : ToolkitFixture {
  Outcome Edit(std::string text, const Script& script, int max_len = 30) {
    for (uint16_t key : script.keys) console.PushKey(key);
    // Starts as true, so a test that expects false also shows that EditLine clears the flag
    // itself.
    bool escaped = true;
    const uint8_t command = toolkit.line_editor.EditLine("Caller: ", 3, 3, max_len, 0x74, 0x71, 0x6F, escaped, text);
    // The command is both returned and left in the editor's edit_command; the two must agree.
    EXPECT_EQ(command, toolkit.line_editor.edit_command);
    return {text, command, escaped};
  }
  // The bindings dorven makes at start.
  void BindProgramKeys() {
    // The order matters: the key at index i gets command 20 + i, so Up is 20 and Ctrl-O is 27, as
    // the table in BoundKeysEndTheEditWithTheirCommand expects.
    const uint16_t keys[] = {kKeyUp, kKeyDown, kKeyHome, kKeyEnd, kKeyCtrlEnter, kKeyCtrlT, kKeyCtrlP, kKeyCtrlO};
    for (int i = 0; i < 8; ++i) toolkit.bindings.BindEditKey(static_cast<uint8_t>(20 + i), 1, keys[i], 0);
  }
};

TEST_F(LineEditorTest, EditingKeysWhenNoneIsBound) {
  // No keys are bound here, so Home, End and Ctrl-T reach the editor's own handling. The cases
  // share one fixture, and those with Ins count on a new edit starting in insert mode whatever the
  // case before left.
  const struct {
    const char* name;
    std::string start;
    Script script;
    std::string result;
  } cases[] = {
      {"type into empty", "", Script().Type("SMITH"), "SMITH"},
      {"cursor starts after the text", "SMI", Script().Type("TH"), "SMITH"},
      {"backspace", "SMITH", Script().Key(kKeyBackspace, 2), "SMI"},
      {"backspace at start does nothing", "AB", Script().Key(kKeyHome).Key(kKeyBackspace), "AB"},
      {"left then insert", "SMTH", Script().Key(kKeyLeft, 2).Type("I"), "SMITH"},
      {"right stops at the end", "AB", Script().Key(kKeyLeft).Key(kKeyRight, 3).Type("C"), "ABC"},
      {"home and delete", "XSMITH", Script().Key(kKeyHome).Key(kKeyDel), "SMITH"},
      {"end", "SMIT", Script().Key(kKeyHome).Key(kKeyEnd).Type("H"), "SMITH"},
      {"delete at end does nothing", "AB", Script().Key(kKeyDel), "AB"},
      {"ins gives overwrite", "SMITH", Script().Key(kKeyHome).Key(kKeyIns).Type("J"), "JMITH"},
      {"overwrite appends at the end", "AB", Script().Key(kKeyIns).Type("CD"), "ABCD"},
      {"ins twice is insert again", "MITH", Script().Key(kKeyHome).Key(kKeyIns, 2).Type("S"), "SMITH"},
      {"ctrl-y clears", "SMITH", Script().Key(kKeyCtrlY).Type("JONES"), "JONES"},
      {"ctrl-left by word", "JOHN SMITH", Script().Key(kKeyCtrlLeft).Type("X"), "JOHN XSMITH"},
      {"ctrl-left twice", "JOHN SMITH", Script().Key(kKeyCtrlLeft, 2).Type("X"), "XJOHN SMITH"},
      {"ctrl-right by word", "JOHN SMITH", Script().Key(kKeyHome).Key(kKeyCtrlRight).Type("X"), "JOHN XSMITH"},
      {"ctrl-right to the end", "JOHN SMITH", Script().Key(kKeyHome).Key(kKeyCtrlRight, 3).Type("X"), "JOHN SMITHX"},
      {"keys without meaning are ignored", "AB", Script().Key(kKeyF1).Key(kKeyPgUp).Key(kKeyCtrlT).Type("C"), "ABC"},
      {"code page characters are typed", "", Script().Key(0x0082).Key(0x00A4), "\x82\xa4"},
  };
  for (const auto& c : cases) {
    // The case is const, so Enter is added to a copy; without it the edit would run past the end
    // of the script.
    Script script = c.script;
    script.Key(kKeyEnter);
    const Outcome outcome = Edit(c.start, script);
    EXPECT_EQ(outcome.text, c.result) << c.name;
    EXPECT_EQ(outcome.command, kEditEnter) << c.name;
    EXPECT_FALSE(outcome.escaped) << c.name;
  }
}

// The edited text comes back even on ESC, so a caller that wants the old text must keep its own
// copy and look at the flag.
TEST_F(LineEditorTest, EscEndsWithFourAndKeepsTheEditedText) {
  const Outcome outcome = Edit("SMITH", Script().Type("X").Key(kKeyEsc));
  EXPECT_EQ(outcome.command, kEditEscape);
  EXPECT_TRUE(outcome.escaped);
  EXPECT_EQ(outcome.text, "SMITHX");
}

TEST_F(LineEditorTest, TypingNeverGoesPastMaxLenAndBeeps) {
  // The field has room for 5: T and H fill it, and X, Y and Z are refused with one beep apiece,
  // hence 3.
  const Outcome outcome = Edit("SMI", Script().Type("THXYZ").Key(kKeyEnter), 5);
  EXPECT_EQ(outcome.text, "SMITH");
  EXPECT_EQ(console.BeepCount(), 3);
  // Overwrite still works in a full field.
  EXPECT_EQ(Edit("SMITH", Script().Key(kKeyIns).Key(kKeyLeft).Type("Y").Key(kKeyEnter), 5).text, "SMITY");
}

TEST_F(LineEditorTest, MaxLen255MeansAField254Long) {
  // 300 characters are typed, so it is the field's limit and not the script's length that stops
  // the text at 254.
  const Outcome outcome = Edit("", Script().Type(std::string(300, 'a')).Key(kKeyEnter), 255);
  EXPECT_EQ(outcome.text.size(), 254u);
}

TEST_F(LineEditorTest, TextLongerThanTheFieldIsCut) {
  // Enter is the only key, so the cut is made on the text as handed in, not by an editing key.
  EXPECT_EQ(Edit("ABCDEFGH", Script().Key(kKeyEnter), 5).text, "ABCDE");
}

TEST_F(LineEditorTest, BoundKeysEndTheEditWithTheirCommand) {
  BindProgramKeys();
  const struct {
    uint16_t key;
    uint8_t command;
  } cases[] = {
      {kKeyUp, 20},        {kKeyDown, 21},  {kKeyHome, 22},  {kKeyEnd, 23},
      {kKeyCtrlEnter, 24}, {kKeyCtrlT, 25}, {kKeyCtrlP, 26}, {kKeyCtrlO, 27},
  };
  for (const auto& c : cases) {
    // No Enter follows the bound key, which has to end the edit by itself. The S typed before it
    // shows that the text comes back as edited, and Home and End no longer move the cursor once
    // bound.
    const Outcome outcome = Edit("SMITH", Script().Type("S").Key(c.key));
    EXPECT_EQ(outcome.command, c.command) << std::hex << c.key;
    EXPECT_FALSE(outcome.escaped);
    EXPECT_EQ(outcome.text, "SMITHS");
  }
  // Left and Right stay editing keys while unbound.
  EXPECT_EQ(Edit("SMTH", Script().Key(kKeyLeft, 2).Type("I").Key(kKeyEnter)).text, "SMITH");
}

TEST_F(LineEditorTest, EachEditStartsInInsertModeAndMirrorsIns) {
  // Insert is turned off first, so the edit has to turn it on itself for the check below to pass.
  toolkit.keyboard.SetInsert(false);
  console.PushKey(kKeyIns);
  console.PushKey(kKeyEnter);
  std::string text = "AB";
  bool escaped = false;
  int seen_insert = -1;
  // The hook runs before a key is read, so its first call sees the insert state the edit began
  // with, before the scripted Ins changes it. The -1 keeps later calls from overwriting that.
  toolkit.keyboard.SetKeyWaitHook([&] {
    if (seen_insert < 0) seen_insert = toolkit.keyboard.InsertOn();
    return toolkit.keyboard.WaitKey();
  });
  toolkit.line_editor.EditLine("", 1, 1, 10, 0x07, 0x07, 0x07, escaped, text);
  EXPECT_EQ(seen_insert, 1);
  EXPECT_FALSE(toolkit.keyboard.InsertOn());  // Ins turned it off
}

TEST_F(LineEditorTest, FieldShowsPromptTextAndBlanksToItsFullWidth) {
  // The # signs are a background that shows where the field ends. The 8 characters of the prompt
  // take columns 3 to 10 and the field of 10 takes 11 to 20, so columns 1, 2, 21 and 22 must keep
  // theirs.
  toolkit.screen.WriteAt(std::string(40, '#'), 3, 1, 0x07);
  console.PushKey(kKeyEnter);
  std::string text = std::string("AB") + '\x07' + "C";
  bool escaped = false;
  toolkit.line_editor.EditLine("Caller: ", 3, 3, 10, 0x74, 0x71, 0x6F, escaped, text);
  // The literal is split after \x07 because a C right behind it would be read as another hex digit
  // of the escape.
  EXPECT_EQ(Cells(3, 1, 22),
            "##Caller: AB\x07"
            "C      ##");
  EXPECT_EQ(AttrAt(3, 3), 0x74);   // prompt
  EXPECT_EQ(AttrAt(3, 11), 0x71);  // text
  EXPECT_EQ(AttrAt(3, 13), 0x6F);  // the control character
  EXPECT_EQ(AttrAt(3, 20), 0x71);  // the padding
  EXPECT_EQ(AttrAt(3, 21), 0x07);  // past the field: untouched
  // What the operator saw while editing: the cursor after the text, in the field.
  EXPECT_EQ(console.PresentedCursor().column, 15);
  EXPECT_EQ(console.PresentedCursor().row, 3);
  EXPECT_EQ(console.PresentedCursor().shape, platform::CursorShape::kLine);
}

TEST_F(LineEditorTest, CallersCursorShapeComesBack) {
  // Off differs from the line shape shown while editing, so an edit that failed to restore the
  // cursor would be seen.
  toolkit.screen.Cursor().Off();
  Edit("A", Script().Key(kKeyEnter));
  EXPECT_EQ(toolkit.screen.Cursor().State().shape, platform::CursorShape::kOff);
}

// Asks one question with scripted keys; true means yes. The script must hold an answer or Enter,
// since other keys are passed over.
struct AskKeyTest : ToolkitFixture {
  bool Ask(std::initializer_list<uint16_t> keys, char default_answer) {
    console.PushKeys(keys);
    return AskKey(toolkit.screen, toolkit.keyboard, "Do you really want to ABORT the record? ", 6, 13, 0x74,
                  default_answer);
  }
};

TEST_F(AskKeyTest, YesNoInEitherCaseAndEnterForTheDefault) {
  EXPECT_TRUE(Ask({0x1579}, 'N'));   // y
  EXPECT_TRUE(Ask({0x1559}, 'N'));   // Y
  EXPECT_FALSE(Ask({0x316E}, 'Y'));  // n
  EXPECT_FALSE(Ask({kKeyEnter}, 'N'));
  EXPECT_TRUE(Ask({kKeyEnter}, 'Y'));
  // F1, a and ESC are passed over and the N answers. ESC counts neither as no nor as the default,
  // which is Y here.
  EXPECT_FALSE(Ask({kKeyF1, 0x1E61, kKeyEsc, 0x314E}, 'Y'));  // other keys wait for an answer
  // The row still shows the last question asked: 40 characters of prompt and 5 for the default in
  // brackets. It shows Y although the answer was N, so the brackets hold the default and not the
  // reply.
  EXPECT_EQ(Cells(6, 13, 45), "Do you really want to ABORT the record?  [Y] ");
  EXPECT_EQ(AttrAt(6, 13), 0x74);
}

}  // namespace
