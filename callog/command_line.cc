/*
 * Sorts the arguments into a single action, with a message when they are refused, and builds the
 * usage text. Nothing is printed or started here: the caller acts on the result.
 */
#include "callog/command_line.h"

#include "callog/program_options.h"
#include "version/program_version.h"

CommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
  // Stays local: the result doesn't carry the option, so "/N" alone gives the same kRun as no
  // arguments.
  bool have_option = false;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") return {CommandLineAction::kHelp, {}};
    if (argument == "--version") return {CommandLineAction::kVersion, {}};
    // A second option fails this test and falls through to the refusal. "/N --help" still gives
    // help, but "/X --help" stops at "/X".
    if (!have_option && ProgramOptionSpelled(argument)) {
      have_option = true;
      continue;
    }
    // The program reads its first parameter as the option: a second one would be ignored.
    const bool option_like = argument.starts_with("-") || (argument.starts_with("/") && !have_option);
    // "/X" first gives "unknown option /X"; "/N /P" gives "unexpected argument /P". An empty
    // argument is refused too.
    return {CommandLineAction::kRefuse, (option_like ? "unknown option " : "unexpected argument ") + argument};
  }
  return {};
}

std::string DorvenUsage() {
  // Hand-written text: keep it in step with the options accepted above.
  return "usage: dorven [--help | --version] [/N|/P|/T|/NP|/NT|/PT|/NPT]\n"
         "The help-desk call log on D3.DBF and D3.DBT in the current directory, or in the\n"
         "directory NETDRIVE names. It needs a terminal of at least 80 x 25.\n"
         "  /N  network mode: several stations share the call files under region locks\n"
         "  /P  no printing        /T  no text files (the letters combine: /NP, /NPT, ...;\n"
         "      all in capitals or all in small letters)\n"
         "  --help     this text\n"
         "  --version  the program's name and version\n"
         "Environment: NETDRIVE (the data directory), NETNAME (the operator's name),\n"
         "DORVEN_PRINTER (the printer: a file or device, or | and a command),\n"
         "NO_COLOR (the screen in plain attributes, no colours).\n"
         "Exit status 0 after ESC at the main menu, 1 when the call files or the terminal\n"
         "cannot be used, 2 for a bad argument.\n" +
         ManualPageLine("dorven");
}
