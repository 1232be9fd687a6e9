/*
 * Turns the first unmet need of a terminal into a one-line refusal for the operator.
 */
#include "platform/terminal_console_needs.h"

namespace platform {

std::optional<std::string> WhyConsoleCannotDrive(const TerminalDescription& terminal) {
  std::string reason;
  // Tested first: an unset type leaves both flags false too, and the later messages quote it.
  if (terminal.type.empty()) {
    reason = "TERM is not set";
  } else if (!terminal.described) {
    reason = "terminal type '" + terminal.type + "' is not in the terminal database";
  } else if (!terminal.addresses_cursor) {
    reason = "terminal '" + terminal.type + "' cannot address the cursor";
  } else {
    return std::nullopt;
  }
  return reason + ": a full-screen terminal such as xterm or linux is needed";
}

}  // namespace platform
