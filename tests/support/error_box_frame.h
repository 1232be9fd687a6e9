#pragma once
// The error box gives its cells back once its pause is over, so a test reads the box
// from the frame that was on the screen while it paused.
#include <string>
#include <string_view>

#include "platform/screen_memory.h"

namespace test_support {

inline constexpr std::string_view kErrorBoxTitle = " ERROR WITH DBF FILES ";

// The last of `frames` showing the error box's title on row 13 from column 21, or a
// blank frame when none did.
template <typename Frames>
platform::ScreenMemory LastErrorBoxFrame(const Frames& frames) {
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
    if (frame->RowText(13).substr(20, kErrorBoxTitle.size()) == kErrorBoxTitle) return *frame;
  }
  return platform::ScreenMemory{};
}

}  // namespace test_support
