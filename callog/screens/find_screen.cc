#include "callog/screens/find_screen.h"

#include <algorithm>
#include <functional>

#include "callog/key_wait_scope.h"
#include "callog/screens/before_present_scope.h"
#include "callog/screens/call_deletion.h"
#include "callog/screens/function_bar.h"
#include "callog/screens/key_help_pages.h"
#include "callog/screens/key_help_wait.h"
#include "callog/screens/memo_viewer.h"
#include "callog/screens/stored_call.h"
#include "screen/step_boxes.h"
#include "engine/memo_span.h"
#include "engine/records.h"
#include "engine/text.h"
#include "toolkit/key_codes.h"
#include "toolkit/strings.h"

namespace {

constexpr uint8_t kEscChar = 27;
constexpr uint8_t kEnterChar = 13;
constexpr int kSearchTextLength = 25;
// Records read in one step: few system calls a scan, little memory whatever the table.
constexpr int32_t kRunRecords = 256;
// A run read slower than this came from the disk: from then on the scan has the
// records below it read ahead. Runs in the page cache take a few microseconds, and
// reading ahead what is there already costs about as much as matching them.
constexpr int64_t kDiskReadMicros = 200;
// A memo find reads the memos of a run in one piece when they lie within this span,
// as memos stored one call after another do; scattered ones are read one by one. The
// piece reaches a few blocks past the last memo's first, where most memos end.
constexpr int64_t kMostRunMemoBytes = 2 << 20;
constexpr int64_t kBlocksPastTheLastMemo = 8;

struct FindChoice {
  uint8_t letter;
  std::string_view prompt;  // at row 23, column 17
  CallFieldIndex field;     // kMemoField: the memo's text
  std::string_view word;    // its name on the choice line
  size_t letter_in_word;    // where the letter stands in it, shown highlighted
};

constexpr FindChoice kFindChoices[] = {
    {'C', "Enter a NAME:", kCallerField, "Caller", 0},
    {'O', "Enter a COMPANY:", kCompanyField, "Company", 1},
    {'E', "Enter an EQUIPMENT:", kHardwareField, "Equipment", 0},
    {'S', "Enter a SOFTWARE:", kSoftwareField, "Software", 0},
    {'P', "Enter a PROBLEM:", kProblemField, "Problem", 0},
    {'M', "Enter a MEMO TEXT:", kMemoField, "Memo", 0},
    {'R', "Enter a SERIAL NUMBER:", kSerialNoField, "Serial", 2},
    {'B', "Enter a BY (operator):", kOriginField, "By", 0},
    {'H', "Enter a PHONE:", kPhoneField, "Phone", 1},
    {'D', "Enter a DATE (mm/dd/yy):", kStartDateField, "Date", 0},
};

// The place of a choice letter, in either case, in kFindChoices.
std::optional<size_t> ChoiceIndex(uint8_t letter) {
  // Only the plain letters: UpCaseChar makes a plain capital of some accented ones.
  const uint8_t capital = letter < 128 ? UpCaseChar(letter) : 0;
  for (size_t i = 0; i < std::size(kFindChoices); ++i) {
    if (kFindChoices[i].letter == capital) return i;
  }
  return std::nullopt;
}

const std::string kFindTitle =
    "\xF9"
    "FIND FUNCTION"
    "\xF9";
// Every choice by its name, its letter highlighted; the key is taken just after it.
constexpr std::string_view kChoicePrompt = "Find: Caller Company Equipment Software Problem Memo Serial By Phone Date";
constexpr int kChoiceColumn = 3;
constexpr int kChoiceKeyColumn = kChoiceColumn + static_cast<int>(kChoicePrompt.size()) + 1;
constexpr std::string_view kHitPrompt = "press <ANY KEY> for more, or <ENTER> for edit";

// "Finished: 3 calls found, press a key to continue...", or 1 call, or "No call".
std::string FinishedLine(int64_t hits) {
  const std::string found = hits == 0   ? "No call found"
                            : hits == 1 ? "1 call found"
                                        : std::to_string(hits) + " calls found";
  return "Finished: " + found + ", press a key to continue...";
}

}  // namespace

FindResult FindScreen::Run(bool parked) {
  Screen& screen = p_.toolkit.screen;
  KeyWaitScope waits(p_.toolkit.keyboard, [this] { return p_.clock.WaitKey(ClockFace{}); });
  DrawFunctionBar(screen, p_.scheme, ActiveScreen::kFind, parked);
  FindResult result;
  for (;;) {
    screen.WriteAt(kFindTitle, 22, 31, kTitleBoxAttr);
    screen.WriteAt(kChoicePrompt, 23, kChoiceColumn, p_.scheme.normal_attr);
    for (const FindChoice& c : kFindChoices) {
      const size_t at = kChoicePrompt.find(c.word) + c.letter_in_word;
      screen.WriteAt(kChoicePrompt.substr(at, 1), 23, kChoiceColumn + static_cast<int>(at), p_.scheme.high_attr);
    }
    screen.Cursor().MoveTo(kChoiceKeyColumn, 23);
    screen.Cursor().Half();
    const uint8_t ch = KeyChar(WaitKeyWithHelp(p_.toolkit, p_.clock, p_.scheme, ClockFace{}, kFindChoiceHelp));
    screen.Cursor().Off();
    const std::optional<size_t> choice = ChoiceIndex(ch);
    if (choice) result = FindByField(*choice, parked);
    screen.WriteAt(" ", 23, kChoiceKeyColumn, p_.scheme.normal_attr);
    if (ch == kEscChar || choice) break;
  }
  p_.routines.ClearMessageRow();
  return result;
}

FindResult FindScreen::FindByField(size_t choice, bool parked) {
  Screen& screen = p_.toolkit.screen;
  FindResult result;
  screen.WriteAt(ScreenRoutines::kBlankLine, 23, 2, p_.scheme.normal_attr);
  std::string text;
  bool escaped = false;
  p_.toolkit.line_editor.EditLine(kFindChoices[choice].prompt, 23, 17, kSearchTextLength, kTitleBoxAttr,
                                  p_.scheme.normal_attr, p_.scheme.normal_attr, escaped, text);
  if (text.empty()) return result;  // whatever key left the editor
  p_.routines.ClearMessageRow();
  if (escaped) return result;

  Scan scan(text, kFindChoices[choice].field);
  const bool stopped_at_hit = ScanForHits(scan);
  result.last_rec_no = scan.rec_no;
  if (!stopped_at_hit || !scan.hit) return result;  // every record examined, or ESC
  if (parked) {
    p_.routines.ShowReturning("ERROR! You can't choose a find in ESCAPE mode");
  } else {
    result.chosen = std::move(scan.hit);
  }
  return result;
}

bool FindScreen::ScanForHits(Scan& scan) {
  if (p_.store.Files().network) {
    if (auto failure = p_.store.Refresh()) ShowStepFailure(p_.routines, *failure);
  }
  Screen& screen = p_.toolkit.screen;
  HitEnd end = HitEnd::kNext;
  {
    // The counters of the last live record go on the screen when it is presented.
    const BeforePresentScope counters(screen, [this, &scan] { ShowCounters(scan); });
    // The count is taken once: records other stations append during the scan are not visited.
    scan.rec_no = p_.store.RecordCount();
    while (end == HitEnd::kNext && scan.rec_no > 0) end = ScanRun(scan);
    ShowCounters(scan);
  }
  if (end != HitEnd::kNext) return true;
  const std::string finished = FinishedLine(scan.hits);
  screen.WriteAt(finished, 23, 3, p_.scheme.high_attr);
  p_.clock.WaitKey(ClockFace{});
  screen.WriteAt(std::string(finished.size(), ' '), 23, 3, p_.scheme.high_attr);
  return false;
}

FindScreen::HitEnd FindScreen::ScanRun(Scan& scan) {
  // Each run is read when the scan reaches it, so it holds every record stored before then.
  const int32_t last = std::max(1, scan.rec_no - kRunRecords + 1);
  const CallCodec& codec = p_.store.Codec();
  if (!codec.DecodesEveryRecord()) return MatchRecords(scan, last);
  if (scan.read_ahead) scan.read_ahead->ScanAt(last);
  LoadedRun& run = scan.run;
  scan.memos.clear();  // the last run's: a record matched alone reads its memo anew
  const int64_t read_start = p_.toolkit.clock.MonotonicMicros();
  p_.store.LoadRun(last, scan.rec_no - last + 1, run);
  if (run.failure) return MatchRecords(scan, last);
  if (!scan.read_ahead && p_.toolkit.clock.MonotonicMicros() - read_start > kDiskReadMicros) {
    scan.read_ahead = p_.store.ReadAheadBelow(last);
  }
  if (scan.field == kMemoField) LoadRunMemos(scan);
  p_.toolkit.keyboard.PresentWhenDue();  // once a run: a clock read costs more than a record
  for (; scan.rec_no >= last; --scan.rec_no) {
    if (EscapeTyped()) return HitEnd::kStop;
    const std::span<const uint8_t> record = run.Record(scan.rec_no);
    if (DeletedState(record[0]) != 0) continue;  // deleted, or a byte that marks neither
    scan.counters = Counters{run.record_count, scan.rec_no};
    if (!Matches(scan, codec.FieldBytes(record, scan.field))) continue;
    if (scan.collected) {
      scan.collected->push_back(scan.rec_no);
      continue;
    }
    p_.store.TakeFromRun(run, scan.rec_no, scan.loaded);
    ShowCounters(scan);
    const HitEnd end = TakeHit(scan);
    if (end != HitEnd::kNext) return end;
    // The operator may have taken minutes over the hit: the older records are read anew.
    --scan.rec_no;
    return HitEnd::kNext;
  }
  return HitEnd::kNext;
}

FindScreen::HitEnd FindScreen::MatchRecords(Scan& scan, int32_t last) {
  ShowCounters(scan);  // before the first record's own
  for (; scan.rec_no >= last; --scan.rec_no) {
    p_.toolkit.keyboard.PresentWhenDue();
    if (EscapeTyped()) return HitEnd::kStop;
    LoadForScreen(p_.store, p_.routines, scan.rec_no, scan.loaded);
    if (!scan.loaded.Live()) continue;  // unreadable, deleted or no record
    const std::string& value = scan.loaded.values[scan.field];
    if (!Matches(scan, std::span(reinterpret_cast<const uint8_t*>(value.data()), value.size()))) continue;
    if (scan.collected) {
      scan.collected->push_back(scan.rec_no);
      continue;
    }
    const HitEnd end = TakeHit(scan);
    if (end != HitEnd::kNext) return end;
  }
  return HitEnd::kNext;
}

bool FindScreen::Matches(Scan& scan, std::span<const uint8_t> value) {
  if (scan.field != kMemoField) return scan.match.FoundIn(value);
  if (!scan.memos.empty()) {
    const int64_t block = scan.memo_blocks[static_cast<size_t>(scan.rec_no - scan.run.first)];
    const auto text = MemoTextIn(scan.memos, scan.memos_first_block, block, kMaxMemoText);
    if (text) return scan.match.FoundInText(*text);
  }
  const std::string_view block_text(reinterpret_cast<const char*>(value.data()), value.size());
  if (IsBlankMemoReference(block_text)) return false;  // a call without a memo
  if (!scan.memo) scan.memo = std::make_unique<MemoBuffer>();
  NoteMemoFailure(scan, p_.store.LoadMemo(block_text, *scan.memo));
  const auto length = static_cast<size_t>(MemoTextLength(*scan.memo));
  return scan.match.FoundInText(std::span<const uint8_t>(*scan.memo).first(length));
}

void FindScreen::LoadRunMemos(Scan& scan) {
  const LoadedRun& run = scan.run;
  const CallCodec& codec = p_.store.Codec();
  scan.memo_blocks.assign(static_cast<size_t>(run.count), 0);
  int64_t first = INT64_MAX;
  int64_t last = 0;
  for (int32_t i = 0; i < run.count; ++i) {
    const std::span<const uint8_t> record = run.Record(run.first + i);
    if (DeletedState(record[0]) != 0) continue;
    const std::span<const uint8_t> field = codec.FieldBytes(record, kMemoField);
    int64_t block = 0;
    if (!BlockFromText(std::string_view(reinterpret_cast<const char*>(field.data()), field.size()), block)) continue;
    if (block < 1) continue;
    scan.memo_blocks[static_cast<size_t>(i)] = block;
    first = std::min(first, block);
    last = std::max(last, block);
  }
  if (last == 0) return;
  const int64_t bytes = (last - first + kBlocksPastTheLastMemo) * kMemoBlockSize;
  if (bytes > kMostRunMemoBytes) return;
  scan.memos.resize(static_cast<size_t>(bytes));
  size_t got = 0;
  const std::optional<StepFailure> failure = p_.store.LoadMemoBlocks(first, scan.memos, got);
  scan.memos.resize(failure ? 0 : got);
  scan.memos_first_block = first;
  NoteMemoFailure(scan, failure);
}

void FindScreen::NoteMemoFailure(Scan& scan, const std::optional<StepFailure>& failure) {
  // Once a scan: a damaged memo file would otherwise stop it at every record.
  if (!failure || scan.memo_failed) return;
  ShowStepFailure(p_.routines, *failure);
  scan.memo_failed = true;
}

bool FindScreen::EscapeTyped() {
  // Polled before each record, so ESC stops a long scan between two records; any other
  // key is thrown away and the record is examined as usual.
  Keyboard& keyboard = p_.toolkit.keyboard;
  return keyboard.KeyWaiting() && KeyChar(keyboard.WaitKey()) == kEscChar;
}

void FindScreen::ShowCounters(Scan& scan) {
  if (!scan.counters) return;
  p_.routines.ShowRecordCounters(scan.counters->total, scan.counters->read);
  scan.counters.reset();
}

FindScreen::HitEnd FindScreen::TakeHit(Scan& scan) {
  NoteMatch(scan, scan.loaded.rec_no);
  FoundCall hit = HitOf(scan.loaded);
  for (;;) {
    const HitEnd end = AnswerHit(hit);
    if (end == HitEnd::kList) {
      ListHits(scan, hit);
      continue;
    }
    if (end == HitEnd::kChosen) scan.hit = std::move(hit);
    return end;
  }
}

FoundCall FindScreen::HitOf(const LoadedCall& loaded) {
  FoundCall hit{loaded, false, false};
  hit.closed = IsClosedCall(hit.call.values);
  hit.call.values[kOriginField] = TrimRight(hit.call.values[kOriginField]);
  return hit;
}

void FindScreen::NoteMatch(Scan& scan, int32_t rec_no) {
  if (rec_no >= scan.lowest_hit) return;  // an earlier pass counted it
  ++scan.hits;
  scan.lowest_hit = rec_no;
  scan.matched.push_back(rec_no);
}

// The hit in full, then its keys: o prints it, f offers its text file, ESC stops the
// scan, ENTER takes it; any other key goes on with the next older record.
FindScreen::HitEnd FindScreen::AnswerHit(const FoundCall& hit) {
  const CallRecord& values = hit.call.values;
  p_.form.DrawLabels();
  p_.form.ShowValues(values, hit.closed, true);
  const MemoBuffer memo = LoadMemoForScreen(p_.store, p_.routines, values);
  p_.form.ShowMemoMarked(memo);

  Screen& screen = p_.toolkit.screen;
  const ReportedCall reported{values, hit.call.rec_no, hit.closed};
  for (;;) {
    screen.WriteAt(kHitPrompt, 23, 3, p_.scheme.high_attr);
    screen.Cursor().MoveTo(49, 23);
    screen.Cursor().Half();
    const uint16_t key = WaitKeyWithHelp(p_.toolkit, p_.clock, p_.scheme, ClockFace{}, kFindHitHelp);
    const uint8_t ch = KeyChar(key);
    screen.Cursor().Off();
    screen.WriteAt(std::string(45, ' '), 23, 3, p_.scheme.high_attr);
    if (key == kKeyCtrlP) {
      ViewMemo(p_, memo);
      continue;
    }
    if (p_.report.TakeReportKey(ch, reported)) continue;
    if (key == kKeyDel) {
      // Deleted: the scan goes on with the next older record; else the hit stays.
      if (DeleteShownCall(p_, hit.call) == Deletion::kDeleted) return HitEnd::kNext;
      continue;
    }
    if (ch == 'L' || ch == 'l') return HitEnd::kList;
    if (ch == kEscChar) return HitEnd::kStop;
    return ch == kEnterChar ? HitEnd::kChosen : HitEnd::kNext;
  }
}
