#pragma once
// Find: the operator picks one of five fields and types a piece of text; the table is
// walked from the newest record down and every record whose field holds the text is
// shown, to be printed, written to a text file, passed over or taken into entry.
#include <cstdint>
#include <optional>
#include <string>

#include "callog/screens/found_call.h"
#include "callog/screens/screen_parts.h"

struct FindResult {
  std::optional<FoundCall> chosen;  // ENTER at a hit, outside ESCAPE mode
  // Where the scan stood when it ended (0: every record examined); none when no scan ran.
  std::optional<int32_t> last_rec_no;
};

class FindScreen {
 public:
  explicit FindScreen(ScreenParts parts) : p_(parts) {}

  // `parked`: an entry waits for T, so a hit cannot be taken into entry.
  FindResult Run(bool parked);

 private:
  enum class HitEnd { kNext, kStop, kChosen };
  struct Scan {
    std::string text;  // the search text, upper-cased
    CallFieldIndex field = kCallerField;
    int32_t rec_no = 0;
    LoadedCall loaded;             // the record under test, its room kept from record to record
    std::optional<FoundCall> hit;  // the hit ENTER took
  };

  // The text for choice `choice` and the scan; false when no scan ran.
  FindResult FindByField(size_t choice, bool parked);
  // The records from the newest down; true when it stopped at a hit (ESC or ENTER).
  bool ScanForHits(Scan& scan);
  // One record: loaded, matched, and at a hit shown and answered.
  HitEnd MatchRecord(Scan& scan);
  HitEnd AnswerHit(const FoundCall& hit);

  ScreenParts p_;
  std::string match_value_;  // the upper-cased value of the record under test, kept for its room
};
