// Files over POSIX descriptors. The position lives in the File, so a seek costs no
// system call; reads and writes are positioned (pread, pwrite) and move it on.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>
#include <utility>

namespace platform {
namespace {

// A call given no env asks and tells no one.
const FileEnv& EnvOr(const FileEnv* env) { return env != nullptr ? *env : *FileEnv::Plain(); }

// The event only refers to the path and the bytes, so an observer that wants them after it returns
// must copy them.
void Tell(const FileEnv& env, FileEvent event) {
  if (env.observer) env.observer(event);
}

// A failure without an errno of its own (a short read, a fault from the hook).
IoStatus Failed(const std::string& path, StatusCode code) { return Status::IoError(code, path, 0); }

// The errno is kept beside the DOS number because several share one: EACCES and EROFS both become
// 5.
IoStatus FailedWithErrno(const std::string& path, int error_number) {
  return Status::IoError(DosErrorFromErrno(error_number), path, error_number);
}

// Only the code of the hook's answer is passed on. The status is built anew with the path of this
// operation and an errno of 0, as no system call failed.
IoStatus AskHook(const FileEnv& env, FileOp op, const std::string& path) {
  if (!env.fault_hook) return 0;
  const IoStatus fault = env.fault_hook(op, path);
  if (fault == 0) return 0;
  return Failed(path, fault);
}

constexpr StatusCode kPathNotFound = 3;
constexpr StatusCode kShortRead = 100;
constexpr StatusCode kShortWrite = 101;
constexpr StatusCode kNotOpen = 103;

// The directory part of a name, by text alone: "a.dat" gives ".", "/a.dat" gives "/", and
// "/data/a.dat" gives "/data".
std::string ParentDirectory(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// An open's ENOENT is "path not found" when the directory itself is missing.
IoStatus OpenError(int error_number, const std::string& path) {
  // A missing "data/a.dat" answers 2 while "data" is a directory, and 3 when it is not there.
  if (error_number == ENOENT && !IsDirectory(ParentDirectory(path))) {
    return Status::IoError(kPathNotFound, path, error_number);
  }
  return FailedWithErrno(path, error_number);
}

// Opening a device can have effects of its own and a FIFO's open can wait for a writer:
// neither is let near the open.
IoStatus NotRegular(const std::string& path) { return Status::NotRegular(path); }

// A directory is left to the open, which refuses it with the system's own words.
bool NamesNonRegular(const std::string& path) {
  // stat follows links, so a link to a device counts as the device. When the look itself fails the
  // answer is false, and the open that follows reports the reason.
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// Callers read errno right after a failure, so nothing may be called between the last open and the
// return. O_CLOEXEC keeps the descriptor from passing to a program this process executes.
int OpenRetrying(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

// The source is left with no descriptor, so its destructor closes nothing and the descriptor has
// one owner.
File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      read_only_(other.read_only_),
      env_(other.env_),
      path_(std::move(other.path_)),
      position_(std::exchange(other.position_, 0)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    read_only_ = other.read_only_;
    env_ = other.env_;
    path_ = std::move(other.path_);
    position_ = std::exchange(other.position_, 0);
  }
  return *this;
}

const FileEnv& File::Env() const { return EnvOr(env_); }

void File::Adopt(int fd, const std::string& path, const FileEnv* env, bool read_only) {
  // A file still open in this object is closed directly: the hook is not asked and no kClose event
  // is told. Callers that need either must call CloseFile first.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  read_only_ = read_only;
  env_ = env;
  path_ = path;
  position_ = 0;
}

const FileEnv* FileEnv::Plain() {
  static const FileEnv kPlain;
  return &kPlain;
}

IoStatus AskFileFaultHook(const File& file, FileOp op) { return AskHook(file.Env(), op, file.Path()); }

// The File in out changes only once all checks have passed: a failed open leaves whatever it held
// before, still open and at its position.
IoStatus OpenFile(const std::string& path, File& out, const FileEnv* env, OpenMode mode) {
  if (IoStatus fault = AskHook(EnvOr(env), FileOp::kOpen, path)) return fault;
  if (NamesNonRegular(path)) return NotRegular(path);
  // Without waiting, and checked again on the descriptor: the name may have been
  // swapped for something else since the look.
  const bool read_only = mode == OpenMode::kReadOnly;
  // O_NONBLOCK matters only if a FIFO or device took the name after the look above: the open then
  // returns at once and the check on the descriptor turns it away.
  int fd = OpenRetrying(path, (read_only ? O_RDONLY : O_RDWR) | O_NONBLOCK, 0);
  if (fd < 0) return OpenError(errno, path);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return NotRegular(path);
  }
  // Reads and writes of the file itself wait as usual.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  out.Adopt(fd, path, env, read_only);
  Tell(EnvOr(env), {FileOp::kOpen, path, fd});
  return 0;
}

IoStatus CreateFile(const std::string& path, File& out, const FileEnv* env) {
  if (IoStatus fault = AskHook(EnvOr(env), FileOp::kCreate, path)) return fault;
  // O_TRUNC empties an existing file as soon as this open succeeds, so its old contents cannot be
  // had back if a later step fails. The mode 0666 is narrowed by the process umask.
  int fd = OpenRetrying(path, O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return OpenError(errno, path);
  out.Adopt(fd, path, env);
  Tell(EnvOr(env), {FileOp::kCreate, path, fd});
  return 0;
}

IoStatus CloseFile(File& file) {
  if (!file.IsOpen()) return Failed(file.Path(), kNotOpen);
  if (IoStatus fault = AskHook(file.Env(), FileOp::kClose, file.Path())) return fault;
  // Told before the close, while the number still belongs to this file; once closed, another open
  // may be given the same descriptor. A fault from the hook above returns earlier and leaves the
  // file open.
  Tell(file.Env(), {FileOp::kClose, file.Path(), file.fd_});
  // The descriptor is gone after close whatever it answers (EINTR included, on Linux).
  int result = ::close(std::exchange(file.fd_, -1));
  file.position_ = 0;
  if (result != 0) return FailedWithErrno(file.Path(), errno);
  return 0;
}

IoStatus SeekFile(File& file, int64_t position) {
  if (!file.IsOpen()) return Failed(file.Path(), kNotOpen);
  if (IoStatus fault = AskHook(file.Env(), FileOp::kSeek, file.Path())) return fault;
  // Only negative positions are refused. One past the end is accepted: a read there gets 0 bytes,
  // and a write there leaves a gap that reads as zeros.
  if (position < 0) return Failed(file.Path(), kGeneralFailure);
  file.position_ = position;
  return 0;
}

IoStatus ReadUpTo(File& file, std::span<uint8_t> out, size_t& got) {
  got = 0;
  if (!file.IsOpen()) return Failed(file.Path(), kNotOpen);
  if (IoStatus fault = AskHook(file.Env(), FileOp::kRead, file.Path())) return fault;
  // One pread may deliver less than asked, so the loop goes on until the buffer is full or the
  // file ends. The position and got move together, so after an error both still count the bytes
  // that did arrive.
  while (got < out.size()) {
    ssize_t n = ::pread(file.fd_, out.data() + got, out.size() - got, file.position_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FailedWithErrno(file.Path(), errno);
    if (n == 0) break;  // end of file
    got += static_cast<size_t>(n);
    file.position_ += n;
  }
  return 0;
}

IoStatus ReadExactly(File& file, std::span<uint8_t> out) {
  size_t got = 0;
  // A short read still moves the position. With 10 bytes left and 16 asked for, the first 10 bytes
  // of out are filled, the position stands at the end and the answer is 100.
  IoStatus status = ReadUpTo(file, out, got);
  if (status == 0 && got < out.size()) return Failed(file.Path(), kShortRead);
  return status;
}

IoStatus WriteAll(File& file, std::span<const uint8_t> data) {
  if (!file.IsOpen()) return Failed(file.Path(), kNotOpen);
  if (IoStatus fault = AskHook(file.Env(), FileOp::kWrite, file.Path())) return fault;
  // The loop moves the position on, so the event needs the offset where the write began.
  const int64_t start = file.position_;
  size_t written = 0;
  IoStatus status = 0;
  while (written < data.size()) {
    ssize_t n = ::pwrite(file.fd_, data.data() + written, data.size() - written, file.position_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      status = FailedWithErrno(file.Path(), errno);
      break;
    }
    if (n == 0) {
      status = Failed(file.Path(), kShortWrite);
      break;
    }
    written += static_cast<size_t>(n);
    file.position_ += n;
  }
  // Reached after a failure too. If 200 of 512 bytes went out before the disk filled up, the
  // observer hears of those 200, the position has moved by 200, and the answer is 101.
  if (written > 0) Tell(file.Env(), {FileOp::kWrite, file.Path(), file.fd_, start, data.first(written)});
  return status;
}

// Takes the pieces in rounds of at most IOV_MAX and resumes wherever a partial write stopped. On
// failure the bytes already written stay in the file, are told, and are counted in the position.
IoStatus WriteGathered(File& file, std::span<const std::span<const uint8_t>> pieces) {
  if (!file.IsOpen()) return Failed(file.Path(), kNotOpen);
  if (IoStatus fault = AskHook(file.Env(), FileOp::kWrite, file.Path())) return fault;
  iovec vectors[IOV_MAX];
  size_t next = 0;  // the first piece not wholly written
  size_t done = 0;  // of it, the bytes already written
  for (;;) {
    // Steps over finished and empty pieces, so the first vector has at least one byte and a result
    // of 0 below means a write that made no progress, not an empty request.
    while (next < pieces.size() && done == pieces[next].size()) {
      ++next;
      done = 0;
    }
    if (next == pieces.size()) return 0;
    int count = 0;
    for (size_t i = next; i < pieces.size() && count < IOV_MAX; ++i, ++count) {
      const size_t skip = i == next ? done : 0;
      // iovec has no const form because reads use it as well; pwritev only reads from the memory.
      vectors[count].iov_base = const_cast<uint8_t*>(pieces[i].data() + skip);
      vectors[count].iov_len = pieces[i].size() - skip;
    }
    const ssize_t n = ::pwritev(file.fd_, vectors, count, file.position_);
    // next and done have not moved, so the next round builds the same vectors again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FailedWithErrno(file.Path(), errno);
    if (n == 0) return Failed(file.Path(), kShortWrite);
    // Each piece written, whole or in part, is told as it went to the file.
    for (size_t left = static_cast<size_t>(n); left > 0;) {
      // With pieces of 4, 0 and 6 bytes and n = 7, this takes 4 from the first, passes the empty
      // one and takes 3 from the third. That leaves next = 2 and done = 3, and the next round
      // starts at the third piece's fourth byte.
      if (done == pieces[next].size()) {
        ++next;
        done = 0;
        continue;
      }
      const size_t take = std::min(left, pieces[next].size() - done);
      Tell(file.Env(), {FileOp::kWrite, file.Path(), file.fd_, file.position_, pieces[next].subspan(done, take)});
      file.position_ += static_cast<int64_t>(take);
      left -= take;
      done += take;
    }
  }
}

IoStatus TruncateFile(File& file, int64_t length) {
  if (!file.IsOpen()) return Failed(file.Path(), kNotOpen);
  if (IoStatus fault = AskHook(file.Env(), FileOp::kTruncate, file.Path())) return fault;
  if (length < 0) return Failed(file.Path(), kGeneralFailure);
  int result;
  do {
    // A length beyond the end makes the file longer, the new part reading as zeros. The position
    // may now lie past the end, as after a seek.
    result = ::ftruncate(file.Descriptor(), length);
  } while (result < 0 && errno == EINTR);
  if (result != 0) return FailedWithErrno(file.Path(), errno);
  Tell(file.Env(), {FileOp::kTruncate, file.Path(), file.Descriptor(), length});
  return 0;
}

IoStatus FileSize(File& file, int64_t& size) {
  size = 0;
  if (!file.IsOpen()) return Failed(file.Path(), kNotOpen);
  if (IoStatus fault = AskHook(file.Env(), FileOp::kSeek, file.Path())) return fault;
  struct stat info {};
  if (::fstat(file.Descriptor(), &info) != 0) return FailedWithErrno(file.Path(), errno);
  size = info.st_size;
  return 0;
}

IoStatus FlushFile(File& file) {
  if (!file.IsOpen()) return Failed(file.Path(), kNotOpen);
  if (IoStatus fault = AskHook(file.Env(), FileOp::kFlush, file.Path())) return fault;
  int result;
  do {
    result = ::fsync(file.Descriptor());
  } while (result < 0 && errno == EINTR);
  if (result != 0) return FailedWithErrno(file.Path(), errno);
  // Told only after fsync has succeeded, so an observer may take the event to mean that the
  // earlier writes are on the disk.
  Tell(file.Env(), {FileOp::kFlush, file.Path(), file.Descriptor()});
  return 0;
}

void StartWriteback(File& file, int64_t offset, int64_t length) {
  // The length test is needed because sync_file_range takes a length of 0 as everything up to the
  // end of the file.
  if (file.IsOpen() && length > 0) (void)::sync_file_range(file.Descriptor(), offset, length, SYNC_FILE_RANGE_WRITE);
}

void AdviseSequential(File& file) {
  // Offset 0 with length 0 means the whole file.
  if (file.IsOpen()) (void)::posix_fadvise(file.Descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
}

// The hook is asked, and a failure reported, under the old name only; the new one reaches just the
// observer, through the event's to.
IoStatus RenameFile(const std::string& from, const std::string& to, const FileEnv* env) {
  if (IoStatus fault = AskHook(EnvOr(env), FileOp::kRename, from)) return fault;
  if (::rename(from.c_str(), to.c_str()) != 0) return OpenError(errno, from);
  Tell(EnvOr(env), {.op = FileOp::kRename, .path = from, .to = &to});
  return 0;
}

IoStatus DeleteFile(const std::string& path, const FileEnv* env) {
  if (IoStatus fault = AskHook(EnvOr(env), FileOp::kDelete, path)) return fault;
  if (::unlink(path.c_str()) != 0) return OpenError(errno, path);
  Tell(EnvOr(env), {FileOp::kDelete, path});
  return 0;
}

IoStatus FlushDirectory(const std::string& directory, const FileEnv* env) {
  if (IoStatus fault = AskHook(EnvOr(env), FileOp::kFlush, directory)) return fault;
  int fd = OpenRetrying(directory, O_RDONLY | O_DIRECTORY, 0);
  // The added "/." makes OpenError look at the directory itself instead of its parent: for
  // "/data/x" it tests "/data/x", so a missing directory answers 3 and not 2.
  if (fd < 0) return OpenError(errno, directory + "/.");
  int result;
  do {
    result = ::fsync(fd);
  } while (result < 0 && errno == EINTR);
  // Saved before the close, which may overwrite errno.
  int error_number = errno;
  ::close(fd);
  if (result != 0) return FailedWithErrno(directory, error_number);
  Tell(EnvOr(env), {.op = FileOp::kFlush, .path = directory, .directory = true});
  return 0;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Compares what the descriptor refers to with what the path leads to now. Both numbers are needed,
// as an inode number is unique only within its device.
bool StillAtItsPath(const File& file) {
  struct stat open_file {};
  struct stat named {};
  if (!file.IsOpen() || ::fstat(file.Descriptor(), &open_file) != 0 || ::stat(file.Path().c_str(), &named) != 0) {
    return false;
  }
  return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

IoStatus MarkShareable(const std::string&) { return 0; }

// ---- Naming a failure ----

std::string SystemReason(int error_number) { return std::generic_category().message(error_number); }

// ---- Mode and ownership ----

IoStatus FileAttributesOf(const std::string& path, FileAttributes& out, const FileEnv* env) {
  if (IoStatus fault = AskHook(EnvOr(env), FileOp::kStat, path)) return fault;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return OpenError(errno, path);
  // The mask drops the file type bits that st_mode also carries and keeps the permission, set-id
  // and sticky bits.
  out.mode = info.st_mode & 07777;
  out.owner = info.st_uid;
  out.group = info.st_gid;
  return 0;
}

IoStatus SetFileMode(const std::string& path, uint32_t mode, const FileEnv* env) {
  if (IoStatus fault = AskHook(EnvOr(env), FileOp::kChmod, path)) return fault;
  if (::chmod(path.c_str(), static_cast<mode_t>(mode & 07777)) != 0) return OpenError(errno, path);
  return 0;
}

// chown can clear the set-user-ID and set-group-ID bits, so a caller that carries over both owner
// and mode must set the owner first and the mode after it.
IoStatus SetFileOwner(const std::string& path, uint32_t owner, uint32_t group, const FileEnv* env) {
  if (IoStatus fault = AskHook(EnvOr(env), FileOp::kChown, path)) return fault;
  // chown leaves an id of -1 as it is.
  const uid_t new_owner = owner == kUnchangedId ? static_cast<uid_t>(-1) : static_cast<uid_t>(owner);
  const gid_t new_group = group == kUnchangedId ? static_cast<gid_t>(-1) : static_cast<gid_t>(group);
  if (::chown(path.c_str(), new_owner, new_group) != 0) return OpenError(errno, path);
  return 0;
}

}  // namespace platform
