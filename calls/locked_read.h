#pragma once
// The reads every load makes of the call files: in network mode under the lock of the
// file read, so that no other station's write is read half done.
#include <functional>
#include <optional>

#include "calls/call_file_pair.h"
#include "calls/store_outcome.h"
#include "engine/lock_wait.h"

enum class ReadLock { kHeader, kMemo };

// Runs `read`, in network mode under `lock`: the failure of the lock, the read or the
// header lock's release, or none; `read_step` names a failed read. A lock that cannot
// be let go of drops both files.
std::optional<StepFailure> ReadLocked(CallFilePair& files, const LockPatience& patience, ReadLock lock,
                                      StoreStep read_step, const std::function<DbStatus()>& read);
// The same on the table (a record read), opened again first when a failure left it
// closed.
std::optional<StepFailure> ReadUnderHeaderLock(CallFilePair& files, const LockPatience& patience,
                                               const std::function<DbStatus()>& read);
