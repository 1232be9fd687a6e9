/*
 * Turns the arguments into one PackCommand in a single pass from left to right, and builds the
 * usage and version texts. An unknown argument ends the pass at once, even after --help. Quiet is
 * a flag beside the action, so it can stand before or after the option that chooses one.
 */
#include "pack/options.h"

#include "pack/pack_texts.h"
#include "version/program_version.h"

PackCommand ParsePackCommand(std::span<const std::string_view> arguments) {
  PackCommand command;
  for (std::string_view argument : arguments) {
    if (argument == "-q" || argument == "--quiet") {
      command.quiet = true;
      continue;
    }
    // kUsageError doubles as the mark of an argument not recognised: it stays only when neither
    // comparison below matches.
    PackCommand::Action action = PackCommand::Action::kUsageError;
    if (argument == "-h" || argument == "--help") action = PackCommand::Action::kHelp;
    if (argument == "--version") action = PackCommand::Action::kVersion;
    if (action == PackCommand::Action::kUsageError) {
      command.what = action;
      // A lone "-" is no option: its size of 1 gives "unexpected argument -", while "-x" gives
      // "unknown option -x".
      command.error = (argument.size() > 1 && argument.front() == '-' ? "unknown option " : "unexpected argument ") +
                      std::string(argument);
      return command;
    }
    // kPack here means that no action is chosen yet, so "--version --help" stays with the version.
    if (command.what == PackCommand::Action::kPack) command.what = action;
  }
  return command;
}

std::string PackUsageText() {
  return "usage: d3pack [--quiet | --help | --version]\n"
         "  Packs the call files D3.DBF and D3.DBT of the current directory: removes the\n"
         "  calls marked deleted and copies the memo of every other call into a fresh\n"
         "  memo file. Refused while any dorven station works on the files.\n"
         "  On a terminal it shows its screen; otherwise it writes one summary line.\n"
         "  Failures go to standard error. Exit status 0 after a pack, 1 when it\n"
         "  failed, 2 for a bad argument.\n"
         "  -q, --quiet  write nothing on success (no screen, no summary)\n"
         "  -h, --help   print this text and exit\n"
         "  --version    print the program's name and version and exit\n" +
         ManualPageLine(kProgramName);
}

std::string PackVersionLine() { return VersionLine(kProgramName); }
