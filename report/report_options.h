#pragma once
// The command line of d3report:  d3report [OPTION...] [DIR]
#include <span>
#include <string>
#include <string_view>

#include "report/call_filter.h"
#include "report/call_summary.h"

struct ReportOptions {
  enum class Action { kReport, kHelp, kVersion, kUsageError };
  Action action = Action::kReport;
  GroupBy by = GroupBy::kDay;
  CallFilter filter;
  bool csv = false;
  bool calls = false;     // every call as CSV
  std::string directory;  // empty: NETDRIVE, else the current directory
  std::string error;      // kUsageError: what was wrong, for the line before the usage
};

// --help (-h) and --version answer before anything else is looked at.
ReportOptions ParseReportOptions(std::span<const std::string_view> arguments);

inline constexpr std::string_view kReportUsage =
    "usage: d3report [OPTION...] [DIR]\n"
    "Sums the time of the calls in DIR (default: NETDRIVE, else the current directory).\n"
    "  --by GROUP       one row per day (the default), week (ISO 8601), month,\n"
    "                   operator, company or caller\n"
    "  --from DATE      only calls started on or after DATE (YYYY-MM-DD)\n"
    "  --to DATE        only calls started on or before DATE\n"
    "  --open           only calls whose Ok? is not YES\n"
    "  --csv            the table as CSV\n"
    "  --calls          every call as one CSV record, its memo included\n"
    "  --help           this text\n"
    "  --version        the program's name and version\n";
