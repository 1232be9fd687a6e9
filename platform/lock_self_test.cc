#include "platform/lock_self_test.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/files.h"
#include "platform/region_lock.h"

namespace platform {
namespace {

// Another station's test holds the byte for a moment: a second of tries outlasts any
// test that is not stuck.
constexpr int kProbeTries = 100;
constexpr std::chrono::milliseconds kProbePause{10};

LockProbeHook& ProbeHook() {
  static LockProbeHook hook;
  return hook;
}

// One try on a descriptor of its own, opened here: the platform's locks belong to
// open files, so a second open of the file is refused a byte the first holds exactly
// as another process is, on every mount whose locks work; a mount that grants every
// lock grants it too. No process is forked for it: a fork costs more than the whole
// rest of the start-up.
LockProbe TryProbeByte(const char* path) {
  const int descriptor = ::open(path, O_RDWR | O_CLOEXEC);
  if (descriptor < 0) return LockProbe::kFailed;
  const int error_number = TryLockDescriptor(descriptor, kLockProbeOffset, kLockProbeLength);
  ::close(descriptor);  // drops a lock it got, and only that one
  if (error_number == 0) return LockProbe::kGranted;
  return error_number == EAGAIN || error_number == EACCES ? LockProbe::kRefused : LockProbe::kFailed;
}

// Every file's probe byte, each held here, tried from a second open file.
std::vector<LockProbe> ProbeFromAnotherOpenFile(const std::vector<std::string>& paths) {
  std::vector<LockProbe> probes(paths.size(), LockProbe::kFailed);
  for (size_t i = 0; i < paths.size(); ++i) {
    probes[i] = ProbeHook() ? ProbeHook()(paths[i]) : TryProbeByte(paths[i].c_str());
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
  const std::vector<LockProbe> probes = ProbeFromAnotherOpenFile(probed);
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
