/*
 * Asks isatty about standard output; a failed query also gives false.
 */
#include "platform/standard_streams.h"

#include <unistd.h>

namespace platform {

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace platform
