#pragma once
// Region locks between stations: the table's header lock over the four record-count
// bytes and the memo file lock over the whole memo file. Where both are needed the
// memo file lock is taken first and released first.
#include <cstdint>

#include "engine/lock_wait.h"
#include "engine/status.h"
#include "engine/table.h"
#include "platform/files.h"

constexpr uint8_t kLockWait = 0;     // retry on lock violation as the given LockPatience says
constexpr uint8_t kLockTry = 1;      // one attempt
constexpr uint8_t kLockRelease = 2;  // unlock
constexpr uint8_t kLockTest = 3;     // lock and unlock at once: does another program hold it?

constexpr uint8_t kHeaderLockBit = 2;  // TableHandle::LockState
constexpr uint8_t kMemoLockBit = 1;    // MemoHandle::LockState
constexpr int64_t kHeaderLockOffset = 4;
constexpr int64_t kHeaderLockLength = 4;
constexpr int64_t kMemoLockOffset = 0;
constexpr int64_t kMemoLockLength = 2147483647;

[[nodiscard]]  // A kLockWait goes as `patience` says (none: it never gives up).
[[nodiscard]] DbStatus
LockRegion(platform::File& file, uint8_t lock_mode, int64_t offset, int64_t length,
           const LockPatience* patience = nullptr);
[[nodiscard]] DbStatus LockTableHeader(TableHandle& table, uint8_t lock_mode, const LockPatience* patience = nullptr);
