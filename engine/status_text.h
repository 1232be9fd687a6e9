#pragma once
// What a status means, in a few words and with its number, for a line on standard
// error: "damaged memo file or memo reference (error 531)".
#include <string>

#include "engine/status.h"

// A status whose story holds the words of the damage found (detail()) gives those:
// "the header counts 50 records, the file holds 8: d3pack repairs it (error 530)".
std::string DescribeStatus(const DbStatus& status);

// "the header counts 50 records, the file holds 8: d3pack repairs it".
std::string CountDamageText(int32_t counted, int32_t present);
