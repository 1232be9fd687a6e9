#pragma once
// The three attributes all program text is written in, chosen once from the video mode.
#include <cstdint>

struct ColourScheme {
  uint8_t normal_attr = 0x07;
  uint8_t high_attr = 0x0F;
  uint8_t box_attr = 0x70;  // frame title, the opening note, the error box
};

// 3 (80-column colour text): blue, red on light grey and white on brown; any other
// mode, 43- and 50-row colour text among them (3 + 256), monochrome.
ColourScheme ColourSchemeFor(int video_mode);

// Find's and browse's titles and the save prompt are written in this instead of BoxAttr.
constexpr uint8_t kTitleBoxAttr = 0x76;
