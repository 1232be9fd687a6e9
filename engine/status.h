#pragma once
// The signed 16-bit answer of every engine operation, and the process-wide latest one.
#include <cstdint>

using DbStatus = int16_t;

constexpr DbStatus kOk = 0;
constexpr DbStatus kLockNotApplicable = -1;   // the file was opened in mode 0
constexpr DbStatus kNotATable = 501;          // low three bits of the version byte are not 3
constexpr DbStatus kRecordOutOfRange = 502;
constexpr DbStatus kHandleOpen = 505;         // the Status value of an open handle (never returned)
constexpr DbStatus kTableNotOpen = 506;
constexpr DbStatus kNoMemory = 514;           // the largest free heap block is too small
constexpr DbStatus kFieldNotFound = 515;      // also a memo reference that is not a number
constexpr DbStatus kMemoNotOpen = 519;
constexpr DbStatus kPositionOutOfRange = 526; // insert or removal position
// Our own refusals of damaged files (never written by a sound table):
constexpr DbStatus kDamagedTable = 530;       // header or field directory inconsistent with itself or the file
constexpr DbStatus kDamagedMemo = 531;        // NextBlock negative or past any sane memo file
constexpr DbStatus kBufferTooSmall = 532;     // a caller's record buffer shorter than the record length
constexpr DbStatus kLockHeld = 540;           // held by another program, or the lock call failed
constexpr DbStatus kLockAlreadyHeld = 541;
constexpr DbStatus kLockTestWhileHeld = 544;
constexpr DbStatus kUnlockWithoutLock = 545;
constexpr DbStatus kLockFree = 546;           // lock test: nobody else holds the region
constexpr DbStatus kBadLockMode = 547;

// DOS and I/O numbers passed through from the file layer.
constexpr DbStatus kDosFileNotFound = 2;
constexpr DbStatus kDosPathNotFound = 3;
constexpr DbStatus kDosTooManyOpenFiles = 4;
constexpr DbStatus kDosAccessDenied = 5;
constexpr DbStatus kDosInvalidHandle = 6;
constexpr DbStatus kDosLockViolation = 33;
constexpr DbStatus kShortRead = 100;
constexpr DbStatus kShortWrite = 101;
constexpr DbStatus kFileNotOpen = 103;

// The engine leaves the status of its file steps here; callers store every status they get.
extern DbStatus LastDbStatus;
