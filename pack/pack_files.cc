// The files of the working directory: names to paths, whether a file is there, and
// the renames and deletes of the commit and the recovery, made directly (no shell).
#include "engine/status.h"
#include "pack/memo_packer.h"
#include "platform/files.h"

std::string MemoPacker::PathOf(std::string_view name) const {
  if (directory_.empty()) return std::string(name);
  return directory_ + "/" + std::string(name);
}

bool MemoPacker::FileExists(std::string_view name) {
  platform::File file;
  LastDbStatus = platform::OpenFile(PathOf(name), file);
  if (LastDbStatus != kOk) return false;
  (void)platform::CloseFile(file);  // only the open answers the question
  return true;
}

// Recovery decides by what is there, so "cannot tell" is never taken for "missing".
// Something that is no regular file is there all the same: the open refuses it later,
// with its own words.
MemoPacker::Presence MemoPacker::PresenceOf(std::string_view name) {
  if (FileExists(name) || LastDbStatus.not_regular()) return Presence::kPresent;
  return LastDbStatus == kDosFileNotFound ? Presence::kMissing : Presence::kUnknown;
}

bool MemoPacker::DeleteIfPresent(std::string_view name) {
  switch (PresenceOf(name)) {
    case Presence::kMissing:
      return true;
    case Presence::kPresent:
      return Delete(name);
    case Presence::kUnknown:
      break;
  }
  return false;
}

bool MemoPacker::Rename(std::string_view from, std::string_view to) {
  LastDbStatus = platform::RenameFile(PathOf(from), PathOf(to));
  return LastDbStatus == kOk;
}

bool MemoPacker::Delete(std::string_view name) {
  LastDbStatus = platform::DeleteFile(PathOf(name));
  return LastDbStatus == kOk;
}

bool MemoPacker::FlushDirectory() {
  LastDbStatus = platform::FlushDirectory(directory_.empty() ? std::string(".") : directory_);
  return LastDbStatus == kOk;
}
