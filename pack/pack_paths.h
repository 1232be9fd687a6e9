#pragma once
// The names of the directory d3pack works in, as paths: the call files, the pair
// being built beside them and the passing name of the old memo file (pack_texts.h);
// and the file env every operation on them goes by, so that no path reaches a file
// call without it.
#include <string>
#include <string_view>

#include "engine/status.h"
#include "platform/files.h"

class PackPaths {
 public:
  // `directory` "" for the current directory. `env` must outlive the paths.
  PackPaths(std::string directory, const platform::FileEnv& env) : directory_(std::move(directory)), env_(&env) {}

  std::string Of(std::string_view name) const;
  // The directory to flush after a change of names ("." for the current one).
  std::string Directory() const { return directory_.empty() ? std::string(".") : directory_; }
  // The file a failure names when its status does not say which: D3.DBT for the memo
  // file's own refusals, D3.DBF for everything else.
  std::string FileNamedBy(DbStatus status) const;
  // What the pack's file operations ask and tell.
  const platform::FileEnv* Env() const { return env_; }

 private:
  std::string directory_;
  const platform::FileEnv* env_;
};
