/*
 * Sizes a help box to its page, centres it and shows it until one key is taken. KeyHelpBoxAreaFor
 * works out the rectangle from the same widths and line limit that ShowKeyHelp then draws by, so
 * the two must change together. ShowKeyHelp notes the cursor before it covers any cells, and puts
 * the cells back before the cursor.
 */
#include "screen/key_help_box.h"

#include <algorithm>
#include <string>

#include "platform/key_words.h"
#include "toolkit/covered_area.h"

namespace {

// The box stays between the time line (row 2) and the message row (23), inside the frame.
constexpr int kTopRow = 3;
constexpr int kBottomRow = 22;
constexpr int kMostLines = kBottomRow - kTopRow - 1 - 2;  // less the borders and the closing line
constexpr int kMostInnerWidth = 74;                       // columns 4 to 77: the frame's sides stay
constexpr int kScreenColumns = 80;
constexpr std::string_view kKeySpace = "  ";
constexpr std::string_view kClosing = "any key closes this help";

size_t KeyWidth(const KeyHelpPage& page) {
  size_t width = 0;
  for (const KeyHelpLine& line : page.lines) width = std::max(width, line.key.size());
  return width;
}

int InnerWidth(const KeyHelpPage& page) {
  // The 2 are the blanks ShowKeyHelp puts round the title.
  size_t width = std::max(kClosing.size(), page.title.size() + 2);
  const size_t key_width = KeyWidth(page);
  for (const KeyHelpLine& line : page.lines) width = std::max(width, key_width + kKeySpace.size() + line.what.size());
  return std::min(static_cast<int>(width) + 2, kMostInnerWidth);  // a blank either side
}

int LinesShown(const KeyHelpPage& page) { return std::min(static_cast<int>(page.lines.size()), kMostLines); }

}  // namespace

KeyHelpBoxArea KeyHelpBoxAreaFor(const KeyHelpPage& page) {
  const int width = InnerWidth(page) + 2;
  const int height = LinesShown(page) + 1 + 2;
  // The widest box, 76 columns, stands in columns 3 to 78; an odd spare column is left on the
  // right.
  const int x1 = (kScreenColumns - width) / 2 + 1;
  // A full page of 16 lines makes 19 rows, 3 to 21, with the spare row below.
  const int y1 = kTopRow + (kBottomRow - kTopRow + 1 - height) / 2;
  return KeyHelpBoxArea{x1, y1, x1 + width - 1, y1 + height - 1};
}

bool IsKeyHelpKey(uint16_t key, const KeyHelpPage& page) {
  return key == platform::kKeyF1 || (page.question_mark && platform::KeyChar(key) == '?');
}

void ShowKeyHelp(Screen& screen, const ColourScheme& scheme, const KeyHelpPage& page,
                 const std::function<uint16_t()>& wait_key) {
  const KeyHelpBoxArea area = KeyHelpBoxAreaFor(page);
  const platform::Cursor cursor = screen.Cursor().State();
  {
    // Lives to the end of the inner block, so the covered cells stay saved while the key is
    // awaited.
    const CoveredArea covered(screen, area.x1, area.y1, area.x2, area.y2);
    const int inner = area.x2 - area.x1 - 1;
    const std::string blank(static_cast<size_t>(inner), ' ');
    for (int row = area.y1 + 1; row < area.y2; ++row) screen.WriteAt(blank, row, area.x1 + 1, scheme.normal_attr);
    screen.DrawFrame(area.x1, area.y1, area.x2, area.y2, scheme.normal_attr, scheme.box_attr,
                     " " + std::string(page.title) + " ");
    const size_t key_width = KeyWidth(page);
    const auto text_width = static_cast<size_t>(inner - 2);
    int row = area.y1 + 1;
    for (const KeyHelpLine& line : page.lines.first(static_cast<size_t>(LinesShown(page)))) {
      std::string key(line.key);
      key.resize(key_width, ' ');
      key += kKeySpace;
      // With 72 columns for text and a key part of 20, the description is cut to 52. The min turns
      // a key part of 80 into 0 left over, where the unsigned subtraction would wrap to a huge
      // length.
      const std::string what(line.what.substr(0, text_width - std::min(text_width, key.size())));
      screen.WriteAt(key.substr(0, text_width), row, area.x1 + 2, scheme.high_attr);
      screen.WriteAt(what, row, area.x1 + 2 + static_cast<int>(key.size()), scheme.normal_attr);
      ++row;
    }
    const std::string_view closing = kClosing.substr(0, text_width);
    // Right-aligned with one blank before the border: 24 characters in a box ending at column 78
    // take columns 53 to 76.
    screen.WriteAt(closing, area.y2 - 1, area.x2 - 1 - static_cast<int>(closing.size()), scheme.normal_attr);
    screen.Cursor().Off();
    (void)wait_key();
  }
  screen.Cursor().SetState(cursor);
}
