#pragma once
// Find: the operator picks one of ten fields (the memo among them) and types a piece of
// text; the table is walked from the newest record down and every record whose field
// holds the text is shown, to be printed, written to a text file, passed over or taken
// into entry.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>
#include <string>

#include "callog/screens/find_screen_match.h"
#include "callog/screens/found_call.h"
#include "callog/screens/screen_parts.h"
#include "calls/memo_buffer.h"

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
  struct Counters {
    int32_t total = 0;
    int32_t read = 0;
  };
  struct Scan {
    explicit Scan(std::string_view typed, CallFieldIndex chosen) : match(typed), field(chosen) {}
    FindTextMatch match;
    CallFieldIndex field;
    int32_t rec_no = 0;                // the record under test; the scan goes down from the newest
    int32_t expected_from = 0;         // the oldest record asked to be read ahead
    bool reading_ahead = false;        // a run came from the disk: the records ahead are asked for
    LoadedRun run;                     // the records read with it, its room kept from run to run
    LoadedCall loaded;                 // a record loaded alone, or a hit taken from the run
    std::optional<Counters> counters;  // of the last live record, not yet on the screen
    std::optional<FoundCall> hit;      // the hit ENTER took
    int64_t hits = 0;                  // the records that matched, shown one by one
    std::unique_ptr<MemoBuffer> memo;  // a memo find's text read by itself
    std::vector<uint8_t> memos;        // the memos of the run, read together
    int64_t memos_first_block = 0;     // the block `memos` starts at
    std::vector<int64_t> memo_blocks;  // each run record's memo block; 0: none to take from `memos`
    bool memo_failed = false;          // a memo could not be read: said once a scan
  };

  // The text for choice `choice` and the scan; false when no scan ran.
  FindResult FindByField(size_t choice, bool parked);
  // The records from the newest down; true when it stopped at a hit (ESC or ENTER).
  bool ScanForHits(Scan& scan);
  // One run of records read together, from scan.rec_no down, matched in place.
  HitEnd ScanRun(Scan& scan);
  // Asks for the records below `last`, as far as the read-ahead window reaches, to be
  // read from the disk ahead: those not asked for yet.
  void ExpectOlderRecords(Scan& scan, int32_t last);
  // Records from scan.rec_no down to `last`, each loaded alone with its counters and
  // its error box, as a run that cannot be read or matched in place is examined.
  HitEnd MatchRecords(Scan& scan, int32_t last);
  // The chosen field's `value` holds the text; for a memo, `value` is its reference and
  // the memo's text is read and searched.
  bool Matches(Scan& scan, std::span<const uint8_t> value);
  // A memo find's memos of the records in scan.run, read in one piece into scan.memos
  // where they lie close together (else scan.memos stays empty), and the block each
  // record names.
  void LoadRunMemos(Scan& scan);
  void NoteMemoFailure(Scan& scan, const std::optional<StepFailure>& failure);
  // ESC typed since the last poll; any other key is thrown away. The screen is
  // presented (when due) by the caller, before a record or before a run.
  bool EscapeTyped();
  void ShowCounters(Scan& scan);
  // The live record in scan.loaded, which matched: shown and answered.
  HitEnd TakeHit(Scan& scan);
  HitEnd AnswerHit(const FoundCall& hit);

  ScreenParts p_;
};
