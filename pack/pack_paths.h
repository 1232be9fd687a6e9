#pragma once
// The names of the directory d3pack works in, as paths: the call files, the pair
// being built beside them and the passing name of the old memo file (pack_texts.h).
#include <string>
#include <string_view>

#include "engine/status.h"

class PackPaths {
 public:
  // `directory` "" for the current directory.
  explicit PackPaths(std::string directory) : directory_(std::move(directory)) {}

  std::string Of(std::string_view name) const;
  // The directory to flush after a change of names ("." for the current one).
  std::string Directory() const { return directory_.empty() ? std::string(".") : directory_; }
  // The file a failure names when its status does not say which: D3.DBT for the memo
  // file's own refusals, D3.DBF for everything else.
  std::string FileNamedBy(DbStatus status) const;

 private:
  std::string directory_;
};
