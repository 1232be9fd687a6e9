#pragma once
// The files of the working directory: whether a file is there, and the renames and
// deletes of the commit and the recovery, made directly (no shell). Each answers the
// status of its own call.
#include <string_view>

#include "engine/status.h"
#include "pack/pack_paths.h"

enum class Presence { kPresent, kMissing, kUnknown };

struct FileLook {
  Presence presence = Presence::kUnknown;
  DbStatus status = kOk;  // the open's, when it failed
};

// Recovery decides by what is there, so "cannot tell" is never taken for "missing".
FileLook LookFor(const PackPaths& paths, std::string_view name);
[[nodiscard]] DbStatus DeleteIfPresent(const PackPaths& paths, std::string_view name);
[[nodiscard]] DbStatus RenameIn(const PackPaths& paths, std::string_view from, std::string_view to);
[[nodiscard]] DbStatus DeleteIn(const PackPaths& paths, std::string_view name);
[[nodiscard]] DbStatus FlushDirectoryOf(const PackPaths& paths);
