#pragma once
// The lock self-test of a shared directory. Some mounts accept every byte-range lock
// and enforce none (a FUSE file system that forwards locks to a server granting them
// all; NFS mounted nolock or local_lock=all, SMB mounted nobrl, seen from two
// machines): two stations would then store over each other while every lock
// answered yes. The test holds a write lock on a probe byte of the file and tries the
// same byte once more, without waiting, from a second open of the file (a duplicated
// descriptor would share the lock): it must be refused. The locks belong to open
// files, so the second open stands for another process; a mount that decides locks
// by process (a FUSE server keeping them per pid) grants it and is refused, which errs
// on the safe side.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace platform {

// 2^31 + 1: beyond any data, past the memo file's lock (bytes 0 to 2^31 - 2 of
// D3.DBT), beside but clear of the stations' presence byte (2^31 of D3.DBF) and far
// from the header lock, so the test never holds a byte a station or the packer waits
// for.
constexpr int64_t kLockProbeOffset = (int64_t{1} << 31) + 1;
constexpr int64_t kLockProbeLength = 1;

// What the second open file's one try at the held probe byte met.
enum class LockProbe { kRefused = 1, kGranted = 2, kFailed = 3 };

enum class LockTestResult {
  kLocksExclude,       // the second open file was refused
  kLocksDoNotExclude,  // the second open file got the byte the first held
  kLocksNotSupported,  // a lock call failed outright (ENOLCK, EOPNOTSUPP, EINVAL...)
  kFileNotOpened,      // nothing tested: the program's own open names the failure
};

// While another program's test holds the probe byte, the test tries again for up to a
// second; refused all that time, it answers kLocksExclude: that refusal is the proof.
// One answer for each file, in their order.
// The files are opened with `env` (none: the plain env).
std::vector<LockTestResult> TestLocksExclude(const std::vector<std::string>& paths, const FileEnv* env = nullptr);
inline LockTestResult TestLocksExclude(const std::string& path, const FileEnv* env = nullptr) {
  return TestLocksExclude(std::vector{path}, env).front();
}

// Test seam: stands in for the second open file's try at `path`; an empty hook tries.
using LockProbeHook = std::function<LockProbe(const std::string& path)>;
void SetLockProbeHook(LockProbeHook hook);

}  // namespace platform
