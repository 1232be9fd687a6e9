#include "pack/kept_attributes.h"

#include <sstream>

#include "pack/shell_report.h"
#include "platform/files.h"

namespace {

std::string Octal(uint32_t mode) {
  std::ostringstream text;
  text << '0' << std::oct << mode;
  return text.str();
}

// Why the latest step on `path` answered `status`.
std::string ReasonOf(platform::IoStatus status, const std::string& path) { return CauseOf(status, path).reason; }

std::string NotKept(const std::string& what, const std::string& reason) { return what + " not kept: " + reason; }

}  // namespace

std::string KeepAttributes(const std::string& old_path, const std::string& new_path, const platform::FileEnv* env) {
  platform::FileAttributes old_file;
  platform::FileAttributes new_file;
  platform::IoStatus status = platform::FileAttributesOf(old_path, old_file, env);
  if (status == 0) status = platform::FileAttributesOf(new_path, new_file, env);
  if (status != 0) return NotKept("mode, owner and group", ReasonOf(status, new_path));

  std::string not_kept;
  const bool owner_differs = new_file.owner != old_file.owner;
  const bool group_differs = new_file.group != old_file.group;
  // The owner first: a change of owner may clear the set-id bits that the mode then sets.
  if (owner_differs || group_differs) {
    status = platform::SetFileOwner(new_path, owner_differs ? old_file.owner : platform::kUnchangedId,
                                    group_differs ? old_file.group : platform::kUnchangedId, env);
    if (status != 0) {
      const std::string reason = ReasonOf(status, new_path);
      const std::string owner = "owner " + std::to_string(old_file.owner);
      const std::string group = "group " + std::to_string(old_file.group);
      // Someone who may not give a file away can still hand on a group they belong to.
      const bool group_kept =
          !group_differs ||
          (owner_differs && platform::SetFileOwner(new_path, platform::kUnchangedId, old_file.group, env) == 0);
      const std::string what = !owner_differs ? group : group_kept ? owner : owner + " and " + group;
      not_kept = NotKept(what, reason);
    }
  }
  if (new_file.mode != old_file.mode) {
    status = platform::SetFileMode(new_path, old_file.mode, env);
    if (status != 0) {
      if (!not_kept.empty()) not_kept += ", ";
      not_kept += NotKept("mode " + Octal(old_file.mode), ReasonOf(status, new_path));
    }
  }
  return not_kept;
}
