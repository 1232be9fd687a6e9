#pragma once
// What the terminal console needs of a terminal before it takes it over: a type that
// the terminal database describes, able to put the cursor anywhere (cup). On any
// other terminal the screens would come out as a stream of garbage, so the console
// refuses it, in words the operator can act on. Pure: the console reads the
// database, this decides.
#include <optional>
#include <string>

namespace platform {

struct TerminalDescription {
  std::string type;               // TERM as found; empty when it is not set
  bool described = false;         // the terminal database has an entry for the type
  bool addresses_cursor = false;  // the entry can move the cursor to any cell
};

// Why the console cannot drive the terminal described, or nothing when it can.
std::optional<std::string> WhyConsoleCannotDrive(const TerminalDescription& terminal);

}  // namespace platform
