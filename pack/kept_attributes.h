#pragma once
// A packed file takes the place of one that every station opens, so it gets that
// file's permission bits, and its owner and group as far as this process may set
// them: root sets both, a member of the old file's group that group. What cannot be
// kept does not stop the pack; it is said.
#include <string>

#include "platform/files.h"

// Gives `new_path` the mode, owner and group of `old_path`. Answers what was not kept
// and why, e.g. "owner 1000 not kept: Operation not permitted"; empty when all was.
// Both are looked at and changed through `env`.
std::string KeepAttributes(const std::string& old_path, const std::string& new_path, const platform::FileEnv* env);
