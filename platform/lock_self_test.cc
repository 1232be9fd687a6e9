#include "platform/lock_self_test.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/child_process.h"
#include "platform/files.h"
#include "platform/region_lock.h"

namespace platform {
namespace {

// Another station's test holds the byte for the time of one fork: a second of tries
// outlasts any test that is not stuck.
constexpr int kProbeTries = 100;
constexpr std::chrono::milliseconds kProbePause{10};

LockProbeHook& ProbeHook() {
  static LockProbeHook hook;
  return hook;
}

// One try on a descriptor of its own, with system calls only: it runs in the child.
LockProbe TryProbeByte(const char* path) {
  const int descriptor = ::open(path, O_RDWR | O_CLOEXEC);
  if (descriptor < 0) return LockProbe::kFailed;
  const int error_number = TryLockDescriptor(descriptor, kLockProbeOffset, kLockProbeLength);
  ::close(descriptor);  // drops a lock it got
  if (error_number == 0) return LockProbe::kGranted;
  return error_number == EAGAIN || error_number == EACCES ? LockProbe::kRefused : LockProbe::kFailed;
}

LockProbe ProbeFromAnotherProcess(const std::string& path) {
  if (ProbeHook()) return ProbeHook()(path);
  const char* name = path.c_str();
  ChildProcess child;
  // With no process to spare, a second descriptor of this one: the platform's locks
  // belong to open files, so they exclude each other within a process too.
  if (!child.Start([name](StationLink&) { return static_cast<int>(TryProbeByte(name)); })) return TryProbeByte(name);
  const int code = child.Wait();
  const bool known = code == static_cast<int>(LockProbe::kRefused) || code == static_cast<int>(LockProbe::kGranted);
  return known ? static_cast<LockProbe>(code) : LockProbe::kFailed;
}

IoStatus TakeProbeByte(File& file) {
  IoStatus status = LockBytes(file, kLockProbeOffset, kLockProbeLength, false);
  for (int tries = 1; status == kLockViolation && tries < kProbeTries; ++tries) {
    std::this_thread::sleep_for(kProbePause);
    status = LockBytes(file, kLockProbeOffset, kLockProbeLength, false);
  }
  return status;
}

}  // namespace

LockTestResult TestLocksExclude(const std::string& path) {
  File file;
  if (OpenFile(path, file) != 0) return LockTestResult::kFileNotOpened;
  const IoStatus taken = TakeProbeByte(file);
  if (taken == kLockViolation) return LockTestResult::kLocksExclude;
  if (taken != 0) return LockTestResult::kLocksNotSupported;
  const LockProbe probe = ProbeFromAnotherProcess(path);
  (void)UnlockBytes(file, kLockProbeOffset, kLockProbeLength);  // the close drops it if this fails
  switch (probe) {
    case LockProbe::kRefused: return LockTestResult::kLocksExclude;
    case LockProbe::kGranted: return LockTestResult::kLocksDoNotExclude;
    case LockProbe::kFailed: break;
  }
  return LockTestResult::kLocksNotSupported;
}

void SetLockProbeHook(LockProbeHook hook) { ProbeHook() = std::move(hook); }

}  // namespace platform
