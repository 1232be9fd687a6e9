/*
 * Splits a memo buffer into lines with one forward-moving cursor; the buffer is referenced, so it
 * must outlive the reader.
 */
#include "callog/form/memo_lines.h"

namespace {
constexpr size_t kMemoLineLength = 76;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kEndOfText = 26;
}  // namespace

std::string MemoLines::Next() {
  std::string line;
  while (!ended_) {
    if (cursor_ < 0 || cursor_ >= kMemoBufferSize) {
      ended_ = true;
      break;
    }
    const uint8_t byte = memo_[cursor_];
    if (byte == kCarriageReturn) {
      cursor_ += 2;
      break;
    }
    if (byte == 0 || byte == kEndOfText) {
      ended_ = true;
      break;
    }
    if (line.size() < kMemoLineLength) line.push_back(static_cast<char>(byte));
    ++cursor_;
  }
  return line;
}

bool MemoLines::TextFollows() {
  // Next() stands first so it runs even after text is found; skipped, the loop would never end.
  bool text = false;
  while (!ended_) text = !Next().empty() || text;
  return text;
}
