/*
 * Runs a full-window edit of a text kept in the caller's byte buffer. SetupMemo stores the
 * settings and a view of the buffer, which must stay alive through RunMemo. RunMemo loads the text
 * into a MemoModel, lets RunEditLoop feed it keys and draw it through Render, and writes the text
 * back once the loop ends. Until then the buffer keeps the old text, and LiveText reads the new
 * one from the model through live_.
 */
#include "toolkit/memo_editor.h"

#include <algorithm>

#include "toolkit/edit_loop.h"
#include "toolkit/key_codes.h"
#include "toolkit/memo_model.h"

namespace {

constexpr uint8_t kEndOfText = 26;
constexpr EditorCommands kMemoCommands{EditorCommands::Table::kMemo, 35, 54};

struct Window {
  int x1, y1, x2, y2;
  // Both edges belong to the window, hence the + 1: columns 3 to 78 make 76.
  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
};

Window ClipWindow(const MemoSettings& s) {
  Window w{std::clamp(s.x1, 1, platform::kScreenColumns), std::clamp(s.y1, 1, platform::kScreenRows),
           std::clamp(s.x2, 1, platform::kScreenColumns), std::clamp(s.y2, 1, platform::kScreenRows)};
  // A far edge before the near one is pulled up to it, so the window has at least one column and
  // one row. For example, x1 50 with x2 20 becomes 50 to 50.
  w.x2 = std::max(w.x2, w.x1);
  w.y2 = std::max(w.y2, w.y1);
  return w;
}

// The window's rows from the model's top row; rows past the text are blank.
void Render(Screen& screen, const MemoModel& model, const Window& window, const MemoSettings& settings) {
  const std::vector<MemoDisplayRow> rows = model.DisplayRows();
  const std::vector<std::string>& lines = model.Lines();
  for (int r = 0; r < window.Height(); ++r) {
    const size_t index = static_cast<size_t>(model.TopRow() + r);
    for (int c = 0; c < window.Width(); ++c) {
      // Every cell of the window is written on each draw, starting as a blank, so nothing stays
      // behind from a longer row or an earlier scroll position.
      platform::Cell cell{' ', settings.text_attr};
      if (index < rows.size() && c < rows[index].length) {
        const MemoDisplayRow& row = rows[index];
        // A display row is a slice of a stored line, so the window column counts from row.start.
        cell.ch = static_cast<uint8_t>(lines[static_cast<size_t>(row.line)][static_cast<size_t>(row.start + c)]);
        if (cell.ch < ' ') cell.attr = settings.control_attr;
      }
      screen.Memory().Put(window.y1 + r, window.x1 + c, cell);
    }
  }
  // CursorRow counts from the top of the text, so the scroll is taken off to get a row of the
  // window.
  screen.Cursor().MoveTo(window.x1 + model.CursorColumnInRow(), window.y1 + model.CursorRow() - model.TopRow());
  ShowInsertCursor(screen, model.Insert());
}

}  // namespace

MemoEditor::MemoEditor(Screen& screen, Keyboard& keyboard, const KeyBindings& bindings)
    : screen_(screen), keyboard_(keyboard), bindings_(bindings) {}

void MemoEditor::SetupMemo(const MemoSettings& settings, std::span<uint8_t> buffer) {
  settings_ = settings;
  buffer_ = buffer;
}

uint8_t MemoEditor::RunMemo() {
  // The smaller of the real buffer and the configured size counts, and a negative setting counts
  // as 0, so the search below stays inside the buffer.
  const size_t size = std::min(buffer_.size(), static_cast<size_t>(std::max(settings_.buffer_size, 0)));
  // The text runs to the first byte 26; a buffer without one holds no memo yet.
  const auto end = std::find(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(size), kEndOfText);
  const bool has_text = end != buffer_.begin() + static_cast<std::ptrdiff_t>(size);
  const std::string text = has_text ? std::string(buffer_.begin(), end) : std::string();

  const Window window = ClipWindow(settings_);
  MemoLayout layout;
  layout.width = window.Width();
  layout.height = window.Height();
  // A margin of 0 also turns wrapping off in MemoEdits::TypeOne.
  layout.margin = settings_.word_wrap ? settings_.line_length : 0;
  layout.tab_size = settings_.tab_size;
  layout.auto_indent = settings_.auto_indent;
  layout.word_wrap = settings_.word_wrap;
  // A size of 4096 allows 4094 bytes of text. Sizes of 2 or less give a limit of 0 or below.
  layout.max_bytes = static_cast<int>(size) - 2;  // room for the end byte, and one to spare
  layout.max_lines = settings_.line_limit;
  layout.read_only = settings_.read_only;
  MemoModel model(text, layout, settings_.insert);
  // Clears live_ on every way out of RunMemo, an exception included. It is declared after the
  // model and so destroyed before it, which means live_ never points to a dead model.
  struct LiveScope {
    const MemoModel*& live;
    ~LiveScope() { live = nullptr; }
  } live{live_};
  live_ = &model;

  const platform::CursorShape caller_shape = screen_.Cursor().State().shape;
  keyboard_.SetInsert(model.Insert());
  const uint8_t command = RunEditLoop(
      screen_, keyboard_, bindings_, kMemoCommands, model, caller_shape,
      [&] { Render(screen_, model, window, settings_); },
      [](uint16_t key) -> uint8_t { return key == kKeyEsc || KeyChar(key) == 27 ? kMemoEscape : 0; });

  // The text, then its end byte; the edits kept it short enough for both.
  const std::string result = model.Text();
  // A size of 0 has no room even for the end byte, and size - 1 would wrap round.
  if (size > 0) {
    // A loaded text may be over the edit limit and still fit: 4095 bytes in a buffer of 4096 are
    // all kept, with the end byte at index 4095. Bytes after the end byte are left as they were.
    const size_t kept = std::min(result.size(), size - 1);
    std::copy(result.begin(), result.begin() + static_cast<std::ptrdiff_t>(kept), buffer_.begin());
    buffer_[kept] = kEndOfText;
  }
  return command;
}

std::optional<std::string> MemoEditor::LiveText() const {
  // No value means that no run is under way, which differs from an empty memo, given as an empty
  // string.
  if (live_ == nullptr) return std::nullopt;
  return live_->Text();
}
