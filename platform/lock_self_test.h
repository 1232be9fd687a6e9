#pragma once
// The lock self-test of a shared directory. Some mounts accept every byte-range lock
// and enforce none (a FUSE file system that forwards locks to a server granting them
// all; NFS mounted nolock or local_lock=all, SMB mounted nobrl, seen from two
// machines): two stations would then store over each other while every lock
// answered yes. The test holds a write lock on a probe byte of the file and has a
// forked child, on a descriptor of its own (an inherited one would share the lock),
// try the same byte once without waiting: it must be refused.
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

// What the other process's one try at the held probe byte met. The values are the
// child's exit codes.
enum class LockProbe { kRefused = 1, kGranted = 2, kFailed = 3 };

enum class LockTestResult {
  kLocksExclude,       // the other process was refused
  kLocksDoNotExclude,  // the other process got the byte this one held
  kLocksNotSupported,  // a lock call failed outright (ENOLCK, EOPNOTSUPP, EINVAL...)
  kFileNotOpened,      // nothing tested: the program's own open names the failure
};

// While another program's test holds the probe byte, the test tries again for up to a
// second; refused all that time, it answers kLocksExclude: that refusal is the proof.
// The files are tested together, by one child: one answer each, in their order.
// The files are opened with `env` (none: the plain env).
std::vector<LockTestResult> TestLocksExclude(const std::vector<std::string>& paths, const FileEnv* env = nullptr);
inline LockTestResult TestLocksExclude(const std::string& path, const FileEnv* env = nullptr) {
  return TestLocksExclude(std::vector{path}, env).front();
}

// Test seam: stands in for the forked child's try at `path`; an empty hook forks again.
using LockProbeHook = std::function<LockProbe(const std::string& path)>;
void SetLockProbeHook(LockProbeHook hook);

}  // namespace platform
