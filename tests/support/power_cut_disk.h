#pragma once
// A disk that loses its power: it notes every operation the platform's files make in
// one directory (through the observer of the env it watches) and, for any moment of the run, gives the
// files as a disk would hold them after the power went then. A file keeps what was
// flushed (a flush makes every earlier write to the file durable, whichever descriptor
// made it) plus whichever of the unflushed writes and truncates the caller keeps, as a
// disk may write its cache back in any order. The directory keeps the names it had at
// its last flush, plus whichever of the creations, renames and deletes since then the
// caller keeps (FilesAt with name marks): a file system that does not keep directory
// changes in order may write any of them and lose the others. With Writes::kSectorPieces
// a write is noted as its pieces between 512-byte boundaries of the file: each lands or
// not by itself, as a write that spans sectors does when the power goes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"

namespace test_support {

class PowerCutDisk {
 public:
  using Files = std::map<std::string, std::string>;  // name in the directory -> bytes

  // The files in `directory` as they stand are taken to be on stable storage; from
  // here on every operation on them made through `env` (not null; its observer, which
  // must be free) is noted, until Stop or the end of the object.
  enum class Writes { kWhole, kSectorPieces };
  static constexpr int64_t kSectorSize = 512;
  PowerCutDisk(const std::string& directory, Writes writes, platform::FileEnv* env);
  ~PowerCutDisk();
  PowerCutDisk(const PowerCutDisk&) = delete;
  PowerCutDisk& operator=(const PowerCutDisk&) = delete;

  void Stop();  // later operations are not noted

  // The moments a power cut can fall: cut n is after the first n operations noted,
  // 0 .. Operations().
  size_t Operations() const { return log_.size(); }
  // How many writes and truncates are not yet flushed at `cut`.
  size_t UnflushedAt(size_t cut) const;
  // How many creations, renames and deletes are not yet made durable at `cut`.
  size_t PendingNamesAt(size_t cut) const;
  // The files after a power cut at `cut`, with the unflushed writes and truncates
  // whose places in their order `kept` marks (kept.size() == UnflushedAt(cut)), and
  // of the pending name changes those `kept_names` marks (none when empty; else
  // kept_names.size() == PendingNamesAt(cut)), each applied as it was made.
  Files FilesAt(size_t cut, const std::vector<bool>& kept, const std::vector<bool>& kept_names = {}) const;
  // Those files written into `directory`, which holds nothing else afterwards.
  void WriteFilesAt(size_t cut, const std::vector<bool>& kept, const std::string& directory,
                    const std::vector<bool>& kept_names = {}) const;

 private:
  enum class Kind { kNewFile, kData, kFileFlush, kRename, kDelete, kDirectoryFlush };
  struct Entry {
    Kind kind;
    int inode = -1;         // kNewFile, kData, kFileFlush
    std::string name{};     // kNewFile, kRename (from), kDelete
    std::string to{};       // kRename
    bool truncate = false;  // kData: a truncate to `offset`, else a write there
    int64_t offset = 0;
    std::string bytes{};
  };
  struct Replay;  // the disk at a cut

  void Note(const platform::FileEvent& event);
  // The name inside the watched directory, or "" for a path outside it.
  std::string NameOf(const std::string& path) const;
  Replay ReplayTo(size_t cut) const;
  void KeepNames(Replay& disk, const std::vector<bool>& kept_names) const;

  std::string directory_;
  Writes writes_ = Writes::kWhole;
  platform::FileEnv* env_;
  std::vector<std::string> base_contents_;  // inode -> bytes at the start
  std::map<std::string, int> base_names_;
  std::vector<Entry> log_;
  // While noting: what each name and descriptor stands for now.
  std::map<std::string, int> live_names_;
  std::map<int, int> descriptors_;  // descriptor -> inode
  int inodes_ = 0;
  bool observing_ = false;
};

}  // namespace test_support
