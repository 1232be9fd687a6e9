// The memo file itself: create, open, close, block 0 (NextBlock), refresh, lock, flush.
#include "engine/memo_file.h"

#include <array>
#include <vector>

#include "engine/byte_coding.h"
#include "engine/file_steps.h"
#include "engine/locks.h"
#include "engine/share_mode.h"
#include "platform/heap.h"

namespace {

constexpr size_t kFreshMemoFileSize = kMemoBlockSize + 1;  // block 0, then one end byte

// Reads block 0 and takes NextBlock from it.
DbStatus ReadBlockZero(MemoHandle& memo) {
  if (platform::LargestFreeBlock() < static_cast<size_t>(kMemoBlockSize)) return kNoMemory;
  std::vector<uint8_t> block(kMemoBlockSize);
  const DbStatus status = ReadAt(memo.file, 0, block);
  // Taken only after a complete read, so a failed one leaves the handle's earlier next_block in
  // place.
  if (status == kOk) memo.next_block = UnsignedLongFromBytes(std::span<const uint8_t>(block).first<4>());
  return status;
}

}  // namespace

DbStatus CreateMemoFile(const std::string& name, const platform::FileEnv* env) {
  platform::File file;
  DbStatus status = platform::CreateFile(name, file, env);
  if (status != kOk) return status;
  // Strictly more than 512, because the fresh file takes 513 bytes: block 0 and the end byte at
  // offset 512.
  if (platform::LargestFreeBlock() > static_cast<size_t>(kMemoBlockSize)) {
    std::vector<uint8_t> fresh(kFreshMemoFileSize, 0);
    // The number is stored low byte first, so a 1 here and zeros in the next three bytes read back
    // as 1.
    fresh[0] = 1;  // NextBlock = 1
    fresh[kMemoBlockSize] = kMemoEnd;
    status = WriteFrom(file, fresh);
  } else {
    status = kNoMemory;
  }
  (void)platform::CloseFile(file);  // the create's or the write's status is the answer
  return status;
}

DbStatus OpenMemoFile(const std::string& name, int open_mode, std::unique_ptr<MemoHandle>& out,
                      const MemoOptions& options) {
  // A handle already in out is freed before anything is tried, and out is filled only at the very
  // end, so after a failure it is empty.
  out.reset();
  if (platform::LargestFreeBlock() < sizeof(MemoHandle)) return kNoMemory;
  auto memo = std::make_unique<MemoHandle>();
  memo->status = kMemoNotOpen;
  memo->name = name;
  memo->options = options;
  // The answer is dropped on purpose: a file that could not be marked is still opened.
  if (IsShared(open_mode)) (void)platform::MarkShareable(name);

  DbStatus status = platform::OpenFile(name, memo->file, options.env, options.file_mode);
  if (status != kOk) return status;
  status = ReadBlockZero(*memo);
  if (status != kOk) {
    (void)platform::CloseFile(memo->file);
    memo->status = 0;
    return status;
  }
  memo->status = kHandleOpen;
  memo->share_mode = ShareModeFor(open_mode);
  memo->lock_state = 0;
  out = std::move(memo);
  return kOk;
}

DbStatus CloseMemoFile(std::unique_ptr<MemoHandle>& memo) {
  if (!memo) return kMemoNotOpen;
  // The status is kept in a local because the handle that owns the file is gone by the time it is
  // returned.
  const DbStatus status = platform::CloseFile(memo->file);
  memo->status = 0;
  memo.reset();
  return status;
}

DbStatus ReadMemoHeader(MemoHandle& memo) { return ReadBlockZero(memo); }

DbStatus WriteMemoHeader(MemoHandle& memo) {
  if (platform::LargestFreeBlock() < static_cast<size_t>(kMemoBlockSize)) return kNoMemory;
  DbStatus status = SeekTo(memo.file, 0);
  if (status != kOk) return status;
  // NextBlock only: the rest of block 0 (the pack's stamp, another tool's header) stays.
  std::array<uint8_t, 4> next_block{};
  // The cast keeps the low 32 bits only, so next_block must lie within 0 to kLastMemoBlock; 2^32
  // would be written as 0.
  UnsignedLongToBytes(static_cast<uint32_t>(memo.next_block), next_block);
  return WriteFrom(memo.file, next_block);
}

// Closes before it reopens, with the name, env and file mode kept since the open. A failed close
// returns early with the lock bit untouched, and next_block changes only once block 0 has been
// read again.
DbStatus RefreshMemoFile(MemoHandle& memo) {
  DbStatus status = platform::CloseFile(memo.file);
  if (status != kOk) return status;
  // The memo file lock belonged to the file just closed.
  memo.lock_state &= static_cast<uint8_t>(~kMemoLockBit);
  status = platform::OpenFile(memo.name, memo.file, memo.options.env, memo.options.file_mode);
  if (status != kOk) return status;
  return ReadBlockZero(memo);
}

DbStatus LockMemoFile(MemoHandle& memo, uint8_t lock_mode, const LockPatience* patience) {
  if ((memo.share_mode & kSharedModes) == 0) return kLockNotApplicable;
  const bool held = (memo.lock_state & kMemoLockBit) != 0;
  // LockRegion tests by taking the bytes and unlocking them again, which could give up this
  // handle's own lock while its bit still said held.
  if (lock_mode != kLockRelease && held) return kLockAlreadyHeld;  // a test while holding it too
  if (lock_mode == kLockRelease && !held) return kUnlockWithoutLock;
  // Cleared before the unlock is tried, so even after a failed unlock the handle counts as not
  // holding the lock, and a second release answers kUnlockWithoutLock.
  if (lock_mode == kLockRelease) memo.lock_state &= static_cast<uint8_t>(~kMemoLockBit);
  const DbStatus answer = LockRegion(memo.file, lock_mode, kMemoLockOffset, kMemoLockLength, patience);
  if (answer != kOk) return answer;
  // Set only after the region was really taken; a test holds nothing afterwards and must not set
  // it.
  if (lock_mode == kLockWait || lock_mode == kLockTry) memo.lock_state |= kMemoLockBit;
  return kOk;
}

DbStatus FlushMemoFile(MemoHandle& memo) {
  if (memo.status != kHandleOpen) return kMemoNotOpen;
  return platform::FlushFile(memo.file);
}
