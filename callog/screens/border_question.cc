/*
 * Covers part of one screen row with plain border line, asks the question on it and returns the
 * answer; `covered` lives until the key has been read.
 */
#include "callog/screens/border_question.h"

#include <string>

#include "callog/screen_texts.h"
#include "toolkit/covered_area.h"
#include "toolkit/line_editor.h"

namespace {
constexpr int kBorderEnd = 65;  // the last column a question may reach
constexpr char kBorderLine = '\xCD';
}  // namespace

bool AskOverMemoBorder(Toolkit& tk, const ColourScheme& scheme, std::string_view question) {
  const CoveredArea covered(tk.screen, kQuestionColumn, kQuestionRow, kBorderEnd, kQuestionRow);
  // Both end columns count: 65 - 15 + 1 = 51 characters.
  tk.screen.WriteAt(std::string(kBorderEnd - kQuestionColumn + 1, kBorderLine), kQuestionRow, kQuestionColumn,
                    scheme.normal_attr);
  return AskKey(tk.screen, tk.keyboard, question, kQuestionRow, kQuestionColumn, scheme.high_attr, 'N');
}
