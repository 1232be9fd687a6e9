#pragma once
// The state of one field being edited by EditLine, and what each editing key does
// to it. Rendering and the keys that end the edit belong to the line editor.
#include <cstdint>
#include <string>

enum class EditResult {
  kChanged,  // the key did its work
  kIgnored,  // the key means nothing here
  kRefused,  // the key cannot be done (the field is full): ring the bell
};

class LineEditModel {
 public:
  // The text is cut to max_len; the cursor goes after it.
  LineEditModel(std::string text, int max_len, bool insert);

  EditResult HandleKey(uint16_t key);

  const std::string& Text() const { return text_; }
  int Cursor() const { return cursor_; }
  bool Insert() const { return insert_; }
  int MaxLen() const { return max_len_; }

 private:
  EditResult Type(uint8_t ch);
  EditResult Left();
  EditResult Right();
  EditResult Home();
  EditResult End();
  EditResult WordLeft();
  EditResult WordRight();
  EditResult Backspace();
  EditResult Delete();
  EditResult Clear();
  EditResult ToggleInsert();

  struct KeyHandler {
    uint16_t key;
    EditResult (LineEditModel::*handle)();
  };
  static const KeyHandler kKeyHandlers[];

  std::string text_;
  int max_len_;
  int cursor_;
  bool insert_;
};
