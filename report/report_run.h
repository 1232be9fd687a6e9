#pragma once
// One run of the report: the call files opened as a station opens them, read once,
// the sums or the calls written out, and the exit status (0, or 1 for files that
// cannot be read or output that cannot be written, the reason on standard error).
#include <cstdio>
#include <string>

#include "report/report_options.h"

struct ReportStreams {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  bool terminal = false;  // the output is a terminal: the text table draws its bars
};

// D3.DBF and D3.DBT in `directory` (empty: the current one).
int RunReport(const ReportOptions& options, const std::string& directory, const ReportStreams& streams);
