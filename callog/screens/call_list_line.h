#pragma once
// One call as a line of the call list, the 78 columns inside the frame: its record
// number, start date and time, By, caller, company, as much of the problem as fits, and
// Ok?; and the heading over those columns.
#include <cstdint>
#include <string>

#include "calls/call_record.h"

inline constexpr int kListLineWidth = 78;

std::string CallListLine(int32_t rec_no, const CallRecord& values);
std::string CallListHeading();
