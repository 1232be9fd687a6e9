/*
 * Runs the lock self-test on both call files and words the refusal that names their directory.
 */
#include "calls/lock_refusal.h"

#include <filesystem>

#include "platform/lock_self_test.h"

bool CallFileLocksExclude(const CallFiles& files, const platform::FileEnv* env) {
  for (const platform::LockTestResult result : platform::TestLocksExclude({files.table_path, files.memo_path}, env)) {
    // One bad result from either file is enough to refuse both.
    if (result != platform::LockTestResult::kLocksExclude && result != platform::LockTestResult::kFileNotOpened) {
      return false;
    }
  }
  return true;
}

std::string CallFilesDirectory(const CallFiles& files) {
  // A bare "D3.DBF" has an empty parent path, hence the "." below; "data/D3.DBF" gives "data".
  const std::string directory = std::filesystem::path(files.table_path).parent_path().string();
  return directory.empty() ? std::string(".") : directory;
}

std::string LocksRefusedReason(const CallFiles& files, std::string_view refused) {
  return CallFilesDirectory(files) + ": byte-range locks do not exclude other programs here; " + std::string(refused) +
         " refused";
}
