#pragma once
// The memo editor in the memo window, for the call under entry: the entry's memo goes
// into the editor's buffer and, whichever key leaves it, back again.
#include "calls/call_entry.h"
#include "screen/colour_scheme.h"
#include "toolkit/toolkit.h"

class MemoScreen {
 public:
  MemoScreen(Toolkit& toolkit, const ColourScheme& scheme) : tk_(toolkit), scheme_(scheme) {}

  // Runs the editor on `entry`'s memo until ESC or Ctrl-Enter; true for Ctrl-Enter
  // (store the call). The changes are kept either way.
  // A stored memo longer than the editor holds (MemoHeldWhole) is shown read-only and
  // stays as loaded.
  bool Edit(CallEntry& entry);
  // `entry` with the memo as the editor holds it now, every key taken so far, while
  // the editor is open on it (the entry gets the text only when the editor returns);
  // `entry` as it is otherwise. For a program ended meanwhile.
  CallEntry WithLiveMemo(const CallEntry& entry) const;

 private:
  bool ShowReadOnly(CallEntry& entry);

  Toolkit& tk_;
  const ColourScheme& scheme_;
};
