/*
 * Joins names to the working directory and picks the file a failure status points to.
 */
#include "pack/pack_paths.h"

#include "pack/pack_texts.h"

std::string PackPaths::Of(std::string_view name) const {
  // Without this an empty directory would give "/D3.DBF", a path in the root.
  if (directory_.empty()) return std::string(name);
  return directory_ + "/" + std::string(name);
}

std::string PackPaths::FileNamedBy(DbStatus status) const {
  const bool memo_status = status == kDamagedMemo || status == kMemoNotOpen;
  return Of(memo_status ? kMemoName : kTableName);
}
