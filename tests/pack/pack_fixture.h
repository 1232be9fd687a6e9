#pragma once
// What the memo packer tests share: a scratch data directory, call files made
// through the engine from a short description, an independent reader of the files,
// and runs of the packer in-process.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/stored_calls.h"

// A directory of its own under the system's temporary directory, removed at the end.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// How a test call refers to its memo.
enum class MemoReference {
  kOwn,                 // its memo, appended once
  kGrown,               // an older, shorter version first (left behind unreferenced), then its memo
  kSharedWithPrevious,  // the same block as the call before it
  kBlank,               // a blank MEMOFLD: no memo
  kNotANumber,          // MEMOFLD holds text that is no block number
  kPastEnd,             // a block beyond the end of the memo file
  kHeaderBlock,         // block 0, the memo file's header
};

struct TestCall {
  std::string caller;  // identifies the call
  std::string memo;
  char deletion = ' ';  // ' ' live, '*' marked deleted, anything else neither
  MemoReference reference = MemoReference::kOwn;
};

// Eight calls with every kind of memo a pack meets: deleted records, grown memos (one
// over two blocks), a shared block, a record marked neither live nor deleted.
std::vector<TestCall> SmallPackTable();

// D3.DBF and D3.DBT in `directory`, written through the engine.
void WriteCallFiles(const std::string& directory, const std::vector<TestCall>& calls);

// The call files as a reader that is not the engine sees them.
using test_support::StoredCall;
inline std::vector<StoredCall> ReadStoredCalls(const std::string& directory) {
  return test_support::ReadCallBytes(directory);
}
int32_t StoredRecordCount(const std::string& directory);  // from the table header

// What must survive a pack: for every call not marked deleted, its record bytes
// without MEMOFLD and its memo text, in record order.
using CallContent = std::vector<std::pair<std::string, std::string>>;
CallContent LiveContent(const std::string& directory);

// Every file of the directory with its bytes.
using Snapshot = std::map<std::string, std::string>;
Snapshot TakeSnapshot(const std::string& directory);
std::string FileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);
void CopyDirectoryFiles(const std::string& from, const std::string& to);

// A fresh memo file: block 0 saying that block 1 is next, then one byte 26.
std::string FreshMemoFile();

// The pack stamp of a table file's bytes (bytes 16 to 27 of its header) and of a memo
// file's (bytes 32 to 43 of block 0); "" when the file is too short.
std::string TableStampBytes(const std::string& table);
std::string MemoStampBytes(const std::string& memo);
// `memo` with the stamp `table` carries put where a memo file carries it: the memo file
// a pack builds beside that table.
std::string WithStampOf(std::string memo, const std::string& table);

// The packer run in-process without a terminal (its plain lines captured), and the
// lines it leaves for the shell.
struct PackRun {
  bool packed = false;
  std::string lines;
  std::string errors;   // for standard error, each ending in a newline
  std::string summary;  // for standard output after a pack, empty after a failure
};
PackRun RunPacker(const std::string& directory);

// The d3pack program run in `directory` with `arguments` (already quoted for sh),
// no terminal and nothing on its standard input.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};
ProgramRun RunPackProgram(const std::string& directory, const std::string& arguments = "");

// The leftover names a finished pack never leaves.
inline constexpr std::string_view kLeftoverNames[] = {"Temp.DBF", "Temp.DBT", "D3.BAK"};
bool AnyLeftover(const std::string& directory);

// The plain lines of a successful pack of `records` records.
std::string SuccessLines(int records);
