#pragma once
// dorven, the interactive call log of one station: its state, the record store and the
// screen routines it works through, the BIOS tick count its clock reads, and every
// operation of the program as a member function without arguments. Two CallLog objects
// over two toolkits are two stations.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "callog/program_state.h"
#include "callog/store/record_store.h"
#include "callog/store/screen_routines.h"
#include "callog/store/station_lock.h"
#include "platform/printer_port.h"
#include "platform/tick_counter.h"
#include "toolkit/dates.h"
#include "toolkit/toolkit.h"

// Looks up an environment variable (NETDRIVE, NETNAME); none when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// What the command that ended a form field asks of the entry.
enum class EntryExit { kGoOn, kAbort, kPark };

// What a parked entry keeps apart from the form values, because find and browse may
// replace them while it is parked: a resumed revision must still rewrite its own
// record, test it against its own bytes and store its own memo.
struct ParkedEntry {
  int32_t RecNo = 0;
  RecordBuffer LoadedBuffer;
  MemoBuffer MemoText{};
  int MemoBlocksAtLoad = 0;
  bool ClosedFlag = false;
  int FormField = 1;
  int32_t StartDay = -1;
  int32_t StartTime = -1;
};

// Find: the search text of each choice and the scan under way.
struct FindState {
  std::array<std::string, 5> SearchTexts;  // by choice: caller, company, equipment, software, problem
  uint8_t Field = 0;         // the choice letter of the running scan
  uint8_t StopKey = 0;       // ESC (27) once ESC ended the wait at a hit or interrupted the scan
  bool ScanRunning = false;  // cleared when ENTER takes a hit
};

// Browse: where it stands, where the next browse starts, and the record on the form.
// Positions are 32 bits wide, so a table of any size is browsed to its end.
struct BrowseState {
  int32_t Position = 1;        // the record to show
  int32_t ResumePosition = 1;  // the position when browse was last left
  bool FromFirst = true;       // the first browse of a run starts at record 1
  int32_t Shown = 0;           // the record on the form; 0 before the first is drawn
  uint16_t LastKey = 0;        // the key word of the last key taken; 0 before the first
};

class CallLog {
 public:
  // `parameters` are the command-line parameters after the program name.
  CallLog(Toolkit& toolkit, std::vector<std::string> parameters, EnvironmentLookup environment);
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  // Start-up and the main menu loop (startup.cc, main_loop.cc).
  int Start();       // Initialise, then Run; gives the exit status
  void Initialise();
  int Run();
  bool HoldStation();  // false when the memo packer holds the call files         // 0 after ESC at the main menu, 1 when the call files could not be opened
  void MainLoop();
  void ChooseColourScheme();  // from the video mode, once, before the files are opened

  // The screen (main_screen.cc).
  void DrawMainScreen();
  void DrawBars();

  // Clock and call timer (clock_timer.cc).
  HourMinSec ReadTickClock();
  void SyncTickCount();
  void ShowClock();
  uint16_t WaitKeyWithClock();
  int32_t ElapsedSeconds();

  // Record entry (record_entry.cc, call_form.cc, field_exit.cc, save.cc).
  void EditCall();
  void DrawCallLabels();
  void ShowCallValues();
  void ShowFoundRecord();
  void TrimFormFields();
  EntryExit FieldExit();

  // The memo (memo_display.cc, memo_editing.cc).
  void ClearMemoArea();
  void NextMemoLine();
  void NextEditedMemoLine();
  void ShowMemo();
  void ShowEditedMemo();
  void OpenMemoEditor();
  void RunMemoEditor();
  void CopyMemoToEditor();
  void CopyEditorToMemo();
  void ClearMemoText();
  int MemoBlockCount();

  // Find (find.cc).
  void RunFind();
  void FindByField(uint8_t letter);
  void ScanForHits(std::string& text);  // MatchRecord upper-cases the text in place
  void MatchRecord(std::string& text);

  // Browse (browse.cc).
  void RunBrowse();
  void BrowseLoop();

  // The record report on the printer and in a text file (report.cc, export.cc).
  void PrintRecord();
  void OfferExport();
  void ExportRecord();

  Toolkit& Tk;
  ProgramState State;
  ScreenRoutines Routines;
  RecordStore Store;
  platform::TickCounter Ticks;
  StationLock Presence;  // the table's presence byte, held shared for the whole run

  // Record entry.
  int FormField = 1;          // the form field to edit next, 1..15 (15: the memo)
  bool ClosedFlag = false;    // the call on the form is closed ("YES")
  int MemoBlocksAtLoad = 0;   // a revision: the block count of the stored memo
  HourMinSec PriorElapsed;    // a revision: the stored ELAPSETIME
  std::string ReviseStartDate;  // a revision: the moment it began, "mm/dd/yy" and "hh:mm"
  std::string ReviseStartTime;
  // The day of the entry's own start (STARTTIME of a new call, ReviseStartTime of a
  // revision), so that an entry across midnight is timed with its days.
  int32_t EntryStartDay = -1;
  ParkedEntry Parked;

  // Find and browse.
  FindState Find;
  BrowseState Browse;

  // The printer, LPT1's stand-in, opened at start-up.
  platform::PrinterPort Printer;

  // The memo.
  bool FreshMemo = false;        // the memo of this new call has never been in the editor
  bool MemoEdited = false;       // the editor ran: MemoEditBuffer holds the current memo
  bool MemoSaveRequest = false;  // the editor was left with Ctrl-Enter
  MemoBuffer MemoEditBuffer{};
  int MemoCursor = 0;            // read position in MemoText
  int EditedMemoCursor = 0;      // read position in MemoEditBuffer
  bool MemoTextEnded = false;
  bool EditedMemoEnded = false;
  std::string MemoLine;

 private:
  // Start-up steps.
  void ReadOptionAndEnvironment();
  void BindEditorKeys();
  std::string EnvironmentValue(std::string_view name) const;

  void OpenPrinter();

  // Clock steps.
  void FollowTheDate();
  void ReadClock();  // StopDay and NowTime from the clock, nothing drawn
  int MillisToNextSecond();

  // Record entry steps.
  void BeginResumption();
  void BeginRevision();
  void BeginNewCall();
  void ShowEntryBar();
  EntryExit EditFormField();
  EntryExit EditOkField();
  EntryExit CallerRules();
  bool AbortConfirmed();
  void RunMemoFromForm();
  void Park();
  void Resume();
  void SaveCall();
  bool AskRewriteOrNew();  // false when the operator aborted the record
  int32_t EntrySeconds();
  void EndEntry();

  // Browse steps.
  int32_t BrowseRecordCount() const;
  void BlankFormValues();
  bool ShowBrowseRecord(int32_t rec_no);
  bool ShowNearestShowable(int32_t from, int direction);
  bool LandOn(int32_t target, int direction);
  bool StepBy(int direction);
  bool MoveByScanCode(uint8_t scan);

  // Report steps.
  void AppendMemoLines(std::string& report, bool from_editor);

  std::vector<std::string> parameters_;
  EnvironmentLookup environment_;
  bool save_request_ = false;  // one run of EditCall
  std::string ok_answer_;      // one run of EditCall; emptied when field 14 is entered
  std::string match_value_;    // find: the upper-cased value of the record under test
};

// The memory check of the start: the heap can give the 4096-byte memo buffer.
bool HeapHoldsMemoBuffer();
