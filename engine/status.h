#pragma once
// The answer of every engine operation: a signed 16-bit code with the story of a
// failure (platform/status.h).
//
// When each answer is given:
//    0  done.
//   -1  a lock operation on a file opened in mode 0; nothing was called.
//  501  OpenTable: the low three bits of the version byte are not 3.
//  502  ReadRecord of a number outside 1..RecordCount (zeroed buffer, Deleted -1);
//       WriteRecord outside 1..RecordCount + 1.
//  506  an operation on a table whose Status is not 505 (CloseTable also stores it).
//  514  the largest free heap block is smaller than what the operation must allocate;
//       ReadMemo with a memo size bound (MemoOptions) below 3.
//  515  FindField, GetFieldText, PutFieldText: no such field. ReadMemo, RewriteMemo: the
//       memo reference is blank or not a whole number of digits (or above 2^32 - 1).
//  519  a memo operation on a handle whose open did not complete; CloseMemoFile of none.
//  526  InsertRecord or RemoveRecord at a position outside 1..RecordCount.
//  530  OpenTable: record length 0; a record count negative (2^31 or more), more than
//       one ahead of the whole records in the file, or below them (record_count.h); header length past the end of the
//       file; more than 127 field descriptors; fields (1 + the sum of their widths) longer than the record; header
//       length shorter than 32 + 32 x fields, so records would overlap the directory. RefreshTableHeader: the header on
//       disk changed the header or record length, or holds such a count (the header copy is kept). The status's
//       detail() names both numbers of a count. CreateTable: more than 127 fields or a record longer than 65535 bytes.
//  531  AppendMemo: NextBlock 0, or past the file's last block + 1 by more than the
//       longest memo. ReadMemo, RewriteMemo: a reference to block 0;
//       RewriteMemo: a reference at or past the end of the file.
//  532  WriteRecord or InsertRecord with a record buffer shorter than the record length;
//       GetFieldText or PutFieldText with a buffer that ends inside the field;
//       AppendMemo or RewriteMemo with an empty text area.
//  533  AppendMemo: the memo would take NextBlock past 2^32 - 1; nothing written.
//  534  InsertRecord (also an append) into a table of 2^31 - 1 records; nothing written.
//  540-547  the lock answers (locks.h): 540 held elsewhere or the system call failed.
//  other    the file step's DOS or I/O number (below); 31 for an I/O error or a
//           negative seek, 101 also for a full disk.
#include <cstdint>

#include "platform/status.h"

using DbStatus = platform::Status;
using DbStatusCode = platform::StatusCode;

constexpr DbStatusCode kOk = 0;
constexpr DbStatusCode kLockNotApplicable = -1;  // the file was opened in mode 0
constexpr DbStatusCode kNotATable = 501;         // low three bits of the version byte are not 3
constexpr DbStatusCode kRecordOutOfRange = 502;
constexpr DbStatusCode kHandleOpen = 505;  // the Status value of an open handle (never returned)
constexpr DbStatusCode kTableNotOpen = 506;
constexpr DbStatusCode kNoMemory = 514;       // the largest free heap block is too small
constexpr DbStatusCode kFieldNotFound = 515;  // also a memo reference that is not a number
constexpr DbStatusCode kMemoNotOpen = 519;
constexpr DbStatusCode kPositionOutOfRange = 526;  // insert or removal position
// Our own refusals of damaged files (never written by a sound table):
constexpr DbStatusCode kDamagedTable = 530;    // header or field directory inconsistent with itself or the file
constexpr DbStatusCode kDamagedMemo = 531;     // NextBlock negative or past any sane memo file
constexpr DbStatusCode kBufferTooSmall = 532;  // a caller's record buffer shorter than the record length
// Where the format itself ends (a sound file that can take no more):
constexpr DbStatusCode kMemoFull = 533;   // NextBlock would pass 2^32 - 1
constexpr DbStatusCode kTableFull = 534;  // the record count would pass 2^31 - 1
constexpr DbStatusCode kLockHeld = 540;   // held by another program, or the lock call failed
constexpr DbStatusCode kLockAlreadyHeld = 541;
constexpr DbStatusCode kLockTestWhileHeld = 544;
constexpr DbStatusCode kUnlockWithoutLock = 545;
constexpr DbStatusCode kLockFree = 546;  // lock test: nobody else holds the region
constexpr DbStatusCode kBadLockMode = 547;

// DOS and I/O numbers passed through from the file layer.
constexpr DbStatusCode kDosFileNotFound = 2;
constexpr DbStatusCode kDosPathNotFound = 3;
constexpr DbStatusCode kDosTooManyOpenFiles = 4;
constexpr DbStatusCode kDosAccessDenied = 5;
constexpr DbStatusCode kDosInvalidHandle = 6;
constexpr DbStatusCode kDosLockViolation = 33;
constexpr DbStatusCode kShortRead = 100;
constexpr DbStatusCode kShortWrite = 101;
constexpr DbStatusCode kFileNotOpen = 103;
