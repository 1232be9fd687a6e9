#pragma once
// What a status means, in a few words and with its number, for a line on standard
// error: "damaged memo file or memo reference (error 531)".
#include <string>

#include "engine/status.h"

std::string DescribeStatus(DbStatus status);

// The words of the latest damaged table header the engine refused, naming what the
// header says and what the file holds; empty when the latest refusal had none.
// DescribeStatus gives them for kDamagedTable while they are there.
extern std::string LastDamageText;
// "the header counts 50 records, the file holds 8: d3pack repairs it".
std::string CountDamageText(int32_t counted, int32_t present);
