// d3report: the calls' time summed by day, week, month, operator, company or caller,
// or every call as CSV. --help and --version answer before any file is opened.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/standard_streams.h"
#include "report/report_options.h"
#include "report/report_run.h"
#include "version/program_version.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const ReportOptions options = ParseReportOptions(arguments);
  switch (options.action) {
    case ReportOptions::Action::kHelp:
      std::printf("%s%s", kReportUsage.data(), ManualPageLine("d3report").c_str());
      return 0;
    case ReportOptions::Action::kVersion: std::printf("%s\n", VersionLine("d3report").c_str()); return 0;
    case ReportOptions::Action::kUsageError:
      std::fprintf(stderr, "d3report: %s\n%s", options.error.c_str(), kReportUsage.data());
      return 2;
    case ReportOptions::Action::kReport: break;
  }
  std::string directory = options.directory;
  if (directory.empty()) {
    const char* netdrive = std::getenv("NETDRIVE");
    if (netdrive != nullptr) directory = netdrive;
  }
  return RunReport(options, directory, {stdout, stderr, platform::StandardOutputIsTerminal()});
}
