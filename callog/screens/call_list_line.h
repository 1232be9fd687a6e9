#pragma once
// One call as a line of the call list, the 78 columns inside the frame: its record
// number, start date and time, By, caller, company, as much of the problem as fits, and
// Ok?; and the heading over those columns.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "calls/call_record.h"

inline constexpr int kListLineWidth = 78;

// A call's value of `field`, from its values or in place in its record's bytes.
using ListedValue = std::function<std::string_view(CallFieldIndex field)>;

std::string CallListLine(int32_t rec_no, const ListedValue& value);
std::string CallListHeading();
