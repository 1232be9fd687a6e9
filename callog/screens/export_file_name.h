#pragma once
// The name of a record's text file: the NETDRIVE prefix (a directory with its trailing
// "/"), a prefix from NETNAME, "-", the record number, ".TXT". Nothing is cut.
#include <cstdint>
#include <string>
#include <string_view>

// The prefix is the first four characters of `netname`, "DORV" when it is empty. A
// character that would change the path or cannot stand in a file name ('/', '\\', NUL,
// the control characters 1 to 31 and 127) becomes "_". The number is `rec_no` in
// decimal with every digit, padded with "0" to three: 7 gives 007, 12345 12345.
std::string ExportFileName(std::string_view netdrive, std::string_view netname, int32_t rec_no);
// That prefix alone, for the other files named after the operator.
std::string OperatorPrefix(std::string_view netname);
