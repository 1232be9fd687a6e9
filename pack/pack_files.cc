#include "pack/pack_files.h"

#include "platform/files.h"

FileLook LookFor(const PackPaths& paths, std::string_view name) {
  platform::File file;
  const DbStatus status = platform::OpenFile(paths.Of(name), file, paths.Env());
  if (status == kOk) {
    (void)platform::CloseFile(file);  // only the open answers the question
    return {Presence::kPresent, kOk};
  }
  // Something that is no regular file is there all the same: the open refuses it
  // later, with its own words.
  if (status.not_regular()) return {Presence::kPresent, status};
  return {status == kDosFileNotFound ? Presence::kMissing : Presence::kUnknown, status};
}

DbStatus DeleteIfPresent(const PackPaths& paths, std::string_view name) {
  const FileLook look = LookFor(paths, name);
  switch (look.presence) {
    case Presence::kMissing: return kOk;
    case Presence::kPresent: return DeleteIn(paths, name);
    case Presence::kUnknown: break;
  }
  return look.status;
}

DbStatus RenameIn(const PackPaths& paths, std::string_view from, std::string_view to) {
  return platform::RenameFile(paths.Of(from), paths.Of(to), paths.Env());
}

DbStatus DeleteIn(const PackPaths& paths, std::string_view name) {
  return platform::DeleteFile(paths.Of(name), paths.Env());
}

DbStatus FlushDirectoryOf(const PackPaths& paths) { return platform::FlushDirectory(paths.Directory(), paths.Env()); }
