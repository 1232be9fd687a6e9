#include "callog/program_settings.h"

namespace {
constexpr size_t kNetDriveLength = 30;
constexpr size_t kPathLength = 28;
}  // namespace

std::string ProgramSettings::Environment(std::string_view name) const {
  if (!environment) return std::string();
  return environment(name).value_or(std::string());
}

ProgramSettings ReadProgramSettings(const std::vector<std::string>& parameters, EnvironmentLookup environment) {
  ProgramSettings settings;
  settings.environment = std::move(environment);
  settings.options = ReadProgramOption(parameters.empty() ? std::string_view() : parameters.front());
  settings.net_drive = settings.Environment("NETDRIVE").substr(0, kNetDriveLength);
  settings.files.table_path = (settings.net_drive + "D3.DBF").substr(0, kPathLength);
  settings.files.memo_path = (settings.net_drive + "D3.DBT").substr(0, kPathLength);
  settings.files.network = settings.options.NetworkMode;
  return settings;
}
