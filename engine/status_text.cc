/*
 * Turns an engine status into one line of text for people to read. DescribeStatus takes the
 * status's own detail() when there is one, otherwise the fixed phrase that Meaning keeps for the
 * code, and ends with the number either way. CountDamageText words a count mismatch without that
 * number, so a detail made from it gets the number just once.
 */
#include "engine/status_text.h"

#include <string_view>

#include "platform/files.h"

namespace {

// Codes without a case, 0 and 505 among them, come out as plain "error", so only the number added
// by the caller tells them apart. The views point at string literals and stay valid after the
// return.
std::string_view Meaning(DbStatusCode status) {
  switch (status) {
    case kLockNotApplicable: return "lock not applicable";
    case kNotATable: return "not a dBase III table";
    case kRecordOutOfRange: return "record number out of range";
    case kTableNotOpen: return "table not open";
    case kNoMemory: return "not enough memory";
    case kFieldNotFound: return "no such field, or a memo reference that is no number";
    case kMemoNotOpen: return "memo file not open";
    case kPositionOutOfRange: return "record position out of range";
    case kDamagedTable: return "damaged table header or field directory";
    case kDamagedMemo: return "damaged memo file or memo reference";
    case kBufferTooSmall: return "record buffer shorter than the record";
    case kMemoFull: return "the memo file is full";
    case kTableFull: return "the table is full";
    case kLockHeld: return "locked by another program";
    case kLockAlreadyHeld: return "lock already held";
    case kLockTestWhileHeld: return "lock tested while held";
    case kUnlockWithoutLock: return "unlock without a lock";
    case kLockFree: return "lock free";
    case kBadLockMode: return "bad lock mode";
    case kDosFileNotFound: return "file not found";
    case kDosPathNotFound: return "path not found";
    case kDosTooManyOpenFiles: return "too many open files";
    case kDosAccessDenied: return "access denied";
    case kDosInvalidHandle: return "invalid handle";
    case platform::kGeneralFailure: return "general failure";
    case kDosLockViolation: return "lock violation";
    case kShortRead: return "the file ends before the data";
    case kShortWrite: return "short write or disk full";
    case kFileNotOpen: return "file not open";
    default: return "error";
  }
}

}  // namespace

// Only a count of exactly 1 takes the singular; 0 gives "0 records".
std::string CountDamageText(int32_t counted, int32_t present) {
  return "the header counts " + std::to_string(counted) + (counted == 1 ? " record" : " records") +
         ", the file holds " + std::to_string(present) + ": d3pack repairs it";
}

std::string DescribeStatus(const DbStatus& status) {
  const std::string number = " (error " + std::to_string(status.code()) + ")";
  // A detail replaces the general phrase, since it already names the damage found.
  if (!status.detail().empty()) return status.detail() + number;
  return std::string(Meaning(status)) + number;
}
