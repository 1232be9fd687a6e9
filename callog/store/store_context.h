#pragma once
// What the record store and the shared screen routines need of a program's state:
// the part of dorven's ProgramState that d3pack has too.
#include <array>
#include <cstdint>
#include <string>

#include "toolkit/toolkit.h"

constexpr int kMemoBufferSize = 4096;
using MemoBuffer = std::array<uint8_t, kMemoBufferSize>;

struct ColourScheme {
  uint8_t NormalAttr = 0x07;
  uint8_t HighAttr = 0x0F;
  uint8_t BoxAttr = 0x70;
};
// 3 (colour text): blue, red on light grey and white on brown; anything else monochrome.
ColourScheme ColourSchemeFor(int video_mode);

struct StoreContext {
  explicit StoreContext(Toolkit& toolkit) : tk(toolkit) {}
  Toolkit& tk;
  ColourScheme Scheme;   // the colour scheme's values, chosen once
  uint8_t NormalAttr = 0x07;
  uint8_t HighAttr = 0x0F;
  uint8_t BoxAttr = 0x70;  // find, browse and the save prompt set 0x76 for a moment
  bool NetworkMode = false;
  bool StoreBusy = false;  // a record-store operation runs: the clock is not redrawn
  int32_t CurrentRecNo = 0;
  std::string DbfPath = "D3.DBF";
  std::string DbtPath = "D3.DBT";
  MemoBuffer MemoText{};  // the memo of the call on screen
  // Set the three attributes from the scheme.
  void ApplyScheme(const ColourScheme& scheme);
};
