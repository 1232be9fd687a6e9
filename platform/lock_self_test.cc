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

// The child's exit code holds one try's answer in each two bits, a file a pair.
constexpr int kProbeBits = 2;
constexpr size_t kMostProbedFiles = 3;  // the answers fit an exit code

int TryEveryProbeByte(const std::vector<const char*>& names) {
  int code = 0;
  for (size_t i = 0; i < names.size(); ++i) code |= static_cast<int>(TryProbeByte(names[i])) << (kProbeBits * i);
  return code;
}

// One other process tries every file's probe byte, each held here.
std::vector<LockProbe> ProbeFromAnotherProcess(const std::vector<std::string>& paths) {
  std::vector<LockProbe> probes(paths.size(), LockProbe::kFailed);
  if (ProbeHook()) {
    for (size_t i = 0; i < paths.size(); ++i) probes[i] = ProbeHook()(paths[i]);
    return probes;
  }
  if (paths.size() > kMostProbedFiles) return probes;
  std::vector<const char*> names;  // made before the fork: the child allocates nothing
  for (const std::string& path : paths) names.push_back(path.c_str());
  ChildProcess child;
  // With no process to spare, a second descriptor of this one: the platform's locks
  // belong to open files, so they exclude each other within a process too.
  const int code = child.Start([&names](StationLink&) { return TryEveryProbeByte(names); }) ? child.Wait()
                                                                                            : TryEveryProbeByte(names);
  if (code < 0) return probes;  // the child did not exit normally
  for (size_t i = 0; i < paths.size(); ++i) {
    const int answer = (code >> (kProbeBits * i)) & ((1 << kProbeBits) - 1);
    if (answer == static_cast<int>(LockProbe::kRefused) || answer == static_cast<int>(LockProbe::kGranted)) {
      probes[i] = static_cast<LockProbe>(answer);
    }
  }
  return probes;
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

std::vector<LockTestResult> TestLocksExclude(const std::vector<std::string>& paths, const FileEnv* env) {
  std::vector<LockTestResult> results(paths.size(), LockTestResult::kLocksExclude);
  std::vector<File> files(paths.size());
  std::vector<std::string> probed;  // the files whose probe byte is held here
  std::vector<size_t> probed_at;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (OpenFile(paths[i], files[i], env) != 0) {
      results[i] = LockTestResult::kFileNotOpened;
      continue;
    }
    const IoStatus taken = TakeProbeByte(files[i]);
    if (taken == kLockViolation) continue;  // refused: the locks exclude
    if (taken != 0) {
      results[i] = LockTestResult::kLocksNotSupported;
      continue;
    }
    probed.push_back(paths[i]);
    probed_at.push_back(i);
  }
  if (probed.empty()) return results;
  const std::vector<LockProbe> probes = ProbeFromAnotherProcess(probed);
  for (size_t n = 0; n < probed.size(); ++n) {
    const size_t i = probed_at[n];
    (void)UnlockBytes(files[i], kLockProbeOffset, kLockProbeLength);  // the close drops it if this fails
    switch (probes[n]) {
      case LockProbe::kRefused: results[i] = LockTestResult::kLocksExclude; break;
      case LockProbe::kGranted: results[i] = LockTestResult::kLocksDoNotExclude; break;
      case LockProbe::kFailed: results[i] = LockTestResult::kLocksNotSupported; break;
    }
  }
  return results;
}

void SetLockProbeHook(LockProbeHook hook) { ProbeHook() = std::move(hook); }

}  // namespace platform
