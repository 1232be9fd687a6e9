#pragma once
// Browse: the stored calls one at a time on the record form, stepped through with the
// keypad. A record that is deleted or cannot be read is never shown: a move that lands
// on one goes on in its direction of travel (Home and PgDn forward, End and PgUp
// backward, the start of a browse forward) to the nearest record that can be shown, and
// the other way when none lies that way; Up and Down that find only such records stay
// on the record shown and sound the bump. Every key does a bounded amount of work.
#include <cstdint>
#include <memory>
#include <optional>

#include "callog/screens/call_list_screen.h"
#include "callog/screens/found_call.h"
#include "callog/screens/screen_parts.h"

struct BrowseResult {
  std::optional<FoundCall> chosen;  // ENTER on the call shown, outside ESCAPE mode
  int32_t last_rec_no = 0;          // the record shown last
};

class BrowseScreen {
 public:
  explicit BrowseScreen(ScreenParts parts) : p_(parts), list_(parts) {}

  // `parked`: an entry waits for T, so the call shown cannot be taken into entry.
  BrowseResult Run(bool parked);

  // The record a browse shows first: 1 in the first browse of a run, then the one
  // shown when browse was last left.
  int32_t ResumePosition() const { return from_first_ ? 1 : resume_position_; }

 private:
  // false when no record of the table can be shown any more.
  bool Loop(bool parked, BrowseResult& result);
  bool MoveByScanCode(uint8_t scan);
  bool StepBy(int direction);
  bool LandOn(int32_t target, int direction);
  bool ShowNearestShowable(int32_t from, int direction);
  bool ShowRecord(int32_t rec_no);

  ScreenParts p_;
  CallListScreen list_;  // L: the calls as a list
  // For the whole run of the program.
  int32_t resume_position_ = 1;
  bool from_first_ = true;
  // For one browse.
  int32_t position_ = 1;
  int32_t shown_ = 0;        // the record on the form; 0 before the first is drawn
  int last_direction_ = +1;  // of the last move
  std::optional<FoundCall> on_form_;
  std::unique_ptr<MemoBuffer> memo_ = std::make_unique<MemoBuffer>();  // its memo, for Ctrl-P
};
