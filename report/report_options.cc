/*
 * Turns the command line into one ReportOptions, whose action tells the caller whether to answer,
 * refuse or run. A first pass looks only for help and version; a second fills in the options from
 * left to right and returns at the first argument it cannot take. A repeated --by, --from or --to
 * overwrites the earlier one, while a second directory is refused.
 */
#include "report/report_options.h"

#include <optional>

#include "report/stored_times.h"

namespace {

constexpr struct {
  std::string_view name;
  GroupBy by;
} kGroupNames[] = {
    {"day", GroupBy::kDay},           {"week", GroupBy::kWeek},       {"month", GroupBy::kMonth},
    {"operator", GroupBy::kOperator}, {"company", GroupBy::kCompany}, {"caller", GroupBy::kCaller},
};

ReportOptions Answering(ReportOptions::Action action) {
  ReportOptions options;
  options.action = action;
  return options;
}

ReportOptions Refused(std::string error) {
  ReportOptions options = Answering(ReportOptions::Action::kUsageError);
  options.error = std::move(error);
  return options;
}

}  // namespace

ReportOptions ParseReportOptions(std::span<const std::string_view> arguments) {
  // Goes over every argument before any is judged, so help wins over errors, even after "--" or in
  // a value's place: "--by --help" answers help.
  for (std::string_view argument : arguments) {
    if (argument == "--help" || argument == "-h") return Answering(ReportOptions::Action::kHelp);
    if (argument == "--version") return Answering(ReportOptions::Action::kVersion);
  }
  ReportOptions options;
  bool directory_given = false, options_ended = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    // An empty argument and a lone "-" count as the directory too.
    if (options_ended || argument.empty() || argument[0] != '-' || argument == "-") {
      if (directory_given) return Refused("one directory only: '" + std::string(argument) + "'");
      options.directory = std::string(argument);
      directory_given = true;
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    if (argument == "--open") {
      options.filter.open_only = true;
      continue;
    }
    if (argument == "--csv") {
      options.csv = true;
      continue;
    }
    if (argument == "--calls") {
      options.calls = true;
      continue;
    }
    // The options with a value take it after '=' or as the next argument.
    std::string_view name = argument, value;
    bool has_value = false;
    // Flags were matched whole above, so "--csv=1" gets here and is refused as unknown.
    if (const size_t equals = argument.find('='); equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
      has_value = true;
    }
    if (name != "--by" && name != "--from" && name != "--to") {
      return Refused("unknown option '" + std::string(argument) + "'");
    }
    if (!has_value) {
      // The next argument is taken whatever it looks like: "--from --csv" fails as a bad date.
      if (i + 1 >= arguments.size()) return Refused(std::string(name) + " needs a value");
      value = arguments[++i];
    }
    if (name == "--by") {
      std::optional<GroupBy> by;
      for (const auto& group : kGroupNames) {
        if (group.name == value) by = group.by;
      }
      if (!by)
        return Refused("--by takes day, week, month, operator, company or caller, not '" + std::string(value) + "'");
      options.by = *by;
      continue;
    }
    const int32_t day = IsoTextToDay(value);
    if (day < 0) return Refused(std::string(name) + " takes a date as YYYY-MM-DD, not '" + std::string(value) + "'");
    (name == "--from" ? options.filter.from_day : options.filter.to_day) = day;
  }
  // Checked after the loop, as the two may come in either order; equal days pass.
  if (options.filter.from_day >= 0 && options.filter.to_day >= 0 && options.filter.from_day > options.filter.to_day) {
    return Refused("--from comes after --to");
  }
  return options;
}
