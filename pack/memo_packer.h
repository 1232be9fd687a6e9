#pragma once
// d3pack, the batch memo packer. In one pass it builds a new table and a new memo
// file beside the old pair: every record not marked deleted, in order and with all
// its bytes, its MEMOFLD naming its own copy of its memo; both old files are read
// and both new ones written in large sequential chunks. Renames then put the new
// pair in place, so a failure or a crash at any point leaves either the old pair or
// the new one in use, never a table with the other pair's memo file; the next start
// finishes or undoes an interrupted commit before it packs. A station lock keeps the
// pack and the dorven stations apart.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calls/call_store.h"
#include "screen/colour_scheme.h"
#include "screen/screen_routines.h"
#include "calls/station_lock.h"
#include "engine/memo_file.h"
#include "engine/records.h"
#include "pack/memo_copier.h"
#include "pack/record_reader.h"
#include "pack/table_copy_writer.h"
#include "toolkit/toolkit.h"

class MemoPacker {
 public:
  // Works on the files in `directory` ("" for the current directory). Without a
  // terminal, `plain_lines` takes what the packer writes as plain lines (the title,
  // the progress line, the dots, the result and the error boxes' texts); on a
  // terminal it is null and the screen shows everything.
  MemoPacker(Toolkit& toolkit, std::string directory, std::ostream* plain_lines);

  // The program once the runtime has started: the memory test, the title, the lock
  // self-test, the station lock, recovery, the pack, the close. True after success
  // (exit status 0).
  bool Run();

  // What is left for the shell once the screen is given back (main writes them): for
  // standard error, the damage the pass mended (a record count ahead of the records,
  // memo references naming no memo, stray bytes after the last record), what the
  // packed files could not keep and why the pack failed;
  // for standard output, the summary of a pack that succeeded.
  std::vector<std::string> ErrorLines() const;
  const std::string& SummaryLine() const { return summary_line_; }

  // The pass: open the call files, build the new pair, close out, commit.
  bool PackMemos();
  // True when the file can be opened; the open's status goes to LastDbStatus.
  bool FileExists(std::string_view name);

  struct Found;  // a file as recovery finds it (recovery.cc)

 private:
  enum class Presence { kPresent, kMissing, kUnknown };

  // Start and end (memo_packer.cc).
  bool EnoughMemory();
  void ShowTitle();
  bool CheckLocks();        // the lock self-test on both files, before the station lock's try
  bool NoStationBeating();  // the stations file, before the station lock's try
  bool NoStationSince();    // the stations file again, just before the commit
  bool RefuseForStation(const std::string& host);
  bool TakeStationLock();
  void CloseWhatIsOpen();

  // Recovery of an interrupted run (recovery.cc).
  bool RecoverInterruptedPack();
  bool RollBack();
  bool RollForward();
  bool KeepPairInPlace(const Found& table, const Found& memo);
  bool DeleteLeftovers();
  bool RefuseRecovery(std::string_view why);

  // Build phase: the old pair is only read (build_phase.cc).
  bool BuildNewFiles();
  bool CheckCallTable();
  bool CopyRecord();
  bool CopyOwnMemo();
  // The progress of the records copied since the last batch went out: the dots and the
  // counters of the batch's last live record, written as the record-by-record writes
  // would have left them (the dots before that record, its counters, the rest).
  void NoteRecordDone();
  void WriteProgress();
  // Notes bytes after the last record that are not the table's end (table_end.h).
  bool CheckTableEnd();
  bool FinishNewFiles();
  // The pack stamp into both new files, before they are flushed (pack_stamp.h).
  bool StampNewFiles();
  void AbandonNewFiles();

  // Close-out and commit (commit_phase.cc).
  bool CloseOut();
  bool CommitNewFiles();
  // The packed pair gets the mode, owner and group of the pair it replaces, as far as
  // it may; what it may not keep is noted, and never stops the commit.
  void HandOnAttributes();

  // Files in the working directory (pack_files.cc).
  std::string PathOf(std::string_view name) const;
  Presence PresenceOf(std::string_view name);
  bool DeleteIfPresent(std::string_view name);
  bool Rename(std::string_view from, std::string_view to);
  bool Delete(std::string_view name);
  bool FlushDirectory();

  // Standard output on the screen, and the plain lines (packer_output.cc).
  void WriteLine(std::string_view text);
  void WriteText(std::string_view text);
  void ErrorBox(std::string_view text);
  // The plain lines of an error box already on the screen.
  void EchoBox(std::string_view text);
  // The error box with the failure text of the current step; always false.
  bool Fail();
  // The shell line of the first failure: the file and the reason (shell_report.h).
  void NoteFailure();

  Toolkit& tk_;
  std::string directory_;
  std::ostream* plain_lines_;
  bool plain_mid_line_ = false;  // the dots have started a line that has not ended

  ColourScheme scheme_;
  ScreenRoutines screen_;
  CallStore store_;  // D3.DBF and D3.DBT, opened single-station (no locks, no refresh)

  std::unique_ptr<MemoHandle> new_memo_file_;  // Temp.DBT while it is built, open mode 0
  RecordReader old_records_;                   // D3.DBF's records, in order
  MemoCopier memo_copier_;                     // D3.DBT's memos into Temp.DBT
  TableCopyWriter new_table_;                  // Temp.DBF while it is built
  StationLock station_lock_;                   // the presence byte of D3.DBF, exclusively
  StationLock new_table_lock_;                 // the same byte of Temp.DBF: held on once it is D3.DBF
  std::vector<uint8_t> stations_seen_;         // D3.STN as NoStationBeating last read it
  int32_t pass_counter_ = 0;
  std::string_view failure_text_;   // what the error box says if the current step fails
  std::span<uint8_t> kept_record_;  // the record going to Temp.DBF, in the reader's chunk
  uint16_t memo_field_offset_ = 0;  // MEMOFLD's place in a record, looked up once
  uint8_t memo_field_length_ = 0;
  bool table_changed_ = false;             // a record left out or changed: the new table is not the old one
  std::string progress_dots_;              // not yet written
  size_t counters_at_ = 0;                 // the dots before the counters of progress_record_
  int32_t progress_record_ = 0;            // the batch's last live record; 0: none
  int32_t old_record_count_ = 0;           // D3.DBF's records, for the summary
  int64_t old_memo_size_ = 0;              // D3.DBT's bytes
  int64_t new_memo_size_ = 0;              // Temp.DBT's bytes once finished
  std::vector<std::string> repair_lines_;  // damage the pass found and mended
  std::string not_kept_line_;              // the shell lines (ErrorLines, SummaryLine)
  std::string failure_line_;
  std::string summary_line_;
};
