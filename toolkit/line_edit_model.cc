/*
 * Holds the text, cursor and insert flag of one field and changes them key by key. HandleKey tries
 * the table of whole key words first, then a few control characters, and types whatever printable
 * character is left. The handlers keep 0 <= cursor <= text length <= max_len and index the text on
 * the strength of it. The result tells the caller whether the key worked, meant nothing or was
 * refused.
 */
#include "toolkit/line_edit_model.h"

#include <algorithm>

#include "toolkit/key_codes.h"

namespace {

// Control characters count as blanks too. The cast keeps characters from 128 up from turning
// negative where char is signed, which would make them blanks.
bool IsBlank(char c) { return static_cast<uint8_t>(c) <= ' '; }

}  // namespace

const LineEditModel::KeyHandler LineEditModel::kKeyHandlers[] = {
    {kKeyLeft, &LineEditModel::Left},           {kKeyRight, &LineEditModel::Right},
    {kKeyHome, &LineEditModel::Home},           {kKeyEnd, &LineEditModel::End},
    {kKeyCtrlLeft, &LineEditModel::WordLeft},   {kKeyCtrlRight, &LineEditModel::WordRight},
    {kKeyBackspace, &LineEditModel::Backspace}, {kKeyDel, &LineEditModel::Delete},
    {kKeyCtrlY, &LineEditModel::Clear},         {kKeyIns, &LineEditModel::ToggleInsert},
};

LineEditModel::LineEditModel(std::string text, int max_len, bool insert)
    : text_(std::move(text)), max_len_(std::max(max_len, 0)), insert_(insert) {
  // A negative max_len has become 0 by now, so the size is never negative. With max_len 5,
  // "abcdefg" becomes "abcde" and the cursor starts at 5.
  if (static_cast<int>(text_.size()) > max_len_) text_.resize(static_cast<size_t>(max_len_));
  cursor_ = static_cast<int>(text_.size());
}

EditResult LineEditModel::HandleKey(uint16_t key) {
  for (const KeyHandler& handler : kKeyHandlers) {
    if (handler.key == key) return (this->*handler.handle)();
  }
  if (KeyChar(key) == 8) return Backspace();  // Ctrl-H as well as the Backspace key
  if (KeyChar(key) == 25) return Clear();     // Ctrl-Y, whatever scan code came with it
  // Extended keys carry character 0, so those not in the table fall through to kIgnored, as do the
  // remaining control characters.
  if (KeyChar(key) >= ' ') return Type(KeyChar(key));
  return EditResult::kIgnored;
}

EditResult LineEditModel::Type(uint8_t ch) {
  // Overwriting at the end of the text has nothing to replace, so it inserts and meets the length
  // limit. In a full "abc" with max_len 3, typing x at cursor 1 gives "axc", but at cursor 3 it is
  // refused.
  const bool replaces = !insert_ && cursor_ < static_cast<int>(text_.size());
  if (replaces) {
    text_[static_cast<size_t>(cursor_)] = static_cast<char>(ch);
  } else {
    if (static_cast<int>(text_.size()) >= max_len_) return EditResult::kRefused;
    text_.insert(text_.begin() + cursor_, static_cast<char>(ch));
  }
  ++cursor_;
  return EditResult::kChanged;
}

EditResult LineEditModel::Left() {
  if (cursor_ == 0) return EditResult::kIgnored;
  --cursor_;
  return EditResult::kChanged;
}

EditResult LineEditModel::Right() {
  if (cursor_ >= static_cast<int>(text_.size())) return EditResult::kIgnored;
  ++cursor_;
  return EditResult::kChanged;
}

EditResult LineEditModel::Home() {
  cursor_ = 0;
  return EditResult::kChanged;
}

EditResult LineEditModel::End() {
  cursor_ = static_cast<int>(text_.size());
  return EditResult::kChanged;
}

// To the start of the word before the cursor.
EditResult LineEditModel::WordLeft() {
  while (cursor_ > 0 && IsBlank(text_[static_cast<size_t>(cursor_ - 1)])) --cursor_;
  while (cursor_ > 0 && !IsBlank(text_[static_cast<size_t>(cursor_ - 1)])) --cursor_;
  // From the end of "ab cd " the first loop steps back over the blank to 5 and the second over the
  // word to 3.
  return EditResult::kChanged;
}

// To the start of the next word, or the end of the text.
EditResult LineEditModel::WordRight() {
  // In "ab  cd" from 0, the first loop leaves the word at 2 and the second skips the blanks to 4.
  const int length = static_cast<int>(text_.size());
  while (cursor_ < length && !IsBlank(text_[static_cast<size_t>(cursor_)])) ++cursor_;
  while (cursor_ < length && IsBlank(text_[static_cast<size_t>(cursor_)])) ++cursor_;
  return EditResult::kChanged;
}

EditResult LineEditModel::Backspace() {
  if (cursor_ == 0) return EditResult::kIgnored;
  // The cursor steps back before the erase, so it names the character that goes and stays in front
  // of the text that followed it.
  text_.erase(static_cast<size_t>(--cursor_), 1);
  return EditResult::kChanged;
}

EditResult LineEditModel::Delete() {
  if (cursor_ >= static_cast<int>(text_.size())) return EditResult::kIgnored;
  text_.erase(static_cast<size_t>(cursor_), 1);
  return EditResult::kChanged;
}

EditResult LineEditModel::Clear() {
  text_.clear();
  cursor_ = 0;
  return EditResult::kChanged;
}

EditResult LineEditModel::ToggleInsert() {
  insert_ = !insert_;
  return EditResult::kChanged;
}
