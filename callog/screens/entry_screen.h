#pragma once
// Record entry: a new call, a revision of a stored one, or the resumption of a parked
// entry, from its beginning through the form's fields and the memo to its end: stored,
// aborted, or parked until T. The entry travels as one value; a store that fails or is
// refused parks it with every value typed.
#include <cstdint>
#include <optional>

#include "callog/program_settings.h"
#include "callog/screens/found_call.h"
#include "callog/screens/memo_screen.h"
#include "callog/screens/screen_parts.h"
#include "calls/call_entry.h"
#include "screen/key_help_box.h"

struct EntryResult {
  enum End { kStored, kAborted, kParked };
  End end = kAborted;
  int32_t rec_no = 0;               // kStored: the record stored
  std::optional<CallEntry> parked;  // kParked: the entry, whole
};

class EntryScreen {
 public:
  EntryScreen(ScreenParts parts, const ProgramSettings& settings, MemoScreen& memo)
      : p_(parts), settings_(settings), memo_(memo) {}

  EntryResult NewCall();
  EntryResult Revise(const FoundCall& found);
  EntryResult Resume(CallEntry parked);
  // The entry on the form, while one runs: a program ended by a signal rescues it.
  const CallEntry* Editing() const { return editing_; }

 private:
  enum class FieldEnd { kGoOn, kSave, kAbort, kPark };
  enum class StoreChoice { kRewrite, kNew, kAbort };

  EntryResult Run(CallEntry entry);
  FieldEnd EditField(CallEntry& entry);
  FieldEnd EditOkField(CallEntry& entry);
  FieldEnd AfterField(CallEntry& entry, uint8_t command, bool escaped);
  // The memo editor, with its keys on F1.
  bool EditMemo(CallEntry& entry);
  bool AbortConfirmed();
  void PrintEntry(const CallEntry& entry);
  EntryResult Park(CallEntry entry);
  EntryResult Save(CallEntry entry);
  StoreChoice AskRewriteOrNew(CallEntry& entry);
  ClockFace Face(const CallEntry& entry) const;
  int32_t EntrySeconds(const CallEntry& entry) const;

  ScreenParts p_;
  const CallEntry* editing_ = nullptr;
  const KeyHelpPage* help_ = nullptr;  // the keys F1 shows in the editors; none over a question
  const ProgramSettings& settings_;
  MemoScreen& memo_;
};
