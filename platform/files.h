#pragma once
// Byte-oriented files over POSIX, answering with the DOS error numbers the engine
// passes through: 2 file not found, 3 path not found, 4 too many open files,
// 5 access denied (also a name that is no regular file), 6 invalid handle, 100 short
// read, 101 short write, 103 not open.
// Every file is opened for reading and writing, deny none, as the stations share them;
// a reader that never writes may open one for reading only.
// Errors that have no DOS number of their own (an I/O error, an unknown errno, a
// negative seek position) answer 31, the DOS "general failure"; a full disk on a
// write answers 101 like a short write. A failure's status names the file and the
// system's errno (status.h).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace platform {

using IoStatus = Status;  // 0 or a DOS / I/O error number, with the failure's path and errno

constexpr StatusCode kGeneralFailure = 31;

class File;

// How OpenFile opens: for reading and writing as the stations do, or for reading only,
// which a file without write permission (a read-only share) still allows.
enum class OpenMode { kReadWrite, kReadOnly };

// Test seam: every file operation asks the hook first; a non-zero answer fails the
// operation with that status before it touches the file. Tests use it to fail the
// n-th write, flush or rename, or to end the process at the n-th operation.
enum class FileOp {
  kOpen,
  kCreate,
  kClose,
  kSeek,
  kRead,
  kWrite,
  kTruncate,
  kFlush,
  kRename,
  kDelete,
  kLock,
  kUnlock,
  kStat,
  kChmod,
  kChown,
};
using FileFaultHook = std::function<IoStatus(FileOp op, const std::string& path)>;

// Test seam: after each operation that changes what a disk would hold, the observer
// is told what it did, with the written bytes and where they went, so that a test can
// play the operations back as a disk that lost its power would keep them. Opens and
// closes are told too, to tie descriptors to files. Without an observer it costs one
// test of an empty function.
struct FileEvent {
  FileOp op;                         // kOpen, kCreate, kClose, kWrite, kTruncate, kFlush, kRename, kDelete
  const std::string& path;           // the file's path as opened; the directory for a directory flush
  int descriptor = -1;               // -1 for renames, deletes and directory flushes
  int64_t offset = 0;                // where a write began; a truncate's length
  std::span<const uint8_t> bytes{};  // what a write wrote (also the part before a failure)
  const std::string* to = nullptr;   // a rename's new name
  bool directory = false;            // a kFlush of a directory
};
using FileObserver = std::function<void(const FileEvent& event)>;

// What the file operations ask and tell, handed to them as a storage library hands
// its environment: the calls that name a path take it, an open or create keeps it in
// the File for every later operation on it (the region locks included). It must
// outlive the files opened with it. Either member may be empty.
struct FileEnv {
  FileFaultHook fault_hook;
  FileObserver observer;
  static const FileEnv* Plain();  // no hook and no observer: what the programs use
};
// A call given no env (nullptr) goes by the plain env.
// What the hook of the env `file` was opened with answers for `op` (0 without a hook):
// for the region locks.
IoStatus AskFileFaultHook(const File& file, FileOp op);

class File {
 public:
  File() = default;
  ~File();  // closes a file still open
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }  // for the region locks
  const std::string& Path() const { return path_; }
  bool ReadOnly() const { return read_only_; }  // opened with OpenMode::kReadOnly
  int64_t Position() const { return position_; }
  const FileEnv& Env() const;  // the env it was opened with

 private:
  friend IoStatus OpenFile(const std::string&, File&, const FileEnv*, OpenMode);
  friend IoStatus CreateFile(const std::string&, File&, const FileEnv*);
  friend IoStatus CloseFile(File&);
  friend IoStatus SeekFile(File&, int64_t);
  friend IoStatus ReadExactly(File&, std::span<uint8_t>);
  friend IoStatus ReadUpTo(File&, std::span<uint8_t>, size_t&);
  friend IoStatus WriteAll(File&, std::span<const uint8_t>);
  friend IoStatus WriteGathered(File&, std::span<const std::span<const uint8_t>>);
  // Closes a descriptor it held before.
  void Adopt(int fd, const std::string& path, const FileEnv* env, bool read_only = false);
  int fd_ = -1;
  bool read_only_ = false;
  const FileEnv* env_ = nullptr;  // none: the plain env
  std::string path_;
  int64_t position_ = 0;  // kept here: a seek is no system call; reads and writes are positioned
};

// An existing regular file, read/write. A device, a FIFO or a socket under the name
// (also through a link) is refused with 5 and not_regular(): the call files
// are never read from, or replaced by, anything else. A FIFO's open never waits; a
// directory fails as the system's open fails it ("Is a directory").
IoStatus OpenFile(const std::string& path, File& out, const FileEnv* env = nullptr,
                  OpenMode mode = OpenMode::kReadWrite);
// Creates, or empties an existing one.
IoStatus CreateFile(const std::string& path, File& out, const FileEnv* env = nullptr);
IoStatus CloseFile(File& file);
IoStatus SeekFile(File& file, int64_t position);  // sets the position only
// Reads exactly out.size() bytes at the current position; fewer is 100 (short read).
IoStatus ReadExactly(File& file, std::span<uint8_t> out);
// Reads up to out.size() bytes; `got` tells how many. Fewer at the end is not an error.
IoStatus ReadUpTo(File& file, std::span<uint8_t> out, size_t& got);
// Writes all of `data`; fewer is 101 (short write).
IoStatus WriteAll(File& file, std::span<const uint8_t> data);
// Writes `pieces` one after another, as WriteAll would write them joined, in few
// system calls; the observer hears of each piece as a write of its own.
IoStatus WriteGathered(File& file, std::span<const std::span<const uint8_t>> pieces);
IoStatus TruncateFile(File& file, int64_t length);  // cut at `length`; the position stays
IoStatus FileSize(File& file, int64_t& size);       // asks the hook as a kSeek
IoStatus FlushFile(File& file);                     // to stable storage (fsync)
// Asks the system to start writing `length` bytes from `offset` to the disk now, without
// waiting: a later FlushFile then has less left to wait for. It promises nothing about
// what is on the disk, so it answers nothing and no observer hears of it.
void StartWriteback(File& file, int64_t offset, int64_t length);
// Tells the system the file is about to be read from start to end (more read-ahead).
void AdviseSequential(File& file);
// Replaces `to` atomically.
IoStatus RenameFile(const std::string& from, const std::string& to, const FileEnv* env = nullptr);
IoStatus DeleteFile(const std::string& path, const FileEnv* env = nullptr);
// Makes renames and deletes durable (kFlush).
IoStatus FlushDirectory(const std::string& directory, const FileEnv* env = nullptr);
bool FileExists(const std::string& path);
// Whether the name the file was opened by still names that file (the same device and
// inode): false once it was renamed away or replaced, or when either look fails. A look
// only: it asks no hook and records no failure.
bool StillAtItsPath(const File& file);
// The DOS shareable attribute (0x80) has no counterpart here: a no-op that succeeds.
IoStatus MarkShareable(const std::string& path);

// The one place errno becomes a DOS error number: of a file operation, and of a region
// lock, where EAGAIN and EACCES mean another open file holds a byte of it (33).
StatusCode DosErrorFromErrno(int error_number);
StatusCode DosLockErrorFromErrno(int error_number);

// ---- Naming a failure ----
constexpr std::string_view kNotRegularFileText = "not a regular file";  // the reason a not_regular() refusal gives
std::string SystemReason(int error_number);  // the system's text for an errno: "Permission denied"

// ---- Mode and ownership ----
// What a file that replaces another takes over from it, so that every station can
// still open it. Asked of the hook as kStat, kChmod and kChown.
struct FileAttributes {
  uint32_t mode = 0;   // the permission bits (07777)
  uint32_t owner = 0;  // user id
  uint32_t group = 0;  // group id
};
constexpr uint32_t kUnchangedId = 0xffffffff;  // SetFileOwner leaves that id as it is
IoStatus FileAttributesOf(const std::string& path, FileAttributes& out, const FileEnv* env = nullptr);
IoStatus SetFileMode(const std::string& path, uint32_t mode, const FileEnv* env = nullptr);
IoStatus SetFileOwner(const std::string& path, uint32_t owner, uint32_t group, const FileEnv* env = nullptr);

}  // namespace platform
