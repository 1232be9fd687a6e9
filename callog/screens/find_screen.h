#pragma once
// Find: the operator picks one of ten fields (the memo among them) and types a piece of
// text; the table is walked from the newest record down and every record whose field
// holds the text is shown, to be printed, written to a text file, passed over or taken
// into entry.
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>
#include <string>

#include "callog/screens/call_list_screen.h"
#include "callog/screens/find_screen_match.h"
#include "callog/screens/found_call.h"
#include "callog/screens/screen_parts.h"
#include "calls/memo_buffer.h"
#include "engine/record_read_ahead.h"

struct FindResult {
  std::optional<FoundCall> chosen;  // ENTER at a hit, outside ESCAPE mode
  // Where the scan stood when it ended (0: every record examined); none when no scan ran.
  std::optional<int32_t> last_rec_no;
};

class FindScreen {
 public:
  explicit FindScreen(ScreenParts parts) : p_(parts), list_(parts) {}

  // `parked`: an entry waits for T, so a hit cannot be taken into entry.
  FindResult Run(bool parked);

 private:
  enum class HitEnd { kNext, kStop, kChosen, kList };
  struct Counters {
    int32_t total = 0;
    int32_t read = 0;
  };
  struct Scan {
    explicit Scan(std::string_view typed, CallFieldIndex chosen) : match(typed), field(chosen) {}
    Scan(const FindTextMatch& same, CallFieldIndex chosen) : match(same), field(chosen) {}
    FindTextMatch match;
    CallFieldIndex field;
    int32_t rec_no = 0;                // the record under test; the scan goes down from the newest
    LoadedRun run;                     // the records read with it, its room kept from run to run
    LoadedCall loaded;                 // a record loaded alone, or a hit taken from the run
    std::optional<Counters> counters;  // of the last live record, not yet on the screen
    std::optional<FoundCall> hit;      // the hit ENTER took
    int64_t hits = 0;                  // the records that matched, each counted once
    std::unique_ptr<MemoBuffer> memo;  // a memo find's text read by itself
    std::vector<uint8_t> memos;        // the memos of the run, read together
    int64_t memos_first_block = 0;     // the block `memos` starts at
    std::vector<int64_t> memo_blocks;  // each run record's memo block; 0: none to take from `memos`
    bool memo_failed = false;          // a memo could not be read: said once a scan
    // The records below read ahead, once a run came from the disk.
    std::unique_ptr<RecordReadAhead> read_ahead;

    // The live calls matched from the newest down to `lowest_hit`, newest first: every
    // record down to there was examined. A scan that goes on from a call the list chose
    // passes over some of them again and counts none twice.
    std::vector<int32_t> matched;
    int32_t lowest_hit = INT32_MAX;
    // A scan for the list: its hits go here, none shown.
    std::vector<int32_t>* collected = nullptr;
  };

  // The text for choice `choice` and the scan; false when no scan ran.
  FindResult FindByField(size_t choice, bool parked);
  // The records from the newest down; true when it stopped at a hit (ESC or ENTER).
  bool ScanForHits(Scan& scan);
  // One run of records read together, from scan.rec_no down, matched in place.
  HitEnd ScanRun(Scan& scan);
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
  // A call as a hit shows it: Ok? as YES or NO, By without its trailing blanks.
  static FoundCall HitOf(const LoadedCall& loaded);
  // A record that matched: counted, and kept for the list, unless an earlier pass did.
  void NoteMatch(Scan& scan, int32_t rec_no);
  // L at a hit: every call the search matches, newest first (the rest of the table
  // scanned on, until ESC), listed on `hit`; the call the list is left on becomes the
  // hit and the scan goes on below it.
  void ListHits(Scan& scan, FoundCall& hit);

  ScreenParts p_;
  CallListScreen list_;
};
