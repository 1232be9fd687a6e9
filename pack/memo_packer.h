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
#include <span>
#include <string>
#include <vector>

#include "calls/call_store.h"
#include "calls/station_lock.h"
#include "pack/pack_paths.h"
#include "pack/pack_screen.h"
#include "pack/pack_step.h"
#include "platform/files.h"
#include "toolkit/toolkit.h"

// The packer sequences its steps (station_checks.h, recovery.h, build_phase.h,
// commit_phase.h); each answers an outcome, which the screen shows when it failed.
class MemoPacker {
 public:
  // Works on the files in `directory` ("" for the current directory). Without a
  // terminal, `plain_lines` takes what the packer writes as plain lines (the title,
  // the progress line, the dots, the result and the error boxes' texts: the program
  // drops them, the tests read them); on a terminal it is null and the screen shows
  // everything. Every file operation of the
  // pack goes by `env`, which must outlive the packer.
  MemoPacker(Toolkit& toolkit, std::string directory, std::ostream* plain_lines, const platform::FileEnv& env);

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
  // Which way an interrupted pack was finished, for standard error where no screen
  // showed it; empty when there was none.
  const std::string& RecoveryLine() const { return screen_.RecoveryLine(); }

 private:
  bool EnoughMemory();
  // True when `outcome` is a success; a failure goes to the screen.
  bool Passed(const PackOutcome& outcome);
  // An interrupted commit finished or undone, its way shown.
  bool Recover();
  // The pass: open the call files, build the new pair, close out, commit.
  bool PackMemos(std::span<const uint8_t> stations_seen);
  PackOutcome OpenOldPair();
  PackOutcome CloseOldPair(PackStep step);
  bool Commit();

  PackPaths paths_;
  PackScreen screen_;
  CallStore store_;                        // D3.DBF and D3.DBT, opened single-station (no locks, no refresh)
  StationLock station_lock_;               // the presence byte of D3.DBF, exclusively
  StationLock new_table_lock_;             // the same byte of Temp.DBF: held on once it is D3.DBF
  std::vector<std::string> repair_lines_;  // damage the pass found and mended
  std::string not_kept_line_;              // the shell lines (ErrorLines, SummaryLine)
  std::string summary_line_;
};
