#pragma once
// The rescue files this operator left beside the call files (callog/rescue_file.h),
// brought back one at a time, oldest first, as the parked call. A file's call once
// stored, its file is renamed NAME.DONE beside it, so that no start brings it back
// again; a file whose call is aborted stays and comes back at the next start. A file
// that cannot be read back is left as it is and named in Notes(). At a signal the calls
// it would lose are written out to files of their own, which a later start brings back.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "callog/program_settings.h"
#include "callog/screens/entry_screen.h"
#include "calls/call_entry.h"
#include "platform/clock.h"
#include "platform/files.h"

inline constexpr std::string_view kRescueDoneSuffix = ".DONE";

class RescueQueue {
 public:
  // Its file operations go by `env` (none: the plain env).
  explicit RescueQueue(const ProgramSettings& settings, const platform::FileEnv* env = nullptr)
      : settings_(settings), env_(env) {}

  // The call of the oldest file not yet taken in this run, read back; none when no
  // file is left. The directory is looked at once, at the first call: the files of
  // NETDRIVE + "D3-" + the operator prefix + "-yyyymmdd-hhmmss.TXT" written by this
  // NETNAME (another name with the same prefix leaves its files to its own operator).
  std::optional<CallEntry> TakeNext();
  // The files of this operator still waiting after the call taken.
  int Waiting() const { return static_cast<int>(waiting_.size()); }
  // A call taken from a file is parked or on the form.
  bool Holding() const { return !held_.empty(); }
  // The call taken is parked and has not been resumed since.
  bool Announced() const { return Holding() && announced_; }
  void Resumed() { announced_ = false; }
  // How the entry of the call taken ended: stored, its file is done; aborted, the
  // file stays for the next start; parked, it is still held.
  void EntryEnded(EntryResult::End end);
  // The call taken was written to a rescue file of its own again: the old file is done.
  void Superseded() { Done(); }
  // The call on the form (`on_form`, its memo as the operator sees it) and the parked
  // one, each written to a file of its own; the lines that name them, then the notes.
  std::vector<std::string> WriteOut(const CallEntry* on_form, const CallEntry* parked, platform::Clock& clock);
  // For standard error at the end: the files that could not be read back or renamed.
  const std::vector<std::string>& Notes() const { return notes_; }

 private:
  void Look();
  void Done();

  const ProgramSettings& settings_;
  const platform::FileEnv* env_;
  bool looked_ = false;
  std::deque<std::string> waiting_;  // paths, oldest first
  std::string held_;                 // the file of the call taken, while it is held
  bool announced_ = false;
  std::vector<std::string> notes_;
};
