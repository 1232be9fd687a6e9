#pragma once
// The memo file: 512-byte blocks, block 0 holding NextBlock, each memo from its first
// block its text and two bytes 26 (one where the first ends a block: MemoEndBytes). A
// record's memo field holds the first block number as 10 right-aligned characters
// (its BlockText). Here the file itself: its creation, opening, header, lock and flush.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/lock_wait.h"
#include "engine/status.h"
#include "platform/files.h"

constexpr int kMemoBlockSize = 512;
constexpr int kBlockTextWidth = 10;
constexpr uint8_t kMemoEnd = 26;
// The highest block number NextBlock's four bytes hold: the memo file is full when a
// memo would take NextBlock past it.
constexpr int64_t kLastMemoBlock = UINT32_MAX;

// How a memo file is opened; kept in the handle for every later call on it.
struct MemoOptions {
  int32_t max_memo_size = 4096;            // bounds a memo text scan and a memo read
  const platform::FileEnv* env = nullptr;  // the file's, also at a refresh; none: the plain env
  // Opened for reading only, also at a refresh: its lock is a shared one.
  platform::OpenMode file_mode = platform::OpenMode::kReadWrite;
};

struct MemoHandle {
  platform::File file;
  int16_t status = 0;      // 519 until the open completes, 505 while open, 0 when closed
  int64_t next_block = 0;  // block 0's four bytes, unsigned: 0 .. kLastMemoBlock
  uint8_t lock_state = 0;  // 1 = the memo file lock is held through this handle
  uint8_t share_mode = 0;  // 1 for open mode 0, 32 for mode 1, 64 for mode 2
  std::string name;        // for RefreshMemoFile's reopen
  MemoOptions options;     // as given at open
};

// A fresh 513-byte file: block 0 with NextBlock = 1, then one byte 26. Closed again.
[[nodiscard]] DbStatus CreateMemoFile(const std::string& name, const platform::FileEnv* env = nullptr);
[[nodiscard]] DbStatus OpenMemoFile(const std::string& name, int open_mode, std::unique_ptr<MemoHandle>& out,
                                    const MemoOptions& options = {});
// The close's result; the handle is freed and set to none in every case.
[[nodiscard]] DbStatus CloseMemoFile(std::unique_ptr<MemoHandle>& memo);
[[nodiscard]] DbStatus ReadMemoHeader(MemoHandle& memo);
[[nodiscard]] DbStatus WriteMemoHeader(MemoHandle& memo);
// Reopens the file and re-reads NextBlock. The memo file lock went with the closed
// file, so the handle's lock bit is cleared: take the lock again after a refresh.
[[nodiscard]] DbStatus RefreshMemoFile(MemoHandle& memo);
[[nodiscard]]  // A kLockWait goes as `patience` says (none: it never gives up).
[[nodiscard]] DbStatus
LockMemoFile(MemoHandle& memo, uint8_t lock_mode, const LockPatience* patience = nullptr);
// Flushes the open memo file to stable storage.
[[nodiscard]] DbStatus FlushMemoFile(MemoHandle& memo);
