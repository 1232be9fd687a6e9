#pragma once
// What the standard streams are connected to: a report draws its bars only for a
// terminal, and writes plain columns into a pipe or a file.
namespace platform {

bool StandardOutputIsTerminal();

}  // namespace platform
