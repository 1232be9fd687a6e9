// The key loop both editors share, seen through each: a two-key binding ends the
// editor with its command when the command is the editor's own, and a pair that
// means nothing to the editor takes both keys away without editing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/key_codes.h"
#include "toolkit/line_editor.h"
#include "toolkit/memo_editor.h"
#include "toolkit_fixture.h"

namespace {

using toolkit_test::Script;
using toolkit_test::ToolkitFixture;

constexpr uint8_t kEnd = 26;

enum class Editor { kLine, kMemo };

struct PairCase {
  const char* name;
  Editor editor;
  uint8_t pair_command;  // bound to Q, B in the editor's table
  char second;           // typed after Q
  uint8_t command;       // how the editor ends
  std::string text;      // what it leaves of "AB" after the pair, then "x" typed
};

struct EditLoopTest : ToolkitFixture {
  uint16_t Char(char c) const { return platform::KeyWordForCharacter(static_cast<uint8_t>(c)); }

  // Q and the second key; unless they end the editor, "x" and then Enter (line) or
  // ESC (memo). No key is left over for the next case. The pair starts with a
  // printable key so that either key wrongly handed on shows in the text.
  void Run(const PairCase& c, uint8_t& command, std::string& text) {
    const uint16_t q = Char('Q');
    const uint16_t b = Char('B');
    Script script = Script().Key(q).Key(Char(c.second));
    const bool pair_ends = c.command == c.pair_command;
    if (!pair_ends) script.Type("x").Key(c.editor == Editor::kLine ? kKeyEnter : kKeyEsc);
    for (uint16_t key : script.keys) console.PushKey(key);
    if (c.editor == Editor::kLine) {
      toolkit.bindings.BindEditKey(c.pair_command, 2, q, b);
      bool escaped = false;
      text = "AB";
      command = toolkit.line_editor.EditLine("", 1, 1, 20, 0x07, 0x07, 0x70, escaped, text);
      return;
    }
    toolkit.bindings.BindMemoKey(c.pair_command, 2, q, b);
    std::vector<uint8_t> buffer(64, ' ');
    buffer[0] = 'A';
    buffer[1] = 'B';
    buffer[2] = kEnd;
    toolkit.memo_editor.SetupMemo(MemoSettings{}, buffer);
    command = toolkit.memo_editor.RunMemo();
    text.assign(buffer.begin(), std::find(buffer.begin(), buffer.end(), kEnd));
  }
};

TEST_F(EditLoopTest, KeyPairsEndTheEditorOrGoAway) {
  const PairCase cases[] = {
      {"line pair bound to a program command", Editor::kLine, 25, 'B', 25, "AB"},
      {"line pair of an unbound second key", Editor::kLine, 25, 'C', kEditEnter, "ABx"},
      {"line pair bound outside 20..29", Editor::kLine, 40, 'B', kEditEnter, "ABx"},
      {"memo pair bound to a memo command", Editor::kMemo, 40, 'B', 40, "AB"},
      {"memo pair of an unbound second key", Editor::kMemo, 40, 'C', kMemoEscape, "xAB"},
      {"memo pair bound outside 35..54", Editor::kMemo, 25, 'B', kMemoEscape, "xAB"},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    toolkit.bindings = KeyBindings();
    uint8_t command = 0;
    std::string text;
    Run(c, command, text);
    EXPECT_EQ(command, c.command);
    EXPECT_EQ(text, c.text);
    EXPECT_FALSE(console.ScriptExhausted()) << "the editor wanted more keys than the script has";
  }
}

}  // namespace
