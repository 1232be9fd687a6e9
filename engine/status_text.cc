#include "engine/status_text.h"

namespace {

constexpr struct {
  DbStatus status;
  const char* text;
} kStatusTexts[] = {
    {kDosFileNotFound, "No such file or directory"},
    {kDosPathNotFound, "No such directory"},
    {kDosTooManyOpenFiles, "Too many open files"},
    {kDosAccessDenied, "Permission denied"},
    {kDosInvalidHandle, "Bad file descriptor"},
    {31, "Input/output error"},
    {kDosLockViolation, "Locked by another station"},
    {kShortRead, "File ends too soon"},
    {kShortWrite, "No space left on device"},
    {kFileNotOpen, "File not open"},
    {kNotATable, "Not a dBase table"},
    {kNoMemory, "Out of memory"},
    {kFieldNotFound, "A field of the call table is missing"},
    {kDamagedTable, "Damaged table header or field directory"},
    {kDamagedMemo, "Damaged memo file"},
    {kLockHeld, "Locked by another station"},
};

}  // namespace

std::string StatusText(DbStatus status) {
  for (const auto& entry : kStatusTexts) {
    if (entry.status == status) return entry.text;
  }
  return "Error " + std::to_string(status);
}
