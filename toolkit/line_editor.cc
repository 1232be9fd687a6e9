/*
 * Edits one field on the screen and asks yes-or-no questions. EditLine keeps the field in a
 * LineEditModel and gives RunEditLoop two callbacks: one copies the text out and draws it, the
 * other names the keys that end the edit. AskKey has a small loop of its own that takes keys
 * through Keyboard::NextKey, so an installed key-wait hook serves it too.
 */
#include "toolkit/line_editor.h"

#include "toolkit/edit_loop.h"
#include "toolkit/key_codes.h"
#include "toolkit/line_edit_model.h"
#include "toolkit/strings.h"

namespace {

constexpr int kLongestField = 254;  // maxLen 255 is taken as 254
constexpr EditorCommands kProgramCommands{EditorCommands::Table::kEdit, 20, 29};

// The field shows its whole width: the text, then blanks up to max_len, so what
// was there before never shows through. Control characters stand out in their
// own attribute.
void RenderField(Screen& screen, const LineEditModel& model, int row, int column, uint8_t text_attr,
                 uint8_t control_attr) {
  const std::string& text = model.Text();
  for (int i = 0; i < model.MaxLen(); ++i) {
    const bool in_text = i < static_cast<int>(text.size());
    const char ch = in_text ? text[static_cast<size_t>(i)] : ' ';
    // The cast keeps characters from 128 up out of the control attribute where char is signed.
    const uint8_t attr = in_text && static_cast<uint8_t>(ch) < ' ' ? control_attr : text_attr;
    screen.WriteAt(std::string_view(&ch, 1), row, column + i, attr);
  }
  // MoveTo takes the column first, while WriteAt takes the row first.
  screen.Cursor().MoveTo(column + model.Cursor(), row);
  ShowInsertCursor(screen, model.Insert());
}

}  // namespace

LineEditor::LineEditor(Screen& screen, Keyboard& keyboard, const KeyBindings& bindings)
    : screen_(screen), keyboard_(keyboard), bindings_(bindings) {}

uint8_t LineEditor::EditLine(std::string_view prompt, int row, int column, int max_len, uint8_t prompt_attr,
                             uint8_t text_attr, uint8_t control_attr, bool& escaped, std::string& text) {
  if (max_len > kLongestField) max_len = kLongestField;
  // Read before anything is drawn, because RenderField sets the cursor to the insert or overwrite
  // shape.
  const platform::CursorShape caller_shape = screen_.Cursor().State().shape;
  keyboard_.SetInsert(true);
  // The model edits its own copy, so the draw callback can write to the caller's text during the
  // run. Its insert flag starts equal to the keyboard's, set just above.
  LineEditModel model(text, max_len, true);
  screen_.WriteAt(prompt, row, column, prompt_attr);
  // With column 10 and the prompt "Name: ", the field starts at column 16.
  const int field_column = column + static_cast<int>(prompt.size());

  // Cleared before the loop, so it ends up true only when the ESC branch below sets it.
  escaped = false;
  const uint8_t command = RunEditLoop(
      screen_, keyboard_, bindings_, kProgramCommands, model, caller_shape,
      [&] {
        // The caller's text follows each key: a program ended at a key wait keeps it.
        text = model.Text();
        RenderField(screen_, model, row, field_column, text_attr, control_attr);
      },
      [&](uint16_t key) -> uint8_t {
        // The character is tested as well as the key word, so Enter and ESC count whatever scan
        // code comes with them.
        if (key == kKeyEnter || KeyChar(key) == 13) return kEditEnter;
        if (key == kKeyEsc || KeyChar(key) == 27) {
          escaped = true;
          return kEditEscape;
        }
        return 0;
      });
  text = model.Text();
  edit_command = command;
  return command;
}

bool AskKey(Screen& screen, Keyboard& keyboard, std::string_view prompt, int row, int column, uint8_t attr,
            char default_answer) {
  std::string question(prompt);
  question += " [";
  question += default_answer;
  question += "] ";
  screen.WriteAt(question, row, column, attr);
  const platform::CursorShape caller_shape = screen.Cursor().State().shape;
  // The cursor waits right after the question: "Quit" with default N becomes "Quit [N] ", 9
  // characters, so it stands at column + 9.
  screen.Cursor().MoveTo(column + static_cast<int>(question.size()), row);
  screen.Cursor().Line();
  bool yes = false;
  for (;;) {
    const uint16_t key = keyboard.NextKey();
    // Keys other than Y, N and Enter, ESC included, just go round the loop again.
    const uint8_t answer = UpCaseChar(KeyChar(key));
    if (answer == 'Y' || answer == 'N') {
      yes = answer == 'Y';
      break;
    }
    if (KeyChar(key) == 13) {
      // A default other than Y or y makes Enter answer no.
      yes = UpCaseChar(static_cast<uint8_t>(default_answer)) == 'Y';
      break;
    }
  }
  SetCursorShape(screen, caller_shape);
  return yes;
}
