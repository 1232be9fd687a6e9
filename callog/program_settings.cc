/*
 * Builds the start-up settings from the first parameter and NETDRIVE, whose value becomes the
 * prefix of both call file names.
 */
#include "callog/program_settings.h"

std::string ProgramSettings::Environment(std::string_view name) const {
  // Calling an empty std::function would throw, so a missing lookup counts as an unset variable.
  if (!environment) return std::string();
  return environment(name).value_or(std::string());
}

std::string DirectoryPrefix(std::string netdrive) {
  // "/data" becomes "/data/", but an empty value stays empty: a "/" there would point at the root
  // directory.
  if (!netdrive.empty() && !netdrive.ends_with('/')) netdrive += '/';
  return netdrive;
}

std::optional<std::string> PathTooLong(std::string_view path) {
  if (path.size() <= kMaxPathLength) return std::nullopt;
  return "the path is " + std::to_string(path.size()) + " characters long, at most " + std::to_string(kMaxPathLength) +
         " are allowed: " + std::string(path);
}

ProgramSettings ReadProgramSettings(const std::vector<std::string>& parameters, EnvironmentLookup environment) {
  ProgramSettings settings;
  // Stored first, because the NETDRIVE query below goes through settings.Environment.
  settings.environment = std::move(environment);
  settings.options = ReadProgramOption(parameters.empty() ? std::string_view() : parameters.front());
  settings.net_drive = DirectoryPrefix(settings.Environment("NETDRIVE"));
  settings.files.table_path = settings.net_drive + "D3.DBF";
  settings.files.memo_path = settings.net_drive + "D3.DBT";
  settings.files.network = settings.options.network_mode;
  return settings;
}
