// Which terminals the terminal console refuses to take over, and the words it gives.
#include "platform/terminal_console_needs.h"

#include <gtest/gtest.h>

namespace {

using platform::TerminalDescription;
using platform::WhyConsoleCannotDrive;

// The rows also fix the order of the reasons. An unset TERM and an unknown type both have two
// false flags, yet each gets its own message: the name is judged first, then the database entry,
// then cursor addressing.
TEST(TerminalConsoleNeeds, RefusesTerminalsWithoutCursorAddressingAndSaysWhy) {
  const struct {
    const char* name;
    TerminalDescription terminal;
    const char* refusal;  // nothing: the console drives it
  } cases[] = {
      {"TERM unset", {"", false, false}, "TERM is not set: a full-screen terminal such as xterm or linux is needed"},
      {"type the database lacks",
       {"vt9999", false, false},
       "terminal type 'vt9999' is not in the terminal database: a full-screen terminal such as xterm or linux is "
       "needed"},
      {"dumb",
       {"dumb", true, false},
       "terminal 'dumb' cannot address the cursor: a full-screen terminal such as xterm or linux is needed"},
      {"xterm", {"xterm", true, true}, nullptr},
      {"linux", {"linux", true, true}, nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> refusal = WhyConsoleCannotDrive(c.terminal);
    if (c.refusal == nullptr) {
      EXPECT_FALSE(refusal.has_value()) << c.name << ": " << refusal.value_or("");
    } else {
      // Compared as optionals, so a missing refusal fails the row instead of being read as a
      // string.
      EXPECT_EQ(refusal, std::optional<std::string>(c.refusal)) << c.name;
    }
  }
}

}  // namespace
