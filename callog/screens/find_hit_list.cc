// L at a find hit: the calls the search matches, listed.
#include <algorithm>

#include "callog/screens/before_present_scope.h"
#include "callog/screens/find_screen.h"
#include "callog/screens/stored_call.h"

void FindScreen::ListHits(Scan& scan, FoundCall& hit) {
  // The records below the lowest hit have not been examined yet: scanned to the end
  // with the same match, their hits kept and none shown, until ESC.
  std::vector<int32_t> below;
  {
    Scan rest(scan.match, scan.field);
    rest.collected = &below;
    rest.rec_no = std::min(scan.lowest_hit, hit.call.rec_no) - 1;
    const BeforePresentScope counters(p_.toolkit.screen, [this, &rest] { ShowCounters(rest); });
    HitEnd end = HitEnd::kNext;
    while (end == HitEnd::kNext && rest.rec_no > 0) end = ScanRun(rest);
  }
  for (int32_t rec_no : below) NoteMatch(scan, rec_no);
  const std::optional<int32_t> chosen = list_.ListFound(scan.matched, hit.call.rec_no);
  if (!chosen || *chosen == hit.call.rec_no) return;
  LoadedCall loaded = LoadForScreen(p_.store, p_.routines, *chosen);
  if (!loaded.Live()) return;  // deleted since the list showed it: the hit stays
  hit = HitOf(loaded);
  scan.rec_no = *chosen;  // the scan goes on with the next older record
}
