#include "screen/colour_scheme.h"

namespace {
constexpr int kColourTextMode = 3;                       // 80-column colour text, 25 rows
constexpr ColourScheme kColourScheme{0x71, 0x74, 0x6F};  // blue, red on light grey; white on brown
constexpr ColourScheme kMonochromeScheme{0x07, 0x0F, 0x70};
}  // namespace

ColourScheme ColourSchemeFor(int video_mode) {
  return video_mode == kColourTextMode ? kColourScheme : kMonochromeScheme;
}
