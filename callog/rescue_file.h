#pragma once
// A call that a signal would end the program on: written out in the text file's
// layout beside the call files, so that nothing typed is lost.
#include <string>

#include "callog/program_settings.h"
#include "callog/store/call_entry.h"
#include "platform/clock.h"

// Writes `entry` (its values and the memo as the operator sees it) to
// NETDRIVE + "D3-" + the operator prefix + "-yyyymmdd-hhmmss.TXT", taking the next
// second's name while one is taken. Gives the line for standard error: the file's
// name, or why it could not be written.
std::string WriteRescueFile(const ProgramSettings& settings, const CallEntry& entry, platform::Clock& clock,
                            std::string_view what);
